#pragma once

#include <string_view>

namespace fotodesk {

// The image file types the photo selection lists, decided by the end of the file name
// without regard to case (the dot is not required). The values are the historical format
// numbers; None means the file is not listed.
enum class ImageFormat {
    None = 0,
    Bmp = 1,
    Gif = 2,
    Jpeg = 3,
    Png = 4,
    Ico = 5,
    Tiff = 6,
    Tga = 7,
    Pcx = 8,
    Wbmp = 9,
    Metafile = 10,
    Jp2 = 11,
    Jpc = 12,
    Pgx = 13,
    Pnm = 14,
    Ras = 15,
};

ImageFormat ImageFormatOfName(std::string_view fileName);

inline bool IsImageFileName(std::string_view fileName) {
    return ImageFormatOfName(fileName) != ImageFormat::None;
}

}  // namespace fotodesk
