#pragma once

#include <cstdint>

#include "HeaderFile.h"

namespace fotodesk {

// What a PNG or TIFF header says about the printed size: the pixel size and the stored
// resolution in dots per inch, 0 on both axes when the file stores none: no resolution, a
// zero one, or one without a unit (which only gives the aspect ratio).
struct StoredImageSize {
    uint32_t width = 0;
    uint32_t height = 0;
    double xDpi = 0;
    double yDpi = 0;
};

// Reads the 16- and 32-bit numbers of a TIFF structure (a TIFF file, an EXIF block) in the
// byte order its "II" or "MM" mark names.
struct TiffByteOrder {
    bool little = true;

    uint32_t u16(const unsigned char* p) const {
        return little ? uint32_t(p[0] | p[1] << 8) : uint32_t(p[0] << 8 | p[1]);
    }
    uint32_t u32(const unsigned char* p) const {
        return little ? u16(p) | u16(p + 2) << 16 : u16(p) << 16 | u16(p + 2);
    }
};

// The CRC-32 a PNG chunk carries, computed over the chunk's type and data.
uint32_t PngCrc(const unsigned char* data, size_t size);

// Whether the first bytes are a PNG signature or a classic TIFF byte-order mark.
bool StartsLikePng(const unsigned char* data, size_t size);
bool StartsLikeTiff(const unsigned char* data, size_t size);

// What a direct header reader made of a file: its size, a damaged header (the file cannot
// be measured), or a file it does not take (sizes beyond what the image libraries open, an
// unknown resolution unit, an unusually long run of chunks), which the caller hands to
// libvips to decide. BigTIFF does not start like a classic TIFF and goes to libvips too.
struct HeaderReading {
    enum class Verdict { kRead, kDamaged, kLeftToLibvips };
    Verdict verdict = Verdict::kDamaged;
    StoredImageSize size;  // when read
};

// Read the header of a PNG (signature, IHDR, the chunks up to the first IDAT) or of a
// classic TIFF (its first directory) with a handful of small reads. Every length and offset
// is checked against the file; a header cut short or pointing outside the file is damaged,
// never measured with made-up values.
HeaderReading ReadPngHeader(HeaderFile& file);
HeaderReading ReadTiffHeader(HeaderFile& file);

}  // namespace fotodesk
