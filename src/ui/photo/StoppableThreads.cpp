/*
 * Keeps each started thread with its stop flag in jobs_ until the thread's finished signal,
 * delivered to the owner, removes and deletes it.
 */
#include "StoppableThreads.h"

namespace fotodesk::ui {

void StoppableThreads::start(QThread* thread, std::shared_ptr<std::atomic<bool>> stop,
                             QThread::Priority priority) {
    // Runs in the owner's thread, so jobs_ is only changed there.
    QObject::connect(thread, &QThread::finished, owner_, [this, thread] {
        for (auto it = jobs_.begin(); it != jobs_.end(); ++it) {
            if (it->thread == thread) {
                jobs_.erase(it);
                thread->deleteLater();
                return;
            }
        }
    });
    // Kept before start, so the flag can be raised from the moment the thread runs.
    jobs_.push_back({thread, std::move(stop)});
    thread->start(priority);
}

void StoppableThreads::stopAll() {
    for (const Job& job : jobs_) {
        job.stop->store(true);
    }
}

bool StoppableThreads::anyRunning() const {
    for (const Job& job : jobs_) {
        if (!job.thread->isFinished()) {
            return true;
        }
    }
    return false;
}

void StoppableThreads::stopAndJoin() {
    stopAll();
    for (const Job& job : jobs_) {
        job.thread->wait();
        delete job.thread;
    }
    jobs_.clear();
}

}  // namespace fotodesk::ui
