#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "RgbImage.h"

namespace fotodesk {

// The desktop's shared store of thumbnails, laid out as the freedesktop.org thumbnail
// convention says, so that the file manager and this program use each other's work: one
// PNG of at most 128 pixels a side per photo in "normal/", named by the MD5 of the photo's
// file URI, carrying that URI and the photo's modification time as text chunks. An entry
// is used only while both still match the photo.
class ThumbnailCache {
public:
    // Longest side of a "normal" thumbnail.
    static constexpr int kNormalSize = 128;

    // A store in the given "thumbnails" folder; nothing is created until a thumbnail is stored.
    explicit ThumbnailCache(std::filesystem::path folder);

    // $XDG_CACHE_HOME/thumbnails, or ~/.cache/thumbnails; nothing without an absolute base.
    static std::optional<ThumbnailCache> desktop();

    // The file:// URI of a file: its absolute path, every byte outside the URI's unreserved
    // and path characters percent-encoded (a name in any encoding keeps its own bytes).
    static std::string fileUri(const std::filesystem::path& file);

    // The entry's file name for a URI: the lowercase hex MD5 of the URI, then ".png".
    static std::string entryName(const std::string& uri);

    // Where the normal thumbnail of a file is kept.
    std::filesystem::path entryPath(const std::filesystem::path& file) const;

    const std::filesystem::path& folder() const { return folder_; }

    struct Entry {
        RgbImage thumbnail;
        // The photo's pixel size as the entry gives it; 0 when it gives none.
        int imageWidth = 0;
        int imageHeight = 0;
    };

    // The stored thumbnail of a file whose modification time (seconds) is mtime: nothing when
    // there is none, when it belongs to another file or another version of it, or when it
    // does not decode cleanly.
    std::optional<Entry> find(const std::filesystem::path& file, std::int64_t mtime) const;

    // Stores the normal thumbnail of a file of the given upright pixel size, replacing any
    // entry it had. False when it could not be written; the first such failure of the
    // process is noted in the event log, the others are silent.
    bool store(const std::filesystem::path& file, std::int64_t mtime, std::uint64_t fileSize,
               const RgbImage& thumbnail, int imageWidth, int imageHeight) const;

private:
    std::filesystem::path folder_;
};

}  // namespace fotodesk
