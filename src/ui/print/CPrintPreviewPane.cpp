#include "CPrintPreviewPane.h"

#include <QScrollBar>
#include <QVBoxLayout>

#include "print/CPrintPreviewCanvas.h"

namespace fotodesk::ui {
namespace {

// Grey desk around the sheet, so a white page stands out at any size.
constexpr int kDeskMargin = 12;
constexpr int kLineStep = 10;

}  // namespace

CPrintPreviewPane::CPrintPreviewPane(QWidget* parent) : QScrollArea(parent) {
    setObjectName(QStringLiteral("CPrintPreviewPane"));
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setBackgroundRole(QPalette::Dark);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    horizontalScrollBar()->setSingleStep(kLineStep);
    verticalScrollBar()->setSingleStep(kLineStep);

    // The desk takes the size of the page plus its margin, and the scroll area its range
    // from the desk.
    desk_ = new QWidget;
    desk_->setObjectName(QStringLiteral("previewDesk"));
    canvas_ = new CPrintPreviewCanvas(desk_);
    auto* layout = new QVBoxLayout(desk_);
    layout->setContentsMargins(kDeskMargin, kDeskMargin, kDeskMargin, kDeskMargin);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(canvas_);
    setWidget(desk_);
}

void CPrintPreviewPane::showPage(const PreviewPage& page) {
    canvas_->showPage(page);
    // The desk would follow only on its next layout pass; a smaller page must not leave the
    // old scroll range behind until then.
    desk_->adjustSize();
}

}  // namespace fotodesk::ui
