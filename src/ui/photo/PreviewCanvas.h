#pragma once

#include <QImage>
#include <QWidget>

namespace fotodesk::ui {

// The drawing area of the preview window: white, with the preview image stretched over it.
class PreviewCanvas : public QWidget {
    Q_OBJECT
public:
    explicit PreviewCanvas(QWidget* parent = nullptr);

    void setImage(const QImage& image);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage image_;
};

}  // namespace fotodesk::ui
