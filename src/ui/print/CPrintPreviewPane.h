#pragma once

#include <QScrollArea>

#include "print/PrintSettingsForm.h"

namespace fotodesk::ui {

class CPrintPreviewCanvas;

// The scrolling pane of the print settings preview. Its scroll range follows the page, so
// any paper, however large, can be scrolled into view completely.
class CPrintPreviewPane : public QScrollArea {
    Q_OBJECT
public:
    // The size the pane asks for; on a small screen it makes do with less, down to the
    // minimum, and scrolls.
    static constexpr int kWidth = 700;
    static constexpr int kHeight = 400;
    static constexpr int kMinimumWidth = 240;
    static constexpr int kMinimumHeight = 180;

    explicit CPrintPreviewPane(QWidget* parent = nullptr);

    QSize sizeHint() const override { return {kWidth, kHeight}; }

    CPrintPreviewCanvas* canvas() const { return canvas_; }

    // Shows the page and sets the scroll range to it at once.
    void showPage(const PreviewPage& page);

private:
    QWidget* desk_;
    CPrintPreviewCanvas* canvas_;
};

}  // namespace fotodesk::ui
