#pragma once

#include <cstdint>
#include <filesystem>

namespace fotodesk {

// The size and resolution libvips reports for an image file, the resolution in dots per
// inch with 96 dpi where libvips says the file stores none.
struct ImageLibraryHeader {
    uint32_t width = 0;
    uint32_t height = 0;
    double xDpi = 0;
    double yDpi = 0;
};

// Opens the file's header with the libvips loader that claims it (print image formats
// only; no pixels are read). False when no image loader opens it. The command-line
// program, which starts without libvips, links its own definition that loads it on demand.
bool MeasureWithImageLibrary(const std::filesystem::path& path, ImageLibraryHeader& header);

}  // namespace fotodesk
