#include "QPainterCanvas.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <QPen>
#include <QStringList>
#include <algorithm>
#include <cstdlib>

#include "common/QtText.h"
#include "print/FontFamilies.h"

namespace fotodesk::ui {
namespace {

// Fonts far beyond any receipt would only make huge glyph caches; a damaged print.ini must
// not be able to do that.
constexpr int kMaxPixelSize = 4000;

}  // namespace

QPainterCanvas::QPainterCanvas(QPainter& painter, std::function<void()> startNextPage)
    : painter_(painter), startNextPage_(std::move(startNextPage)) {}

QFont QPainterCanvas::ToQFont(const FontSpec& spec) {
    QFont font;
    QStringList families;
    for (const std::string& family : ReceiptFontFamilies(spec)) {
        families << ToQt(family);
    }
    font.setFamilies(families);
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
