#include "MeasureImage.h"

#include <sys/stat.h>
#include <vips/vips.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// jpeglib.h needs FILE and size_t declared before it.
#include <jerror.h>
#include <jpeglib.h>

#include "HeaderFile.h"
#include "PngTiffHeaders.h"
#include "common/VipsStartup.h"

namespace fotodesk {
namespace {

constexpr double kCmPerInch = 2.54;
constexpr double kM2PerCm2 = 0.0001;
constexpr double kDensityThreshold = 1.0;
// What the desktop reported for files that store no resolution.
constexpr double kDefaultDpi = 96.0;
constexpr double kPngDefaultPixelsPerMm = 2834 / 1000.0;

// Most headers (JFIF, EXIF with its thumbnail) fit in the first read; longer ones grow the
// buffer, up to a cap that keeps a hostile file from making us read or hold it all.
constexpr size_t kFirstRead = 16 * 1024;
constexpr size_t kGrowFactor = 8;
constexpr size_t kHeaderCap = 16 * 1024 * 1024;

// libvips loaders (class name prefixes) that read print images. Others it knows (CSV, matrix, raw,
// PDF, SVG, ...) are not photos and some of them read the whole file just to size it.
constexpr const char* kImageLoaders[] = {
    "VipsForeignLoadJpeg", "VipsForeignLoadPng",    "VipsForeignLoadTiff", "VipsForeignLoadWebp",
    "VipsForeignLoadGif",  "VipsForeignLoadNsgif",  "VipsForeignLoadHeif", "VipsForeignLoadJp2k",
    "VipsForeignLoadJxl",  "VipsForeignLoadMagick", "VipsForeignLoadPpm",  "VipsForeignLoadRad",
    "VipsForeignLoadVips",
};

Measurement Finish(ImageSize size) {
    size.areaM2 = size.lengthCm * size.widthCm * kM2PerCm2;
    Measurement m;
    m.size = size;
    m.ok = std::isfinite(size.lengthCm) && std::isfinite(size.widthCm) && size.lengthCm > 0 &&
           size.widthCm > 0;
    return m;
}

ImageSize SizeAtDpi(uint32_t width, uint32_t height, double xDpi, double yDpi) {
    ImageSize size;
    size.pixelWidth = width;
    size.pixelHeight = height;
    size.xResolution = xDpi;
    size.yResolution = yDpi;
    size.resolutionUnit = ImageSize::ResolutionUnit::kPerInch;
    size.lengthCm = width / xDpi * kCmPerInch;
    size.widthCm = height / yDpi * kCmPerInch;
    return size;
}

// ---- JPEG header through libjpeg, from memory ----

struct HeaderErrors {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    bool ranOutOfData;
};

void OnJpegError(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<HeaderErrors*>(cinfo->err)->jump, 1);
}

void OnJpegMessage(j_common_ptr cinfo, int level) {
    // The memory source warns with JWRN_JPEG_EOF when the header goes past the buffer.
    if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF) {
        reinterpret_cast<HeaderErrors*>(cinfo->err)->ranOutOfData = true;
    }
}

void SilentOutput(j_common_ptr) {}

enum class HeaderResult { kRead, kDamaged, kNeedsMoreData };

struct JpegHeader {
    unsigned width = 0;
    unsigned height = 0;
    int densityUnit = 0;
    unsigned xDensity = 0;
    unsigned yDensity = 0;
    // The EXIF resolution in dots per inch, when the first directory holds a usable one.
    double exifXDpi = 0;
    double exifYDpi = 0;
};

