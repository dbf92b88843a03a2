#include "VipsMeasure.h"

#include <sys/stat.h>
#include <vips/vips.h>

#include <cmath>
#include <cstring>

#include "common/VipsStartup.h"

namespace fotodesk {
namespace {

// What the desktop reported for files that store no resolution.
constexpr double kDefaultDpi = 96.0;
constexpr double kPngDefaultPixelsPerMm = 2834 / 1000.0;

// libvips loaders (class name prefixes) that read print images. Others it knows (CSV, matrix, raw,
// PDF, SVG, ...) are not photos and some of them read the whole file just to size it.
constexpr const char* kImageLoaders[] = {
    "VipsForeignLoadJpeg", "VipsForeignLoadPng",    "VipsForeignLoadTiff", "VipsForeignLoadWebp",
    "VipsForeignLoadGif",  "VipsForeignLoadNsgif",  "VipsForeignLoadHeif", "VipsForeignLoadJp2k",
    "VipsForeignLoadJxl",  "VipsForeignLoadMagick", "VipsForeignLoadPpm",  "VipsForeignLoadRad",
    "VipsForeignLoadVips",
};

bool IsImageLoader(const char* loader) {
    if (loader == nullptr) {
        return false;
    }
    for (const char* prefix : kImageLoaders) {
        if (std::strncmp(loader, prefix, std::strlen(prefix)) == 0) {
            return true;
        }
    }
    return false;
}

double DpiOrDefault(double pixelsPerMm) {
    // libvips reports 0, or its default of exactly 1 pixel per mm, when the file stores none.
    if (!(pixelsPerMm > 0) || pixelsPerMm == 1.0 || !std::isfinite(pixelsPerMm)) {
        return kDefaultDpi;
    }
    return pixelsPerMm * 25.4;
}

VipsImage* OpenWithLoader(const char* loader, const std::filesystem::path& path) {
    const char* nickname = vips_nickname_find(g_type_from_name(loader));
    VipsOperation* operation = nickname ? vips_operation_new(nickname) : nullptr;
    if (operation == nullptr) {
        return nullptr;
    }
    if (vips_object_set(VIPS_OBJECT(operation), "filename", path.c_str(), "access",
                        VIPS_ACCESS_SEQUENTIAL, nullptr) != 0 ||
        vips_cache_operation_buildp(&operation) != 0) {
        vips_object_unref_outputs(VIPS_OBJECT(operation));
        g_object_unref(operation);
        return nullptr;
    }
    VipsImage* image = nullptr;
    g_object_get(operation, "out", &image, nullptr);
    vips_object_unref_outputs(VIPS_OBJECT(operation));
    g_object_unref(operation);
    return image;
}

}  // namespace

bool MeasureWithVips(const std::filesystem::path& path, ImageLibraryHeader& header) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || !EnsureVipsStarted()) {
        return false;
    }
    const char* loader = vips_foreign_find_load(path.c_str());
    if (!IsImageLoader(loader)) {
        vips_error_clear();
        return false;
    }
    const bool jpeg = std::strncmp(loader, "VipsForeignLoadJpeg", 19) == 0;
    const bool png = std::strncmp(loader, "VipsForeignLoadPng", 18) == 0;
    // The loader found above opens the file directly; opening by file name would ask every
    // loader again. Opening is lazy: only the header is read until pixels are asked for.
    VipsImage* image = OpenWithLoader(loader, path);
    if (image == nullptr) {
        vips_error_clear();
        return false;
    }
    double xDpi = DpiOrDefault(vips_image_get_xres(image));
    double yDpi = DpiOrDefault(vips_image_get_yres(image));
    // Two loaders have defaults of their own for files that store no resolution: the JPEG
    // loader reports 72 dpi (and names a resolution unit only when the file stores one), the
    // PNG loader 2834 pixels per metre (a stored 72 dpi is 2835).
    if ((jpeg && vips_image_get_typeof(image, "resolution-unit") == 0) ||
        (png && vips_image_get_xres(image) == kPngDefaultPixelsPerMm &&
         vips_image_get_yres(image) == kPngDefaultPixelsPerMm)) {
        xDpi = yDpi = kDefaultDpi;
    }
    header.width = uint32_t(vips_image_get_width(image));
    header.height = uint32_t(vips_image_get_height(image));
    header.xDpi = xDpi;
    header.yDpi = yDpi;
    g_object_unref(image);
    return true;
}

}  // namespace fotodesk
