#pragma once

#include <filesystem>
#include <string_view>

#include "ImageSize.h"

namespace fotodesk {

struct Measurement {
    bool ok = false;  // both printed sizes are finite and greater than zero
    ImageSize size;
};

// Measures the printed size of one image file from its header alone. JPEG files (by
// extension) use their JFIF density, or else their EXIF resolution; PNG and TIFF files
// their stored resolution; everything else, and the files these direct readers do not take
// for certain, goes through libvips. A file storing no resolution counts as 96 dpi.
// Damaged or hostile files give ok = false; nothing is decoded beyond the header.
Measurement MeasureImage(const std::filesystem::path& path);

// Whether the file's extension marks it as a JPEG: the upper-cased extension contains
// ".JPG", ".JPEG", ".JPE" or ".JFIF".
bool IsJpegCandidate(const std::filesystem::path& path);

}  // namespace fotodesk