// Reads XResolution, YResolution and ResolutionUnit from the first directory of an EXIF
// block, the way libvips takes them (unit missing = inch; inch and centimetre only). Every
// offset is checked against the block; anything odd leaves the resolution unset, and the
// file then goes to libvips, which decides.
void ReadExifResolution(const unsigned char* data, size_t size, JpegHeader* header) {
    static const unsigned char kExif[] = {'E', 'x', 'i', 'f', 0, 0};
    if (size < 6 + 8 || std::memcmp(data, kExif, 6) != 0) {
        return;
    }
    const unsigned char* tiff = data + 6;
    const size_t length = size - 6;
    if (!((tiff[0] == 'I' && tiff[1] == 'I') || (tiff[0] == 'M' && tiff[1] == 'M'))) {
        return;
    }
    const TiffByteOrder order{tiff[0] == 'I'};
    auto u16 = [&](size_t at) { return order.u16(tiff + at); };
    auto u32 = [&](size_t at) { return order.u32(tiff + at); };
    size_t ifd = u32(4);
    if (ifd > length || length - ifd < 2) {
        return;
    }
    size_t count = u16(ifd);
    if ((length - ifd - 2) / 12 < count) {
        return;
    }
    double x = -1;
    double y = -1;
    uint32_t unit = 2;
    for (size_t i = 0; i < count; ++i) {
        size_t entry = ifd + 2 + i * 12;
        uint32_t tag = u16(entry);
        uint32_t type = u16(entry + 2);
        if ((tag == 0x011A || tag == 0x011B) && type == 5 && u32(entry + 4) == 1) {
            size_t at = u32(entry + 8);
            if (at > length || length - at < 8) {
                return;
            }
            uint32_t denominator = u32(at + 4);
            if (denominator == 0) {
                return;
            }
            (tag == 0x011A ? x : y) = double(u32(at)) / denominator;
        } else if (tag == 0x0128 && type == 3) {
            unit = u16(entry + 8);
        }
    }
    if (!(x > 0 && y > 0) || (unit != 2 && unit != 3)) {
        return;
    }
    const double toDpi = unit == 2 ? 1.0 : kCmPerInch;
    header->exifXDpi = x * toDpi;
    header->exifYDpi = y * toDpi;
}

