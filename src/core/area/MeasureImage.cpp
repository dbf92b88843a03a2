#include "MeasureImage.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "HeaderFile.h"
#include "JpegHeaderWalk.h"
#include "PngTiffHeaders.h"

namespace fotodesk {
namespace {

constexpr double kCmPerInch = 2.54;
constexpr double kM2PerCm2 = 0.0001;
constexpr double kDensityThreshold = 1.0;
// What the desktop reported for files that store no resolution.
constexpr double kDefaultDpi = 96.0;

Measurement Finish(ImageSize size) {
    size.areaM2 = size.lengthCm * size.widthCm * kM2PerCm2;
    Measurement m;
    m.size = size;
    m.ok = std::isfinite(size.lengthCm) && std::isfinite(size.widthCm) && size.lengthCm > 0 &&
           size.widthCm > 0;
    return m;
}

// What a direct header reader made of a file.
enum class Outcome { kMeasured, kFailed, kUseVips };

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

// ---- JPEG header, walked marker by marker ----

Outcome MeasureJpeg(const std::filesystem::path& path, ImageSize& size) {
    HeaderFile file(path);
    JpegHeaderInfo header;
    if (!file.isOpen() || !WalkJpegHeader(file, header)) {
        return Outcome::kFailed;
    }
    if (!(header.xDensity > kDensityThreshold && header.yDensity > kDensityThreshold)) {
        // Camera files carry their resolution in EXIF alone. A file with neither a JFIF
        // density nor an EXIF resolution stores none.
        if (header.exifXDpi > 0) {
            size = SizeAtDpi(header.width, header.height, header.exifXDpi, header.exifYDpi);
        } else {
            size = SizeAtDpi(header.width, header.height, kDefaultDpi, kDefaultDpi);
        }
        return Outcome::kMeasured;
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

Measurement MeasureImage(const std::filesystem::path& path, const ImageMeasurer& imageLibrary) {
    ImageSize size;
    Outcome outcome =
        IsJpegCandidate(path) ? MeasureJpeg(path, size) : MeasureFromHeader(path, size);
    // The direct readers leave the files they do not take for certain to the image library.
    if (outcome == Outcome::kUseVips) {
        ImageLibraryHeader header;
        outcome =
            imageLibrary && imageLibrary(path, header) ? Outcome::kMeasured : Outcome::kFailed;
        if (outcome == Outcome::kMeasured) {
            size = SizeAtDpi(header.width, header.height, header.xDpi, header.yDpi);
        }
    }
    return outcome == Outcome::kMeasured ? Finish(size) : Measurement{};
}

}  // namespace fotodesk
