#pragma once

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "RgbImage.h"
#include "ThumbnailCache.h"

namespace fotodesk {

// Makes the 100 x 90 thumbnails of a list of files on several threads and reports each one
// in list order. A file that cannot be decoded is reported without a picture.
class ThumbnailWorker {
public:
    // Called on one of the worker's threads, never two at a time, for index 0, 1, 2, ...
    using Report = std::function<void(size_t index, std::optional<RgbImage> thumbnail)>;

    // threads 0 uses one thread per processor core. With a cache, decoded thumbnails are
    // looked up there first and stored there (see PhotoDecoder::thumbnail).
    ThumbnailWorker(std::vector<std::filesystem::path> files, Report report, unsigned threads = 0,
                    std::optional<ThumbnailCache> cache = std::nullopt);

    // Blocks until every file is reported or the stop flag is set; a set flag also cuts short
    // the decodes in progress, and nothing is reported after it was seen.
    void run(const std::atomic<bool>& stop);

private:
    std::vector<std::filesystem::path> files_;
    Report report_;
    unsigned threads_;
    std::optional<ThumbnailCache> cache_;
};

}  // namespace fotodesk
