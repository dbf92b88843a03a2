#pragma once

#include <QObject>
#include <QString>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "area/FolderScanner.h"

namespace fotodesk::ui {

// Runs one folder scan at a time on a thread of its own and hands what it finds to the
// thread the runner lives on, in batches, through queued calls.
class ScanRunner : public QObject {
    Q_OBJECT
public:
    explicit ScanRunner(QObject* parent = nullptr);
    ~ScanRunner() override;

    bool isRunning() const { return thread_.joinable(); }

    // Starts a scan; a running one is stopped first.
    void start(FolderScanJob job);

    // Stops the walk, waits for the thread and delivers everything it found before it
    // stopped, ending with finished(false). Nothing happens when no scan runs.
    void stop();

    // Stops and waits like stop(), but drops what was not yet delivered: for a closing window.
    void cancel();

signals:
    void counted(int total);
    void measured(const std::vector<fotodesk::ScannedFile>& files);
    void progressed(int processed, const QString& fileName);
    void finished(bool completed);

private:
    void halt();
    // Queues the call for the runner's thread; dropped when the scan it belongs to is over.
    template <typename F>
    void post(unsigned generation, F call);
    void flushFound(unsigned generation);

    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<unsigned> generation_{0};
    // Progress is coalesced: only the latest count waits to be shown.
    std::atomic<bool> progressQueued_{false};
    std::mutex progressMutex_;
    int processed_ = 0;
    std::string fileName_;
    // Worker side only.
    std::vector<ScannedFile> found_;
    std::chrono::steady_clock::time_point lastFlush_;
};

}  // namespace fotodesk::ui
