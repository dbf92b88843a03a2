/*
 * Decodes a list of files into thumbnails on several threads and reports each result in list
 * order. Workers take the next index from an atomic counter, decode through PhotoDecoder with the
 * optional cache and park the result in Pending. Whichever worker finds nobody reporting hands out
 * every consecutive ready result, calling report_ without the lock. run decodes on the calling
 * thread too and returns only after the other threads have joined.
 */
#include "ThumbnailWorker.h"

#include <algorithm>
#include <mutex>
#include <thread>

#include "PhotoDecoder.h"

namespace fotodesk {

namespace {

// Results that wait for the ones before them, so that reports come in list order.
struct Pending {
    std::mutex mutex;
    std::vector<std::optional<RgbImage>> results;
    std::vector<bool> ready;
    size_t nextToReport = 0;
    bool reporting = false;
    std::atomic<size_t> nextToDecode{0};
};

}  // namespace

ThumbnailWorker::ThumbnailWorker(std::vector<std::filesystem::path> files, Report report,
                                 unsigned threads, std::optional<ThumbnailCache> cache)
    : files_(std::move(files)),
      report_(std::move(report)),
      threads_(threads),
      cache_(std::move(cache)) {
    // Zero asks for one thread per hardware thread, and at least one when that count is unknown.
    if (threads_ == 0) {
        threads_ = std::max(1u, std::thread::hardware_concurrency());
    }
}

void ThumbnailWorker::run(const std::atomic<bool>& stop) {
    if (files_.empty()) {
        return;
    }
    Pending pending;
    pending.results.resize(files_.size());
    pending.ready.assign(files_.size(), false);

    auto work = [&] {
        for (;;) {
            const size_t index = pending.nextToDecode.fetch_add(1);
            if (index >= files_.size() || stop.load()) {
                return;
            }
            std::optional<RgbImage> thumbnail =
                PhotoDecoder::thumbnail(files_[index], &stop, cache_ ? &*cache_ : nullptr);
            std::unique_lock lock(pending.mutex);
            pending.results[index] = std::move(thumbnail);
            pending.ready[index] = true;
            // One thread at a time hands out every result whose predecessors are out.
            if (pending.reporting) {
                // Continuing is enough: the reporting thread rechecks ready under the lock after
                // each report, so it picks this result up.
                continue;
            }
            pending.reporting = true;
            while (pending.nextToReport < files_.size() && pending.ready[pending.nextToReport] &&
                   !stop.load()) {
                const size_t next = pending.nextToReport++;
                std::optional<RgbImage> result = std::move(pending.results[next]);
                pending.results[next].reset();
                // Unlocking lets other workers store results while report_ runs; reporting stays
                // true, so no second thread can report out of order.
                lock.unlock();
                report_(next, std::move(result));
                lock.lock();
            }
            pending.reporting = false;
        }
    };

    const unsigned count = std::min<size_t>(threads_, files_.size());
    std::vector<std::jthread> threads;
    threads.reserve(count);
    for (unsigned i = 1; i < count; ++i) {
        threads.emplace_back(work);
    }
    work();
}

}  // namespace fotodesk
