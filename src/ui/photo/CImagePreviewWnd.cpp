/*
 * Shows one photo in its own window, decoded on a background thread to fit the window's size in
 * device pixels. showPhoto resets the picture and calls decode, which bumps generation_, stops
 * earlier threads and starts one that queues its result back to the window's thread. That result
 * is dropped unless its stop flag is clear and its generation is still current. Growing the window
 * by more than a tenth over the decoded size restarts a single-shot timer, so a new decode follows
 * 200 ms after resizing pauses. A non-spontaneous hide drops the file and the picture.
 */
#include "CImagePreviewWnd.h"

#include <QCloseEvent>
#include <QHideEvent>
#include <QScreen>
#include <QThread>

#include "PreviewCanvas.h"
#include "QtRgbImage.h"
#include "common/ControlId.h"
#include "common/QtText.h"
#include "photo/PhotoDecoder.h"
#include "photo/ThumbnailGeometry.h"

namespace fotodesk::ui {

CImagePreviewWnd::CImagePreviewWnd(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("CImagePreviewWnd"));
    setAttribute(Qt::WA_QuitOnClose, false);
    canvas_ = new PreviewCanvas(this);
    SetControlId(canvas_, kCanvas, QStringLiteral("previewCanvas"), QStringLiteral("大图预览"));
    QPalette background = palette();
    background.setColor(QPalette::Window, QColor(96, 96, 96));
    setPalette(background);
    setAutoFillBackground(true);
    resize(640, 480);
    setMinimumSize(200, 150);

    // A window made larger than the decoded picture gets a sharper one after the drag ends.
    redecode_.setSingleShot(true);
    redecode_.setInterval(200);
    connect(&redecode_, &QTimer::timeout, this, &CImagePreviewWnd::decode);
}

CImagePreviewWnd::~CImagePreviewWnd() {
    // The decode threads call back into this window, so none may outlive it.
    threads_.stopAndJoin();
}

void CImagePreviewWnd::showPhoto(const QString& title, const std::filesystem::path& file) {
    setWindowTitle(title);
    file_ = file;
    image_ = QImage();
    decodedFor_ = QSize();
    canvas_->setImage(image_);
    layoutCanvas();
    decode();
}

QRect CImagePreviewWnd::canvasRect() const {
    return canvas_->geometry();
}

bool CImagePreviewWnd::decoding() const {
    return threads_.anyRunning();
}

QSize CImagePreviewWnd::decodeBox() const {
    // At the window's size in device pixels, never beyond the screen.
    const qreal ratio = devicePixelRatioF();
    // The window counts as at least 320 x 240. For example, a 300 x 200 window at ratio 2 gives a
    // box of 640 x 480.
    QSize box = QSize(qMax(width(), 320), qMax(height(), 240)) * ratio;
    if (const QScreen* s = screen()) {
        box = box.boundedTo(s->geometry().size() * ratio);
    }
    return box;
}

void CImagePreviewWnd::decode() {
    // Any result still queued from an earlier decode carries an older number and is ignored.
    const int generation = ++generation_;
    threads_.stopAll();
    if (file_.empty()) {
        return;
    }
    const QSize box = decodeBox();
    auto stop = std::make_shared<std::atomic<bool>>(false);
    // The thread gets its own copy, because the window's thread may change file_ while the decode
    // runs.
    const std::filesystem::path file = file_;
    QThread* thread = QThread::create([this, generation, stop, file, box] {
        std::optional<RgbImage> decoded =
            PhotoDecoder::decodeToFit(file, box.width(), box.height(), stop.get());
        // A failed decode yields a null image, so layoutCanvas hides the canvas.
        const QImage image = decoded ? ToQImage(*decoded) : QImage();
        QMetaObject::invokeMethod(
            this,
            [this, generation, stop, image, box] {
                // Dropped when this thread was stopped, or when a later decode or hide has bumped
                // generation_.
                if (stop->load() || generation != generation_) {
                    return;
                }
                image_ = image;
                // The box that was asked for is recorded, not the image's size, so resizeEvent
                // compares box with box.
                decodedFor_ = box;
                canvas_->setImage(image_);
                layoutCanvas();
            },
            Qt::QueuedConnection);
    });
    threads_.start(thread, stop);
}

void CImagePreviewWnd::layoutCanvas() {
    const PixelRect rect =
        image_.isNull() ? PixelRect{}
                        : PreviewCanvasRect(width(), height(), image_.width(), image_.height());
    canvas_->setGeometry(rect.left, rect.top, rect.width, rect.height);
    canvas_->setVisible(!rect.empty());
    canvas_->update();
}

void CImagePreviewWnd::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutCanvas();
    const QSize box = decodeBox();
    // decodedFor_ is invalid until a result arrives, so no redecode starts during the first
    // decode. Only growth counts: at 1280 x 960 decoded, the box must pass 1408 wide or 1056 high.
    if (!file_.empty() && decodedFor_.isValid() &&
        (box.width() > decodedFor_.width() * 11 / 10 ||
         box.height() > decodedFor_.height() * 11 / 10)) {
        // Restarting a running single-shot timer pushes the decode back to 200 ms after the last
        // resize.
        redecode_.start();
    }
}

void CImagePreviewWnd::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // A full-size picture is megabytes; shown again, the window waits for the next photo
    // anyway, so nothing is kept while it is hidden. The title stays the current photo.
    if (event->spontaneous()) {
        return;
    }
    // The number is bumped first, so a result queued just before the hide cannot bring the picture
    // back.
    ++generation_;
    threads_.stopAll();
    redecode_.stop();
    file_.clear();
    image_ = QImage();
    decodedFor_ = QSize();
    canvas_->setImage(image_);
    layoutCanvas();
}

void CImagePreviewWnd::closeEvent(QCloseEvent* event) {
    // The close is refused and the window is hidden instead, which runs the releasing branch of
    // hideEvent before the signal goes out.
    event->ignore();
    hide();
    emit closedByOperator();
}

}  // namespace fotodesk::ui
