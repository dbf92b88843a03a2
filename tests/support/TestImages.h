#pragma once

#include <vips/vips.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "photo/PhotoVips.h"

namespace fotodesk::testing {

// Writes a width x height image of one colour; the file type follows the name's ending
// (.jpg, .png, .tif, ...). Returns false when libvips cannot write it.
inline bool WriteTestImage(const std::filesystem::path& file, int width, int height,
                           std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    if (!EnsurePhotoVipsStarted()) {
        return false;
    }
    std::vector<std::uint8_t> pixels(size_t(width) * height * 3);
    for (size_t i = 0; i < pixels.size(); i += 3) {
        pixels[i] = red;
        pixels[i + 1] = green;
        pixels[i + 2] = blue;
    }
    VipsImage* image = vips_image_new_from_memory(pixels.data(), pixels.size(), width, height, 3,
                                                  VIPS_FORMAT_UCHAR);
    if (image == nullptr) {
        return false;
    }
    // Saving by the name's ending; the saver copies the pixels before the buffer goes away.
    const bool ok = vips_image_write_to_file(image, file.c_str(), nullptr) == 0;
    g_object_unref(image);
    if (!ok) {
        vips_error_clear();
    }
    return ok;
}

inline void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

// The first half of a file, as a copy cut short leaves it.
inline void TruncateToHalf(const std::filesystem::path& file) {
    std::filesystem::resize_file(file, std::filesystem::file_size(file) / 2);
}

}  // namespace fotodesk::testing
