#include "PhotoDecoder.h"

#include <vips/vips.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string_view>
#include <system_error>
#include <vector>

#include "ThumbnailGeometry.h"
#include "area/HeaderFile.h"
#include "area/JpegHeaderWalk.h"
#include "common/VipsStartup.h"

namespace fotodesk {

namespace {

// Owns one reference to a libvips image.
class ImageRef {
public:
    ImageRef() = default;
    explicit ImageRef(VipsImage* image) : image_(image) {}
    ~ImageRef() { reset(); }
    ImageRef(const ImageRef&) = delete;
    ImageRef& operator=(const ImageRef&) = delete;

    VipsImage* get() const { return image_; }
    VipsImage** out() {
        reset();
        return &image_;
    }
    void reset() {
        if (image_ != nullptr) {
            g_object_unref(image_);
            image_ = nullptr;
        }
    }
    // Replaces the image by the result of a step; false (and the error cleared) when it failed.
    template <typename Step>
    bool apply(Step step) {
        VipsImage* next = nullptr;
        if (step(image_, &next) != 0 || next == nullptr) {
            vips_error_clear();
            return false;
        }
        reset();
        image_ = next;
        return true;
    }

private:
    VipsImage* image_ = nullptr;
};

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

void KillWhenStopped(VipsImage* image, VipsProgress*, void* stop) {
    if (static_cast<const std::atomic<bool>*>(stop)->load()) {
        vips_image_set_kill(image, TRUE);
    }
}

// The image as 8-bit sRGB with three bands, transparency laid on white, computed into memory.
std::optional<RgbImage> ToRgb(ImageRef& image, const std::atomic<bool>* stop) {
    if (vips_image_get_interpretation(image.get()) != VIPS_INTERPRETATION_sRGB) {
        image.apply([](VipsImage* in, VipsImage** out) {
            return vips_colourspace(in, out, VIPS_INTERPRETATION_sRGB, nullptr);
        });
    }
    if (vips_image_get_format(image.get()) != VIPS_FORMAT_UCHAR &&
        !image.apply(
            [](VipsImage* in, VipsImage** out) { return vips_cast_uchar(in, out, nullptr); })) {
        return std::nullopt;
    }
    if (vips_image_hasalpha(image.get())) {
        if (!image.apply([](VipsImage* in, VipsImage** out) {
                VipsArrayDouble* white = vips_array_double_newv(1, 255.0);
                const int result = vips_flatten(in, out, "background", white, nullptr);
                vips_area_unref(VIPS_AREA(white));
                return result;
            })) {
            return std::nullopt;
        }
    }
    const int bands = vips_image_get_bands(image.get());
    if (bands == 1 || bands == 2) {
        if (!image.apply([](VipsImage* in, VipsImage** out) {
                VipsImage* grey = nullptr;
                if (vips_extract_band(in, &grey, 0, nullptr) != 0) {
                    return -1;
                }
                VipsImage* three[3] = {grey, grey, grey};
                const int result = vips_bandjoin(three, out, 3, nullptr);
                g_object_unref(grey);
                return result;
            })) {
            return std::nullopt;
        }
    } else if (bands > 3) {
        if (!image.apply([](VipsImage* in, VipsImage** out) {
                return vips_extract_band(in, out, 0, "n", 3, nullptr);
            })) {
            return std::nullopt;
        }
    }
    if (stop != nullptr) {
        vips_image_set_progress(image.get(), TRUE);
        g_signal_connect(image.get(), "eval", G_CALLBACK(KillWhenStopped),
                         const_cast<std::atomic<bool>*>(stop));
    }
    size_t size = 0;
    void* memory = vips_image_write_to_memory(image.get(), &size);
    if (memory == nullptr) {
        vips_error_clear();
        return std::nullopt;
    }
    RgbImage rgb;
    rgb.width = vips_image_get_width(image.get());
    rgb.height = vips_image_get_height(image.get());
    const auto* bytes = static_cast<const std::uint8_t*>(memory);
    if (size == size_t(rgb.width) * size_t(rgb.height) * 3 && !(stop && stop->load())) {
        rgb.pixels.assign(bytes, bytes + size);
    }
    g_free(memory);
    if (rgb.pixels.empty()) {
        return std::nullopt;
    }
    return rgb;
}

// Pixel size of the file as it is shown, that is after its orientation tag is applied.
std::optional<std::pair<int, int>> UprightSize(const std::filesystem::path& file) {
    ImageRef header(vips_image_new_from_file(file.c_str(), "access", VIPS_ACCESS_SEQUENTIAL,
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
    ImageRef image;
    if (vips_thumbnail(file.c_str(), image.out(), width, "height", height, "size", size, "fail_on",
                       VIPS_FAIL_ON_ERROR, nullptr) != 0) {
        vips_error_clear();
        return std::nullopt;
    }
    return ToRgb(image, stop);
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
    ImageRef image;
    if (vips_jpegload_buffer(bytes.data(), bytes.size(), image.out(), "fail_on",
                             VIPS_FAIL_ON_WARNING, nullptr) != 0) {
        vips_error_clear();
        return std::nullopt;
    }
    // The photo's orientation, which the thumbnail shares, applied as libvips' autorot does.
    const int orientation = info.orientation;
    const VipsAngle angle = orientation == 3                       ? VIPS_ANGLE_D180
                            : orientation == 5 || orientation == 6 ? VIPS_ANGLE_D90
                            : orientation == 7 || orientation == 8 ? VIPS_ANGLE_D270
                                                                   : VIPS_ANGLE_D0;
    if (angle != VIPS_ANGLE_D0 && !image.apply([angle](VipsImage* in, VipsImage** out) {
            return vips_rot(in, out, angle, nullptr);
        })) {
        return std::nullopt;
    }
    if ((orientation == 2 || orientation == 4 || orientation == 5 || orientation == 7) &&
        !image.apply([orientation](VipsImage* in, VipsImage** out) {
            return vips_flip(in, out,
                             orientation == 4 ? VIPS_DIRECTION_VERTICAL : VIPS_DIRECTION_HORIZONTAL,
                             nullptr);
        })) {
        return std::nullopt;
    }
    const int thumbWidth = vips_image_get_width(image.get());
    const int thumbHeight = vips_image_get_height(image.get());
    const double photoAspect = double(width) / height;
    const double thumbAspect = double(thumbWidth) / thumbHeight;
    if (thumbWidth < rect.width || thumbHeight < rect.height ||
        std::abs(thumbAspect - photoAspect) > 0.02 * photoAspect) {
        return std::nullopt;
    }
    const int targetWidth = rect.width;
    const int targetHeight = rect.height;
    if (!image.apply([&](VipsImage* in, VipsImage** out) {
            return vips_thumbnail_image(in, out, targetWidth, "height", targetHeight, "size",
                                        VIPS_SIZE_FORCE, nullptr);
        })) {
        return std::nullopt;
    }
    // The pixels are computed here, while the bytes they come from are still alive.
    return ToRgb(image, stop);
}

}  // namespace

std::optional<RgbImage> PhotoDecoder::thumbnail(const std::filesystem::path& file,
                                                const std::atomic<bool>* stop) {
    PixelRect rect;
    std::optional<RgbImage> picture = EmbeddedThumbnail(file, rect, stop);
    if (!picture) {
        if (!CanDecode(file)) {
            return std::nullopt;
        }
        const auto size = UprightSize(file);
        if (!size) {
            return std::nullopt;
        }
        rect = ThumbnailRect(size->first, size->second);
        if (rect.empty()) {
            return std::nullopt;
        }
        // The image is stretched into exactly the rectangle the geometry gives.
        picture = Decode(file, rect.width, rect.height, VIPS_SIZE_FORCE, stop);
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
