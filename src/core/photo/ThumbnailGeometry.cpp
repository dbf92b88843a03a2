/*
 * Fits an image's pixel size into a thumbnail cell or a preview area by aspect ratio, truncating
 * the fitted side and centring it.
 */
#include "ThumbnailGeometry.h"

namespace fotodesk {

PixelRect ThumbnailRect(int imageWidth, int imageHeight) {
    if (imageWidth <= 0 || imageHeight <= 0) {
        return {};
    }
    // Single precision, so that an image of exactly the cell's ratio fills the whole cell.
    const float ratio = float(imageHeight) / float(imageWidth);
    // A 300 x 400 image has ratio 1.333, so width is int(90 / 1.333) = 67 and left is (100 - 67) /
    // 2 = 16; a 100 x 90 image gives exactly 0.9f, takes the full-width branch and gets height 90.
    if (ratio > 0.9f) {
        int width = int(float(kThumbnailHeight) / ratio);
        width = width < 1 ? 1 : width;
        return {(kThumbnailWidth - width) / 2, 0, width, kThumbnailHeight};
    }
    int height = int(ratio * float(kThumbnailWidth));
    height = height < 1 ? 1 : height;
    return {0, (kThumbnailHeight - height) / 2, kThumbnailWidth, height};
}

PixelRect PreviewCanvasRect(int clientWidth, int clientHeight, int imageWidth, int imageHeight) {
    if (clientWidth <= 0 || clientHeight <= 0 || imageWidth <= 0 || imageHeight <= 0) {
        return {};
    }
    const double aspect = double(imageHeight) / double(imageWidth);
    if (aspect > double(clientHeight) / double(clientWidth)) {
        const int width = int(double(clientHeight) / aspect);
        return {(clientWidth - width) / 2, 0, width, clientHeight};
    }
    const int height = int(aspect * double(clientWidth));
    return {0, (clientHeight - height) / 2, clientWidth, height};
}

}  // namespace fotodesk
