#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string_view>

#include "ImageSize.h"

namespace fotodesk {

// The size and resolution an image library reports for an image file, the resolution in
// dots per inch with 96 dpi where the file stores none.
struct ImageLibraryHeader {
    uint32_t width = 0;
    uint32_t height = 0;
    double xDpi = 0;
    double yDpi = 0;
};

// Reads the header of a file that the direct readers leave to an image library; false when
// no image loader opens it. Each program passes its own: the command program loads libvips
// on demand, the desktop program reads with libvips in its own process. Empty: there is no
// image library, and such files fail to measure.
using ImageMeasurer =
    std::function<bool(const std::filesystem::path& path, ImageLibraryHeader& header)>;

struct Measurement {
    bool ok = false;  // both printed sizes are finite and greater than zero
    ImageSize size;
};

// Measures the printed size of one image file from its header alone. JPEG files (by
// extension) use their JFIF density, or else their EXIF resolution; PNG and TIFF files
// their stored resolution; everything else, and the files these direct readers do not take
// for certain, goes through libvips. A file storing no resolution counts as 96 dpi.
// Damaged or hostile files give ok = false; nothing is decoded beyond the header.
Measurement MeasureImage(const std::filesystem::path& path, const ImageMeasurer& imageLibrary);

// The same with libvips in this process (MeasureWithVips), for the programs that link it.
// Defined beside that reader, in fotodesk_vips_measure, so that the command program, which
// must start without libvips, cannot call it by mistake.
Measurement MeasureImage(const std::filesystem::path& path);

// Whether the file's extension marks it as a JPEG: the upper-cased extension contains
// ".JPG", ".JPEG", ".JPE" or ".JFIF".
bool IsJpegCandidate(const std::filesystem::path& path);

}  // namespace fotodesk
