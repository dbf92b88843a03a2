#pragma once

#include <QImage>
#include <algorithm>

#include "photo/RgbImage.h"

namespace fotodesk::ui {

// A decoded picture as a QImage of its own (the pixels are copied).
inline QImage ToQImage(const RgbImage& image) {
    QImage converted(image.width, image.height, QImage::Format_RGB888);
    for (int y = 0; y < image.height; ++y) {
        std::copy_n(image.pixel(0, y), size_t(image.width) * 3, converted.scanLine(y));
    }
    return converted;
}

}  // namespace fotodesk::ui
