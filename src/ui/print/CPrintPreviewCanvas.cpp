/*
 * Paints the preview sheet: showPage keeps the page and sizes the widget to it, and each paint
 * draws the sample receipt onto the page through a QPainterCanvas.
 */
#include "CPrintPreviewCanvas.h"

#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

#include "print/DrawOrderReceipt.h"
#include "print/QPainterCanvas.h"

namespace fotodesk::ui {
namespace {

// The largest widget Qt can size; the page itself is already limited to 5 m.
constexpr int kMaxWidgetSize = 16777215;

}  // namespace

CPrintPreviewCanvas::CPrintPreviewCanvas(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("CPrintPreviewCanvas"));
    // The widget paints every pixel itself, so Qt does not clear it first; the white fill in
    // paintEvent is what covers it.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CPrintPreviewCanvas::showPage(const PreviewPage& page) {
    page_ = page;
    // A zero or negative page still gives a 1 by 1 widget.
    setFixedSize(std::clamp(page.width, 1, kMaxWidgetSize),
                 std::clamp(page.height, 1, kMaxWidgetSize));
    update();
}

void CPrintPreviewCanvas::drawReceipt(Canvas& canvas) const {
    DrawOrderReceipt(canvas, page_.rect, page_.settings, PrintSettingsForm::SampleReceipt(),
                     PrintSettingsForm::PreviewLayout());
}

void CPrintPreviewCanvas::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(event->rect(), Qt::white);
    painter.setClipRect(event->rect());
    painter.setRenderHint(QPainter::TextAntialiasing);
    QPainterCanvas canvas(painter);
    drawReceipt(canvas);
}

}  // namespace fotodesk::ui
