/*
 * Decides whether print.ini's paper is a receipt roll and measures how long a roll page must be.
 * RollPaperLength runs the page layout once on a ContentExtentCanvas, which takes its measurements
 * from the real canvas, draws nothing and tracks the lowest pixel reached. It then adds the
 * offsets, the margins and the cutter feed, and converts the pixels to tenths of a millimetre.
 */
#include "RollPaper.h"

#include <algorithm>
#include <climits>

namespace fotodesk {
namespace {

// Measures with another canvas, draws nothing and remembers how far down anything was drawn.
class ContentExtentCanvas final : public Canvas {
public:
    explicit ContentExtentCanvas(Canvas& metrics, int top) : metrics_(metrics), bottom_(top) {}

    TextExtent measure(const std::string& text, const FontSpec& font) override {
        return metrics_.measure(text, font);
    }

    void drawText(int, int y, const std::string& text, const FontSpec& font) override {
        bottom_ = std::max(bottom_, y + metrics_.measure(text, font).height);
    }

    void drawDottedLine(int, int y1, int, int y2) override {
        bottom_ = std::max({bottom_, y1 + 1, y2 + 1});
    }

    // The rectangle is long enough that no page break happens; should one, the lengths of
    // the pages add up.
    void newPage() override {
        carried_ += bottom_;
        bottom_ = 0;
    }

    long long bottom() const { return carried_ + bottom_; }

private:
    Canvas& metrics_;
    int bottom_;
    long long carried_ = 0;
};

}  // namespace

bool IsRollPaper(const PrintSettings& settings) {
    // A nonzero PaperDirection takes PaperWidth across and zero takes PaperHeight; an unset size
    // of 0 or less is never a roll.
    const int across = settings.PaperDirection != 0 ? settings.PaperWidth : settings.PaperHeight;
    return across > 0 && across < kRollMaxAcross;
}

int RollPaperLength(Canvas& metrics, const PrintSettings& settings, const DrawRect& rect,
                    int offsetY, const PageLayout& layout) {
    DrawRect tall = rect;
    tall.bottom = INT_MAX / 4;
    ContentExtentCanvas probe(metrics, rect.top);
    layout(probe, tall);
    // Without a vertical dpi, 254 is used, which makes one pixel one tenth of a millimetre.
    const int dpi = settings.verticalDpi > 0 ? settings.verticalDpi : 254;
    const long long pixels = static_cast<long long>(std::max(offsetY, 0)) + probe.bottom() +
                             std::max(rect.top, 0) + std::max(settings.PaperBottom, 0) +
                             static_cast<long long>(kCutterFeed) * dpi / 254;
    // This rounds up: 1000 pixels at 300 dpi give (254000 + 299) / 300 = 847 tenths.
    const long long tenths = (pixels * 254 + dpi - 1) / dpi;
    return PaperLengthForPrinter(static_cast<int>(std::min<long long>(tenths, INT_MAX)));
}

}  // namespace fotodesk
