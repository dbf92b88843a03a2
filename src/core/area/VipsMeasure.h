#pragma once

#include <filesystem>

#include "MeasureImage.h"

namespace fotodesk {

// Opens the file's header with the libvips loader that claims it (print image formats
// only; no pixels are read), in this process. False when no image loader opens it. The
// desktop program and fotodesk-vips.so pass it to MeasureImage; the command program, which
// starts without libvips, loads that module on demand instead.
bool MeasureWithVips(const std::filesystem::path& path, ImageLibraryHeader& header);

}  // namespace fotodesk
