/*
 * A widget that paints white and stretches the image set by setImage over its whole area.
 */
#include "PreviewCanvas.h"

#include <QPainter>

namespace fotodesk::ui {

PreviewCanvas::PreviewCanvas(QWidget* parent) : QWidget(parent) {
    // paintEvent fills every pixel, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PreviewCanvas::setImage(const QImage& image) {
    image_ = image;
    update();
}

void PreviewCanvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (!image_.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Fills the widget's rectangle without keeping the image's proportions.
        painter.drawImage(rect(), image_);
    }
}

}  // namespace fotodesk::ui
