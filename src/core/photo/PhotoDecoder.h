#pragma once

#include <atomic>
#include <filesystem>
#include <optional>

#include "RgbImage.h"

namespace fotodesk {

class ThumbnailCache;

// Decodes photos with libvips for the thumbnail list and the preview window. Only the
// decoders of the listed image types are used, whatever a file's content claims to be; a
// damaged, truncated or unreadable file gives nothing. A set stop flag ends a running
// decode early, which then also gives nothing.
class PhotoDecoder {
public:
    // The 100 x 90 cell of a file: white, the image placed by ThumbnailRect, a grey frame.
    // A camera photo whose header carries a thumbnail large enough is shown with that
    // thumbnail, turned by the photo's orientation, without decoding the photo. With a cache,
    // any other photo is drawn from its normal thumbnail there, made and stored when missing.
    static std::optional<RgbImage> thumbnail(const std::filesystem::path& file,
                                             const std::atomic<bool>* stop = nullptr,
                                             const ThumbnailCache* cache = nullptr);

    // The file decoded to fit inside maxWidth x maxHeight keeping its aspect, never enlarged,
    // turned upright by its orientation tag.
    static std::optional<RgbImage> decodeToFit(const std::filesystem::path& file, int maxWidth,
                                               int maxHeight,
                                               const std::atomic<bool>* stop = nullptr);
};

}  // namespace fotodesk
