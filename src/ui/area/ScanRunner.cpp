/*
 * Runs a FolderScanner on a worker thread and turns its callbacks into the runner's signals. Each
 * callback is queued back to the runner's own thread through post(). Each queued call carries a
 * generation number, and the call is dropped if a newer start() or a cancel() has moved the
 * generation on. Found files collect in found_ and leave as one measured() batch. Progress is kept
 * in mutex-guarded fields, and at most one progress delivery waits in the queue at a time. The
 * worker's last queued call joins the thread and emits finished().
 */
#include "ScanRunner.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>

#include "common/QtText.h"

namespace fotodesk::ui {
namespace {

// Rows go to the window in batches, so a fast scan does not flood its event queue.
constexpr size_t kBatchSize = 200;
// The interval is only checked when a file arrives, so a lone file can wait until the next file, a
// progress report or the end of the scan.
constexpr auto kBatchInterval = std::chrono::milliseconds(50);

}  // namespace

ScanRunner::ScanRunner(QObject* parent) : QObject(parent) {}

ScanRunner::~ScanRunner() {
    cancel();
}

// The generation is captured when the call is queued and compared when it runs. A cancel() or a
// new start() in between makes the call do nothing.
template <typename F>
void ScanRunner::post(unsigned generation, F call) {
    QMetaObject::invokeMethod(
        this,
        [this, generation, call = std::move(call)]() mutable {
            if (generation == generation_) {
                call();
            }
        },
        Qt::QueuedConnection);
}

void ScanRunner::flushFound(unsigned generation) {
    if (found_.empty()) {
        return;
    }
    // found_ is moved into the queued call and then cleared, so the worker starts the next batch
    // from an empty vector.
    post(generation, [this, files = std::move(found_)] { emit measured(files); });
    found_.clear();
    lastFlush_ = std::chrono::steady_clock::now();
}

void ScanRunner::start(FolderScanJob job) {
    // stop() joins any earlier worker and delivers its pending calls before the shared fields are
    // reset for the new one.
    stop();
    stop_ = false;
    progressQueued_ = false;
    found_.clear();
    lastFlush_ = std::chrono::steady_clock::now();
    const unsigned generation = ++generation_;
    thread_ = std::thread([this, generation, job = std::move(job)]() mutable {
        FolderScanner::Callbacks callbacks;
        callbacks.counted = [this, generation](int total) {
            post(generation, [this, total] { emit counted(total); });
        };
        callbacks.measured = [this, generation](const ScannedFile& file) {
            found_.push_back(file);
            // A batch leaves after 200 files or 50 ms since the last flush, whichever comes first.
            if (found_.size() >= kBatchSize ||
                std::chrono::steady_clock::now() - lastFlush_ >= kBatchInterval) {
                flushFound(generation);
            }
        };
        callbacks.progressed = [this, generation](int processed, const std::string& name) {
            {
                std::lock_guard<std::mutex> lock(progressMutex_);
                processed_ = processed;
                fileName_ = name;
            }
            // Only the first report since the last delivery queues a call. Later reports only
            // overwrite processed_ and fileName_, and the queued call shows whichever values are
            // latest when it runs.
            if (!progressQueued_.exchange(true)) {
                // Rows found so far go first, so the grid never lags behind the count.
                flushFound(generation);
                post(generation, [this] {
                    // The flag is cleared before reading the values, so a report arriving during
                    // delivery queues a fresh call rather than being lost.
                    progressQueued_ = false;
                    int processedSoFar;
                    std::string currentName;
                    {
                        std::lock_guard<std::mutex> lock(progressMutex_);
                        processedSoFar = processed_;
                        currentName = fileName_;
                    }
                    emit progressed(processedSoFar, ToQt(currentName));
                });
            }
        };
        FolderScanner scanner(std::move(job), std::move(callbacks));
        bool completed = scanner.run(stop_);
        // Files still waiting when the walk ends are queued before the finishing call, so
        // measured() always comes before finished().
        flushFound(generation);
        post(generation, [this, completed] {
            // This runs on the runner's thread. If stop() or cancel() already joined the worker,
            // thread_ is no longer joinable and the join is skipped.
            if (thread_.joinable()) {
                thread_.join();
            }
            emit finished(completed);
        });
    });
}

void ScanRunner::halt() {
    // Setting stop_ makes scanner.run() return early; the join then waits for the worker's final
    // flush and post.
    stop_ = true;
    if (thread_.joinable()) {
        thread_.join();
    }
}

void ScanRunner::stop() {
    if (!thread_.joinable()) {
        return;
    }
    halt();
    // The worker's last call reports the end; deliver it and everything before it now.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void ScanRunner::cancel() {
    // The generation is bumped before waiting, so every call the worker queued, including
    // finished(), is dropped when it is delivered.
    ++generation_;
    halt();
}

}  // namespace fotodesk::ui
