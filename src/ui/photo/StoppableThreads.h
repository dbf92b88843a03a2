#pragma once

#include <QThread>
#include <atomic>
#include <memory>
#include <vector>

namespace fotodesk::ui {

// The worker threads of one owner, each with the stop flag its work polls. A finished thread
// is forgotten and deleted. The threads post back to their owner, so the owner's destructor
// calls stopAndJoin() before any of its members goes.
class StoppableThreads {
public:
    explicit StoppableThreads(QObject* owner) : owner_(owner) {}
    StoppableThreads(const StoppableThreads&) = delete;
    StoppableThreads& operator=(const StoppableThreads&) = delete;

    // Starts the thread and keeps it, with its flag, until it finishes.
    void start(QThread* thread, std::shared_ptr<std::atomic<bool>> stop,
               QThread::Priority priority = QThread::InheritPriority);
    // Raises every flag; returns at once.
    void stopAll();
    bool anyRunning() const;
    // Raises every flag, waits for every thread to end and deletes them.
    void stopAndJoin();

private:
    struct Job {
        QThread* thread;
        std::shared_ptr<std::atomic<bool>> stop;
    };

    QObject* owner_;
    std::vector<Job> jobs_;
};

}  // namespace fotodesk::ui
