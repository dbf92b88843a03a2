#pragma once

#include <cstdint>
#include <vector>

namespace fotodesk {

// A decoded picture: 8-bit RGB, rows top to bottom, three bytes a pixel, no padding.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    bool empty() const { return width <= 0 || height <= 0; }
    std::uint8_t* pixel(int x, int y) { return pixels.data() + (size_t(y) * width + x) * 3; }
    const std::uint8_t* pixel(int x, int y) const {
        return pixels.data() + (size_t(y) * width + x) * 3;
    }
};

}  // namespace fotodesk
