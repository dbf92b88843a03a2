#include "PhotoDecoder.h"

#include <sys/stat.h>
#include <vips/vips.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string_view>
#include <system_error>
#include <vector>

#include "ThumbnailCache.h"
#include "ThumbnailGeometry.h"
#include "VipsPixels.h"
#include "area/HeaderFile.h"
#include "area/JpegHeaderWalk.h"
#include "common/VipsStartup.h"

namespace fotodesk {

namespace {

// Content sniffing picks the decoder, so a file named .jpg that holds a PDF or SVG would
// reach a decoder far outside the listed types; only these may run.
bool IsAllowedLoader(const char* loader) {
    static constexpr std::array<std::string_view, 7> kAllowed{
        "VipsForeignLoadJpeg", "VipsForeignLoadPng",  "VipsForeignLoadNsgif", "VipsForeignLoadTiff",
        "VipsForeignLoadPpm",  "VipsForeignLoadJp2k", "VipsForeignLoadMagick"};
    if (loader == nullptr) {
        return false;
    }
    const std::string_view name(loader);
    return std::any_of(kAllowed.begin(), kAllowed.end(),
                       [&](std::string_view allowed) { return name.starts_with(allowed); });
}

bool CanDecode(const std::filesystem::path& file) {
    // Only regular files: opening a pipe that carries an image's name would block for good.
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error) || !EnsureVipsStarted()) {
        return false;
    }
    const char* loader = vips_foreign_find_load(file.c_str());
    if (loader == nullptr) {
        vips_error_clear();
        return false;
    }
    return IsAllowedLoader(loader);
}

// Pixel size of the file as it is shown, that is after its orientation tag is applied;
// nothing for a file of a type that is not decoded.
std::optional<std::pair<int, int>> UprightSize(const std::filesystem::path& file) {
    if (!CanDecode(file)) {
        return std::nullopt;
    }
    VipsImageRef header(vips_image_new_from_file(file.c_str(), "access", VIPS_ACCESS_SEQUENTIAL,
                                                 "fail_on", VIPS_FAIL_ON_ERROR, nullptr));
    if (header.get() == nullptr) {
        vips_error_clear();
        return std::nullopt;
    }
    int width = vips_image_get_width(header.get());
    int height = vips_image_get_height(header.get());
    if (vips_image_get_orientation_swap(header.get())) {
        std::swap(width, height);
    }
    return std::make_pair(width, height);
}

std::optional<RgbImage> Decode(const std::filesystem::path& file, int width, int height,
                               VipsSize size, const std::atomic<bool>* stop) {
    VipsImageRef image;
    if (vips_thumbnail(file.c_str(), image.out(), width, "height", height, "size", size, "fail_on",
                       VIPS_FAIL_ON_ERROR, nullptr) != 0) {
        vips_error_clear();
        return std::nullopt;
    }
    return ToRgbImage(image, stop);
}

// A picture stored as an EXIF orientation (1 to 8) says, turned and mirrored upright.
RgbImage Upright(const RgbImage& stored, int orientation) {
    if (orientation < 2 || orientation > 8) {
        return stored;
    }
    const int w = stored.width;
    const int h = stored.height;
    const bool turned = orientation >= 5;  // orientations 5 to 8 swap the axes
    RgbImage out;
    out.width = turned ? h : w;
    out.height = turned ? w : h;
    out.pixels.resize(stored.pixels.size());
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            int sx = x, sy = y;
            switch (orientation) {
                case 2:  // mirrored
                    sx = w - 1 - x;
                    break;
                case 3:  // half a turn
                    sx = w - 1 - x;
                    sy = h - 1 - y;
                    break;
                case 4:  // mirrored upside down
                    sy = h - 1 - y;
                    break;
                case 5:  // transposed
                    sx = y;
                    sy = x;
                    break;
                case 6:  // a quarter clockwise
                    sx = y;
                    sy = h - 1 - x;
                    break;
                case 7:  // transversed
                    sx = w - 1 - y;
                    sy = h - 1 - x;
                    break;
                case 8:  // a quarter anticlockwise
                    sx = w - 1 - y;
                    sy = x;
                    break;
            }
            std::memcpy(out.pixel(x, y), stored.pixel(sx, sy), 3);
        }
    }
    return out;
}

// The thumbnail a camera stored in the photo's header (EXIF, or a JFIF extension), turned
// upright by the photo's orientation and stretched into the photo's rectangle of the cell.
// Nothing when the photo has none, when it is smaller than that rectangle or of another
// shape (some cameras letterbox a wide photo into a 4:3 thumbnail), or when it does not
// decode cleanly: the photo itself is then decoded.
std::optional<RgbImage> EmbeddedThumbnail(const std::filesystem::path& file, PixelRect& rect,
                                          const std::atomic<bool>* stop) {
    HeaderFile header(file);
    JpegHeaderInfo info;
    if (!header.isOpen() || !WalkJpegHeader(header, info, true) || info.thumbnailLength == 0 ||
        !EnsureVipsStarted()) {
        return std::nullopt;
    }
    const bool turned = info.orientation >= 5;  // orientations 5 to 8 swap the axes
    const int width = int(turned ? info.height : info.width);
    const int height = int(turned ? info.width : info.height);
    rect = ThumbnailRect(width, height);
    // The thumbnail lies inside one marker segment, so it is at most 64 KB.
    std::vector<unsigned char> bytes(info.thumbnailLength);
    if (rect.empty() || !header.readAt(info.thumbnailOffset, bytes.size(), bytes.data())) {
        return std::nullopt;
    }
    // The thumbnail is a few thousand pixels: decoded, turned and shrunk on this thread,
    // without a libvips pipeline, which would cost more than the pixels.
    VipsImageRef image;
    if (vips_jpegload_buffer(bytes.data(), bytes.size(), image.out(), "fail_on",
                             VIPS_FAIL_ON_WARNING, nullptr) != 0) {
        vips_error_clear();
        return std::nullopt;
    }
    std::optional<RgbImage> stored = SmallImageToRgb(image);
    if (!stored || (stop != nullptr && stop->load())) {
        return std::nullopt;
    }
    // The photo's orientation, which the thumbnail shares.
    const RgbImage upright = Upright(*stored, info.orientation);
    const double photoAspect = double(width) / height;
    const double thumbAspect = double(upright.width) / upright.height;
    if (upright.width < rect.width || upright.height < rect.height ||
        std::abs(thumbAspect - photoAspect) > 0.02 * photoAspect) {
        return std::nullopt;
    }
    return StretchRgbImage(upright, rect.width, rect.height);
}