// Only plain data lives in this frame, so the longjmp out of libjpeg skips no destructor.
HeaderResult ReadJpegHeader(const unsigned char* data, size_t size, JpegHeader* header) {
    jpeg_decompress_struct cinfo;
    std::memset(&cinfo, 0, sizeof cinfo);  // so that destroying after an early error is safe
    HeaderErrors errors;
    cinfo.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = OnJpegError;
    errors.pub.emit_message = OnJpegMessage;
    errors.pub.output_message = SilentOutput;
    errors.ranOutOfData = false;
    if (setjmp(errors.jump) != 0) {
        jpeg_destroy_decompress(&cinfo);
        return errors.ranOutOfData ? HeaderResult::kNeedsMoreData : HeaderResult::kDamaged;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    jpeg_save_markers(&cinfo, JPEG_APP0 + 1, 0xFFFF);
    jpeg_read_header(&cinfo, TRUE);
    header->width = cinfo.image_width;
    header->height = cinfo.image_height;
    header->densityUnit = cinfo.density_unit;
    header->xDensity = cinfo.X_density;
    header->yDensity = cinfo.Y_density;
    for (jpeg_saved_marker_ptr m = cinfo.marker_list; m != nullptr; m = m->next) {
        if (m->marker == JPEG_APP0 + 1) {
            ReadExifResolution(m->data, m->data_length, header);
            if (header->exifXDpi > 0) {
                break;
            }
        }
    }
    jpeg_destroy_decompress(&cinfo);
    return HeaderResult::kRead;
}

// What a direct header reader made of a file.
enum class Outcome { kMeasured, kFailed, kUseVips };

Outcome MeasureJpeg(const std::filesystem::path& path, ImageSize& size) {
    HeaderFile file(path);
    if (!file.isOpen()) {
        return Outcome::kFailed;
    }
    std::vector<unsigned char> buffer;
    size_t want = size_t(std::min<uint64_t>(file.size(), kFirstRead));
    JpegHeader header;
    for (;;) {
        if (!file.readTo(buffer, want) || buffer.empty()) {
            return Outcome::kFailed;
        }
        HeaderResult result = ReadJpegHeader(buffer.data(), buffer.size(), &header);
        if (result == HeaderResult::kRead) {
            break;
        }
        size_t limit = size_t(std::min<uint64_t>(file.size(), kHeaderCap));
        if (result == HeaderResult::kDamaged || buffer.size() >= limit) {
            return Outcome::kFailed;
        }
        want = std::min(limit, buffer.size() * kGrowFactor);
    }
    if (!(header.xDensity > kDensityThreshold && header.yDensity > kDensityThreshold)) {
        // Camera files carry their resolution in EXIF alone. libvips would report exactly
        // this EXIF resolution, so it is taken from the header already read.
        if (header.exifXDpi > 0) {
            size = SizeAtDpi(header.width, header.height, header.exifXDpi, header.exifYDpi);
            return Outcome::kMeasured;
        }
        return Outcome::kUseVips;
    }
    // Unit 0 says "aspect ratio only"; its densities are still taken as dots per inch.
    if (header.densityUnit == 0 || header.densityUnit == 1) {
        size = SizeAtDpi(header.width, header.height, header.xDensity, header.yDensity);
    } else {
        size.pixelWidth = header.width;
        size.pixelHeight = header.height;
        size.xResolution = header.xDensity;
        size.yResolution = header.yDensity;
        size.resolutionUnit = ImageSize::ResolutionUnit::kPerCentimetre;
        size.lengthCm = header.width / double(header.xDensity);
        size.widthCm = header.height / double(header.yDensity);
    }
    return Outcome::kMeasured;
}

// ---- PNG and TIFF headers, read directly ----

// PNG and classic TIFF files, the usual non-JPEG print files, are read here directly: a few
// small reads instead of starting libvips and letting every loader probe the file.
Outcome MeasureFromHeader(const std::filesystem::path& path, ImageSize& size) {
    HeaderFile file(path);
    if (!file.isOpen()) {
        return Outcome::kFailed;
    }
    unsigned char magic[8];
    const size_t have = size_t(std::min<uint64_t>(file.size(), sizeof magic));
    if (!file.readAt(0, have, magic)) {
        return Outcome::kFailed;
    }
    HeaderReading reading;
    if (StartsLikePng(magic, have)) {
        reading = ReadPngHeader(file);
    } else if (StartsLikeTiff(magic, have)) {
        reading = ReadTiffHeader(file);
    } else {
        return Outcome::kUseVips;
    }
    switch (reading.verdict) {
        case HeaderReading::Verdict::kDamaged:
            return Outcome::kFailed;
        case HeaderReading::Verdict::kLeftToLibvips:
            return Outcome::kUseVips;
        case HeaderReading::Verdict::kRead:
            break;
    }
    const StoredImageSize& stored = reading.size;
    const bool hasDpi = stored.xDpi > 0 && stored.yDpi > 0;
    size = SizeAtDpi(stored.width, stored.height, hasDpi ? stored.xDpi : kDefaultDpi,
                     hasDpi ? stored.yDpi : kDefaultDpi);
    return Outcome::kMeasured;
}

// ---- every other file through libvips, header only ----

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

bool MeasureWithVips(const std::filesystem::path& path, ImageSize& size) {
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
    size = SizeAtDpi(uint32_t(vips_image_get_width(image)), uint32_t(vips_image_get_height(image)),
                     xDpi, yDpi);
    g_object_unref(image);
    return true;
}

}  // namespace

bool IsJpegCandidate(const std::filesystem::path& path) {
    // The extension runs from the last dot of the file name, so ".jpg" alone counts too.
    std::string name = path.filename().string();
    size_t dot = name.rfind('.');
    if (dot == std::string::npos) {
        return false;
    }
    std::string extension = name.substr(dot);
    for (char& c : extension) {
        if (c >= 'a' && c <= 'z') {
            c = char(c - 'a' + 'A');
        }
    }
    for (const char* marker : {".JPG", ".JPEG", ".JPE", ".JFIF"}) {
        if (extension.find(marker) != std::string::npos) {
            return true;
        }
    }
    return false;
}

Measurement MeasureImage(const std::filesystem::path& path) {
    ImageSize size;
    Outcome outcome =
        IsJpegCandidate(path) ? MeasureJpeg(path, size) : MeasureFromHeader(path, size);
    // The direct readers leave the files they do not take for certain to libvips.
    if (outcome == Outcome::kUseVips) {
        outcome = MeasureWithVips(path, size) ? Outcome::kMeasured : Outcome::kFailed;
    }
    return outcome == Outcome::kMeasured ? Finish(size) : Measurement{};
}

}  // namespace fotodesk
