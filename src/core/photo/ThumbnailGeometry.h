#pragma once

#include <cstdint>

namespace fotodesk {

// Where an image is drawn in its thumbnail cell and in the preview window.
inline constexpr int kThumbnailWidth = 100;
inline constexpr int kThumbnailHeight = 90;
inline constexpr std::uint8_t kThumbnailFrameGrey = 192;  // RGB(192,192,192)

struct PixelRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    bool empty() const { return width <= 0 || height <= 0; }
    bool operator==(const PixelRect&) const = default;
};

// The rectangle of a 100 x 90 cell that an image of the given size fills: an image taller
// than the cell's 0.9 ratio gets the full height, any other the full width, centred on the
// other axis. Empty for an image without pixels.
PixelRect ThumbnailRect(int imageWidth, int imageHeight);

// The rectangle of a client area of the given size that the preview image fills: as large as
// fits with the image's aspect, centred on the free axis. Empty without an image or area.
PixelRect PreviewCanvasRect(int clientWidth, int clientHeight, int imageWidth, int imageHeight);

}  // namespace fotodesk
