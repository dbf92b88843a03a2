#pragma once

#include <QImage>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <filesystem>

#include "StoppableThreads.h"

class QThread;

namespace fotodesk::ui {

class PreviewCanvas;

// The resizable preview window of the photo selection: the current photo as large as the
// window allows, decoded in the background at the window's size. Its title is the current
// photo's file name. Closing it only hides it; a hidden window lets go of its picture.
class CImagePreviewWnd : public QWidget {
    Q_OBJECT
public:
    enum ControlIds { kCanvas = 42771 };

    explicit CImagePreviewWnd(QWidget* parent = nullptr);
    ~CImagePreviewWnd() override;

    // The photo to show: its name as the title and, when file is not empty, its picture.
    // An empty file releases the picture.
    void showPhoto(const QString& title, const std::filesystem::path& file);

    bool hasImage() const { return !image_.isNull(); }
    QRect canvasRect() const;
    // True while a decode is still under way.
    bool decoding() const;

signals:
    // The operator closed the window with its close button.
    void closedByOperator();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void decode();
    void layoutCanvas();
    QSize decodeBox() const;

    PreviewCanvas* canvas_;
    std::filesystem::path file_;
    QImage image_;
    QSize decodedFor_;
    QTimer redecode_;
    int generation_ = 0;
    StoppableThreads threads_{this};
};

}  // namespace fotodesk::ui
