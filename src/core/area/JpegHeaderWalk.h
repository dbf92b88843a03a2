#pragma once

#include <cstdint>

#include "HeaderFile.h"

namespace fotodesk {

// What the markers of a JPEG file say up to its frame header.
struct JpegHeaderInfo {
    uint32_t width = 0;
    uint32_t height = 0;
    // The last JFIF marker's density; without one, unit 0 and 1 x 1 (aspect ratio only).
    int densityUnit = 0;
    uint32_t xDensity = 1;
    uint32_t yDensity = 1;
    // The resolution of the first EXIF block whose first directory holds a usable one, in
    // dots per inch; 0 when none does.
    double exifXDpi = 0;
    double exifYDpi = 0;
    // Where the embedded JPEG thumbnail lies in the file (EXIF or JFIF extension), and the
    // EXIF orientation of the photo (1 to 8; 1 when not stored). Filled only when asked for.
    uint64_t thumbnailOffset = 0;
    uint32_t thumbnailLength = 0;
    int orientation = 1;
};

// Walks the markers of a JPEG file by their lengths, from the start-of-image marker to the
// frame header, with positioned reads of a few kilobytes: segments that do not matter
// (maker notes, colour profiles, tables) are skipped without being read, and of an EXIF
// block only the first directory's resolution entries (and, with `wantThumbnail`, the
// orientation and the second directory's thumbnail entries) are read. Returns false for
// a file that is not a JPEG, is cut short before its frame header, or has a header the
// JPEG library refuses (a second start marker, an unknown or unsupported marker, a frame
// header of impossible size, precision or sampling).
bool WalkJpegHeader(HeaderFile& file, JpegHeaderInfo& info, bool wantThumbnail = false);

}  // namespace fotodesk
