#pragma once

#include <QFont>
#include <QPainter>
#include <functional>

#include "print/Canvas.h"

namespace fotodesk::ui {

// A canvas over a QPainter: a printer page, a PDF file or the settings preview on screen.
class QPainterCanvas : public Canvas {
public:
    // startNextPage begins a new page on the device (QPrinter::newPage); without one the
    // canvas is a single page and a page break only moves the layout back to the top.
    explicit QPainterCanvas(QPainter& painter, std::function<void()> startNextPage = {});

    TextExtent measure(const std::string& text, const FontSpec& font) override;
    void drawText(int x, int y, const std::string& text, const FontSpec& font) override;
    void drawDottedLine(int x1, int y1, int x2, int y2) override;
    void newPage() override;

    // The Qt font of a receipt font whose height is in device pixels.
    static QFont ToQFont(const FontSpec& font);

private:
    const QFont& fontFor(const FontSpec& font);

    QPainter& painter_;
    std::function<void()> startNextPage_;
    FontSpec cachedSpec_;
    QFont cachedFont_;
    bool cached_ = false;
};

}  // namespace fotodesk::ui
