#pragma once

#include <QWidget>

#include "print/PrintSettingsForm.h"

namespace fotodesk::ui {

// The page of the print settings preview: a white sheet of the paper's size on screen with
// the sample receipt laid out on it as it prints.
class CPrintPreviewCanvas : public QWidget {
    Q_OBJECT
public:
    explicit CPrintPreviewCanvas(QWidget* parent = nullptr);

    // Takes the page's own copy of the layout, sizes the sheet and repaints it.
    void showPage(const PreviewPage& page);
    const PreviewPage& page() const { return page_; }

    // Lays the sample receipt out on the canvas as the page shows it.
    void drawReceipt(Canvas& canvas) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PreviewPage page_;
};

}  // namespace fotodesk::ui
