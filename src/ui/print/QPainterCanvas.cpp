#include "QPainterCanvas.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <QPen>
#include <QStringList>
#include <algorithm>
#include <cstdlib>

#include "common/QtText.h"

namespace fotodesk::ui {
namespace {

// Fonts far beyond any receipt would only make huge glyph caches; a damaged print.ini must
// not be able to do that.
constexpr int kMaxPixelSize = 4000;

constexpr int kGb2312CharSet = 134;

// The receipt fonts name Windows' Chinese faces, which a Linux desktop rarely has and which
// fontconfig does not always map. Each gets an installed Simplified Chinese face of the same
// style behind it, so Chinese text never falls back to Japanese glyph shapes.
QStringList FamiliesFor(const QString& face, int charSet) {
    static const QStringList serifFaces{"宋体",   "新宋体",  "仿宋",     "楷体",
                                        "SimSun", "NSimSun", "FangSong", "KaiTi"};
    QStringList families;
    if (!face.isEmpty()) {
        families << face;
    }
    bool chinese = charSet == kGb2312CharSet || std::any_of(face.begin(), face.end(), [](QChar c) {
                       return c.unicode() >= 0x2E80;
                   });
    if (chinese || face.isEmpty()) {
        if (serifFaces.contains(face, Qt::CaseInsensitive)) {
            families << "Noto Serif CJK SC";
        }
        families << "Noto Sans CJK SC";
    }
    return families;
}

}  // namespace

QPainterCanvas::QPainterCanvas(QPainter& painter, std::function<void()> startNextPage)
    : painter_(painter), startNextPage_(std::move(startNextPage)) {}

QFont QPainterCanvas::ToQFont(const FontSpec& spec) {
    QFont font;
    font.setFamilies(FamiliesFor(ToQt(spec.faceName), spec.charSet));
    // The stored height is the line height of 宋体 and 黑体, which equals their em size, so it
    // becomes the pixel size: the characters print as large as on the fonts it names. Lines
    // are then as high as the installed font's own line height (measure).
    font.setPixelSize(std::clamp(std::abs(spec.height), 1, kMaxPixelSize));
    if (spec.weight > 0) {
        font.setWeight(static_cast<QFont::Weight>(std::clamp(spec.weight, 1, 1000)));
    }
    font.setItalic(spec.italic != 0);
    font.setUnderline(spec.underline != 0);
    font.setStrikeOut(spec.strikeOut != 0);
    return font;
}

const QFont& QPainterCanvas::fontFor(const FontSpec& spec) {
    if (!cached_ || !(spec == cachedSpec_)) {
        cachedFont_ = ToQFont(spec);
        cachedSpec_ = spec;
        cached_ = true;
    }
    return cachedFont_;
}

TextExtent QPainterCanvas::measure(const std::string& text, const FontSpec& spec) {
    QFontMetrics metrics(fontFor(spec), painter_.device());
    return {metrics.horizontalAdvance(ToQt(text)), metrics.height()};
}

void QPainterCanvas::drawText(int x, int y, const std::string& text, const FontSpec& spec) {
    const QFont& font = fontFor(spec);
    painter_.setFont(font);
    QFontMetrics metrics(font, painter_.device());
    painter_.setPen(Qt::black);
    painter_.drawText(QPoint(x, y + metrics.ascent()), ToQt(text));
}

void QPainterCanvas::drawDottedLine(int x1, int y1, int x2, int y2) {
    // One dot of a receipt printer (about 1/200 inch), at least one device pixel, so the
    // separators look alike on a thermal roll, a laser page and a PDF.
    int dpi = painter_.device() ? painter_.device()->logicalDpiX() : 96;
    QPen pen(Qt::black, std::max(1, dpi / 200), Qt::DotLine);
    painter_.setPen(pen);
    painter_.drawLine(x1, y1, x2, y2);
}

void QPainterCanvas::newPage() {
    if (startNextPage_) {
        startNextPage_();
    }
}

}  // namespace fotodesk::ui
