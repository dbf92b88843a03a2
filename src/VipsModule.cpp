// fotodesk-vips.so: the libvips header reader for the command program, which loads it only
// for files that its own header readers do not take.

#include <cstdint>

#include "area/VipsMeasure.h"

extern "C" __attribute__((visibility("default"))) int fotodesk_measure_with_image_library(
    const char* path, uint32_t* width, uint32_t* height, double* xDpi, double* yDpi) {
    fotodesk::ImageLibraryHeader header;
    if (!fotodesk::MeasureWithVips(path, header)) {
        return 0;
    }
    *width = header.width;
    *height = header.height;
    *xDpi = header.xDpi;
    *yDpi = header.yDpi;
    return 1;
}
