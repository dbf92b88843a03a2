#include "ThumbnailLoader.h"

#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <filesystem>

#include "QtRgbImage.h"
#include "common/QtText.h"
#include "photo/ThumbnailWorker.h"

namespace fotodesk::ui {

ThumbnailLoader::ThumbnailLoader(QObject* parent) : QObject(parent) {}

ThumbnailLoader::~ThumbnailLoader() {
    // The threads call back into this object, so none may outlive it.
    threads_.stopAndJoin();
}

void ThumbnailLoader::start(std::vector<std::filesystem::path> files) {
    stop();
    const int run = ++run_;
    auto stopFlag = std::make_shared<std::atomic<bool>>(false);
    QThread* thread = QThread::create([this, run, stopFlag, files = std::move(files)]() mutable {
        // Decoded thumbnails are shared with the desktop's file manager through its cache.
        ThumbnailWorker worker(
            std::move(files),
            [this, run, stopFlag](size_t index, std::optional<RgbImage> thumb) {
                const QImage image = thumb ? ToQImage(*thumb) : QImage();
                QMetaObject::invokeMethod(
                    this,
                    [this, run, stopFlag, index, image] {
                        // A folder change may have come while this was queued.
                        if (!stopFlag->load() && run == run_) {
                            emit thumbnailReady(int(index), image);
                        }
                    },
                    Qt::QueuedConnection);
            },
            0, ThumbnailCache::desktop());
        worker.run(*stopFlag);
    });
    thread->setObjectName(QStringLiteral("thumbnails"));
    threads_.start(thread, stopFlag, QThread::LowPriority);
}

void ThumbnailLoader::stop() {
    threads_.stopAll();
}

void ThumbnailLoader::stopAndWait() {
    stop();
    if (!running()) {
        return;
    }
    // Polled rather than signalled: a thread may end between the check and a connect.
    QEventLoop loop;
    QTimer poll;
    connect(&poll, &QTimer::timeout, &loop, [this, &loop] {
        if (!running()) {
            loop.quit();
        }
    });
    poll.start(10);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

bool ThumbnailLoader::running() const {
    return threads_.anyRunning();
}

}  // namespace fotodesk::ui
