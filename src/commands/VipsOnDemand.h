#pragma once

#include <filesystem>

#include "area/MeasureImage.h"

namespace fotodesk {

// The command program's way to libvips: reads the header as MeasureWithVips does, with
// libvips in fotodesk-vips.so beside the executable, loaded the first time a file needs it,
// so that commands on JPEG, PNG and TIFF files never load it. False when the module cannot
// be loaded (said once on the error stream) or no image loader opens the file.
bool MeasureWithVipsModule(const std::filesystem::path& path, ImageLibraryHeader& header);

}  // namespace fotodesk
