/*
 * Measures text with the same QFont conversion QPainterCanvas uses, against the given device, so
 * widths match what is printed later.
 */
#include "PrinterMetricsCanvas.h"

#include <QFontMetrics>

#include "common/QtText.h"
#include "print/QPainterCanvas.h"

namespace fotodesk::ui {

TextExtent PrinterMetricsCanvas::measure(const std::string& text, const FontSpec& font) {
    const QFontMetrics metrics(QPainterCanvas::ToQFont(font), &device_);
    return {metrics.horizontalAdvance(ToQt(text)), metrics.height()};
}

}  // namespace fotodesk::ui
