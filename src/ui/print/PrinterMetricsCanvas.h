#pragma once

#include <QPaintDevice>

#include "print/Canvas.h"

namespace fotodesk::ui {

// A canvas that measures texts as a QPainterCanvas on the device will print them and draws
// nothing: it lays a page out before the printer's page size is settled and painting starts.
class PrinterMetricsCanvas final : public Canvas {
public:
    explicit PrinterMetricsCanvas(QPaintDevice& device) : device_(device) {}

    TextExtent measure(const std::string& text, const FontSpec& font) override;
    void drawText(int, int, const std::string&, const FontSpec&) override {}
    void drawDottedLine(int, int, int, int) override {}
    void newPage() override {}

private:
    QPaintDevice& device_;
};

}  // namespace fotodesk::ui