// The photo's picture for its rectangle of the cell, decoded from the photo itself.
std::optional<RgbImage> FromPhoto(const std::filesystem::path& file, PixelRect& rect,
                                  const std::atomic<bool>* stop) {
    const auto size = UprightSize(file);
    if (!size) {
        return std::nullopt;
    }
    rect = ThumbnailRect(size->first, size->second);
    if (rect.empty()) {
        return std::nullopt;
    }
    // The image is stretched into exactly the rectangle the geometry gives.
    return Decode(file, rect.width, rect.height, VIPS_SIZE_FORCE, stop);
}

// Whether a photo size given by a cache entry is the upright size of its thumbnail's photo:
// the shapes agree within a pixel of the thumbnail. Some programs give the size before the
// orientation tag is applied; the photo's header is then read instead.
bool IsUprightSizeOf(const RgbImage& thumbnail, int width, int height) {
    if (width <= 0 || height <= 0 || thumbnail.empty()) {
        return false;
    }
    const std::int64_t across = std::int64_t(thumbnail.width) * height;
    const std::int64_t down = std::int64_t(thumbnail.height) * width;
    return std::abs(across - down) <= std::max(width, height);
}

// The photo's picture for its rectangle of the cell, made from its normal thumbnail: the one
// in the cache while it is current, otherwise decoded and stored for the next time. A cache
// that cannot be read or written only costs the decode.
std::optional<RgbImage> FromNormalThumbnail(const std::filesystem::path& file,
                                            const ThumbnailCache& cache, PixelRect& rect,
                                            const std::atomic<bool>* stop) {
    // Taken before the decode: a photo changed meanwhile leaves an entry that is stale.
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    std::optional<ThumbnailCache::Entry> entry = cache.find(file, info.st_mtime);
    std::optional<std::pair<int, int>> size;
    if (entry && IsUprightSizeOf(entry->thumbnail, entry->imageWidth, entry->imageHeight)) {
        // A current entry is all that is needed: the photo itself is not opened.
        size = std::make_pair(entry->imageWidth, entry->imageHeight);
    } else {
        size = UprightSize(file);
        if (!size) {
            return std::nullopt;
        }
    }
    rect = ThumbnailRect(size->first, size->second);
    if (rect.empty()) {
        return std::nullopt;
    }
    if (!entry) {
        std::optional<RgbImage> normal = Decode(file, ThumbnailCache::kNormalSize,
                                                ThumbnailCache::kNormalSize, VIPS_SIZE_DOWN, stop);
        if (!normal) {
            return std::nullopt;
        }
        cache.store(file, info.st_mtime, std::uint64_t(info.st_size), *normal, size->first,
                    size->second);
        entry = ThumbnailCache::Entry{std::move(*normal)};
    }
    // The image is stretched into exactly the rectangle the geometry gives.
    return StretchRgbImage(entry->thumbnail, rect.width, rect.height);
}

}  // namespace

std::optional<RgbImage> PhotoDecoder::thumbnail(const std::filesystem::path& file,
                                                const std::atomic<bool>* stop,
                                                const ThumbnailCache* cache) {
    PixelRect rect;
    std::optional<RgbImage> picture = EmbeddedThumbnail(file, rect, stop);
    if (!picture) {
        picture = cache != nullptr ? FromNormalThumbnail(file, *cache, rect, stop)
                                   : FromPhoto(file, rect, stop);
        if (!picture) {
            return std::nullopt;
        }
    }
    RgbImage cell;
    cell.width = kThumbnailWidth;
    cell.height = kThumbnailHeight;
    cell.pixels.assign(size_t(cell.width) * cell.height * 3, 255);
    const int rows = std::min(picture->height, kThumbnailHeight - rect.top);
    const int columns = std::min(picture->width, kThumbnailWidth - rect.left);
    for (int y = 0; y < rows; ++y) {
        std::memcpy(cell.pixel(rect.left, rect.top + y), picture->pixel(0, y), size_t(columns) * 3);
    }
    for (int x = 0; x < cell.width; ++x) {
        std::memset(cell.pixel(x, 0), kThumbnailFrameGrey, 3);
        std::memset(cell.pixel(x, cell.height - 1), kThumbnailFrameGrey, 3);
    }
    for (int y = 0; y < cell.height; ++y) {
        std::memset(cell.pixel(0, y), kThumbnailFrameGrey, 3);
        std::memset(cell.pixel(cell.width - 1, y), kThumbnailFrameGrey, 3);
    }
    return cell;
}

std::optional<RgbImage> PhotoDecoder::decodeToFit(const std::filesystem::path& file, int maxWidth,
                                                  int maxHeight, const std::atomic<bool>* stop) {
    if (maxWidth <= 0 || maxHeight <= 0 || !CanDecode(file)) {
        return std::nullopt;
    }
    return Decode(file, maxWidth, maxHeight, VIPS_SIZE_DOWN, stop);
}

}  // namespace fotodesk
