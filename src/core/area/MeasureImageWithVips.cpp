// MeasureImage with libvips in this process, for the programs that link libvips anyway.

#include "MeasureImage.h"
#include "VipsMeasure.h"

namespace fotodesk {

Measurement MeasureImage(const std::filesystem::path& path) {
    return MeasureImage(path, MeasureWithVips);
}

}  // namespace fotodesk
