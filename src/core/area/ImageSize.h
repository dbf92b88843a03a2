#pragma once

#include <cstdint>

namespace fotodesk {

// The printed size of one image file: pixels over resolution.
struct ImageSize {
    enum class ResolutionUnit { kPerInch, kPerCentimetre };

    uint32_t pixelWidth = 0;
    uint32_t pixelHeight = 0;
    double xResolution = 0;
    double yResolution = 0;
    ResolutionUnit resolutionUnit = ResolutionUnit::kPerInch;
    double lengthCm = 0;  // horizontal extent, follows the pixel width
    double widthCm = 0;   // vertical extent, follows the pixel height
    double areaM2 = 0;
};

}  // namespace fotodesk
