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
// extension) use their JFIF density; every other file, and a JPEG whose JFIF density is
// missing or 1, goes through libvips, where a file storing no resolution counts as 96 dpi.
// Damaged or hostile files give ok = false; nothing is decoded beyond the header.
Measurement MeasureImage(const std::filesystem::path& path);

// Whether the file's extension marks it as a JPEG: the upper-cased extension contains
// ".JPG", ".JPEG", ".JPE" or ".JFIF".
bool IsJpegCandidate(const std::filesystem::path& path);

}  // namespace fotodesk
