/*
 * Reads PNG and classic TIFF headers directly to get the pixel size and the stored resolution in
 * dots per inch. Each reader returns a HeaderReading: damaged, read, or left to libvips. The PNG
 * path checks the signature and a CRC-verified IHDR, then steps from chunk to chunk by their
 * lengths up to the first IDAT, taking the first pHYs whose CRC matches. The TIFF path reads the
 * first directory in the byte order of its mark and collects size, image-data presence, resolution
 * rationals and unit. SetDpi stores a resolution only when both axes are usable.
 */
#include "PngTiffHeaders.h"

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace fotodesk {
namespace {

constexpr double kCmPerInch = 2.54;
// Pixels per metre times this gives dots per inch, e.g. 11811 per metre gives about 300 dpi.
constexpr double kInchesPerMetre = 0.0254;

// libpng refuses wider or taller images unless told otherwise; libvips never opens more than
// ten million pixels a side. Beyond these the file goes to libvips.
constexpr uint32_t kPngMaxSide = 1000000;
constexpr uint32_t kTiffMaxSide = 10000000;
// Chunks walked before the first IDAT; real files have a handful.
constexpr int kPngMaxChunks = 1000;

uint32_t Be32(const unsigned char* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// The chunk's type and data followed by its CRC, as read from the file, agree.
bool CrcMatches(const unsigned char* typeAndData, size_t size) {
    // The stored CRC lies right after the type and data, so the buffer must hold `size` + 4 bytes.
    return PngCrc(typeAndData, size) == Be32(typeAndData + size);
}

// A chunk type is four ASCII letters; anything else means the walk has lost step with the chunk
// boundaries.
bool IsChunkType(const unsigned char* type) {
    for (int i = 0; i < 4; ++i) {
        unsigned char c = type[i];
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) {
            return false;
        }
    }
    return true;
}

// The bit depths the PNG standard allows for each colour type (0 grey, 2 RGB, 3 palette, 4 grey
// with alpha, 6 RGBA).
bool ValidPngDepth(unsigned colourType, unsigned depth) {
    switch (colourType) {
        case 0:
            return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
        case 3:
            return depth == 1 || depth == 2 || depth == 4 || depth == 8;
        case 2:
        case 4:
        case 6:
            return depth == 8 || depth == 16;
        default:
            return false;
    }
}

bool Usable(double dpi) {
    return dpi > 0 && std::isfinite(dpi);
}

// Both axes or neither, so a file with one bad axis keeps 0 and its caller falls back to a
// default.
void SetDpi(StoredImageSize& size, double x, double y) {
    if (Usable(x) && Usable(y)) {
        size.xDpi = x;
        size.yDpi = y;
    }
}

// A value-initialised reading, whose verdict defaults to kDamaged.
HeaderReading Damaged() {
    return {};
}

HeaderReading LeftToLibvips() {
    return {HeaderReading::Verdict::kLeftToLibvips, {}};
}

HeaderReading Read(const StoredImageSize& size) {
    return {HeaderReading::Verdict::kRead, size};
}

}  // namespace

uint32_t PngCrc(const unsigned char* data, size_t size) {
    // The table of the reflected CRC-32 polynomial is built once, on the first call.
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) {
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            }
            t[n] = c;
        }
        return t;
    }();
    // Starting from all ones and inverting at the end, as the PNG CRC requires.
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) {
        crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    }
    return crc ^ 0xFFFFFFFFu;
}

bool StartsLikePng(const unsigned char* data, size_t size) {
    static const unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return size >= sizeof kSignature && std::memcmp(data, kSignature, sizeof kSignature) == 0;
}

bool StartsLikeTiff(const unsigned char* data, size_t size) {
    return size >= 4 && ((data[0] == 'I' && data[1] == 'I' && data[2] == 42 && data[3] == 0) ||
                         (data[0] == 'M' && data[1] == 'M' && data[2] == 0 && data[3] == 42));
}

HeaderReading ReadPngHeader(HeaderFile& file) {
    // Signature, then IHDR: length, type, 13 bytes of data, CRC.
    unsigned char head[8 + 8 + 13 + 4];
    // 33 bytes: a file shorter than signature plus IHDR fails the read. The IHDR length must be
    // 13, and its CRC covers type and data, 17 bytes.
    if (!file.readAt(0, sizeof head, head) || !StartsLikePng(head, sizeof head) ||
        Be32(head + 8) != 13 || std::memcmp(head + 12, "IHDR", 4) != 0 ||
        !CrcMatches(head + 12, 4 + 13)) {
        return Damaged();
    }
    const unsigned char* ihdr = head + 16;
    StoredImageSize size;
    size.width = Be32(ihdr);
    size.height = Be32(ihdr + 4);
    // Bytes 8 to 12 of IHDR are depth, colour type, compression, filter and interlace; the first
    // two must be 0 and interlace 0 or 1.
    if (size.width == 0 || size.height == 0 || size.width > 0x7FFFFFFF ||
        size.height > 0x7FFFFFFF || !ValidPngDepth(ihdr[9], ihdr[8]) || ihdr[10] != 0 ||
        ihdr[11] != 0 || ihdr[12] > 1) {
        return Damaged();
    }
    // A well-formed but very large image is not refused here; libvips decides.
    if (size.width > kPngMaxSide || size.height > kPngMaxSide) {
        return LeftToLibvips();
    }
    const bool needsPalette = ihdr[9] == 3;
    bool sawPalette = false;
    bool sawPhys = false;
    // The first chunk after IHDR starts at byte 33.
    uint64_t at = sizeof head;
    for (int chunks = 0; chunks < kPngMaxChunks; ++chunks) {
        unsigned char chunk[8 + 9 + 4];  // length, type, and room for a pHYs with its CRC
        // Only length and type are read; a chunk's data is skipped unless it is a pHYs.
        if (!file.readAt(at, 8, chunk) || !IsChunkType(chunk + 4) || Be32(chunk) > 0x7FFFFFFF) {
            return Damaged();
        }
        const uint32_t length = Be32(chunk);
        const unsigned char* type = chunk + 4;
        if (std::memcmp(type, "IDAT", 4) == 0) {
            // The image data begins: everything the header holds has been seen.
            return needsPalette && !sawPalette ? Damaged() : Read(size);
        }
        if (std::memcmp(type, "IEND", 4) == 0) {
            return Damaged();
        }
        if (std::memcmp(type, "PLTE", 4) == 0) {
            sawPalette = true;
        }
        if (std::memcmp(type, "pHYs", 4) == 0 && length == 9 && !sawPhys) {
            // Reading data and CRC into chunk + 8 keeps type, data and CRC contiguous for
            // CrcMatches.
            if (!file.readAt(at + 8, 9 + 4, chunk + 8)) {
                return Damaged();
            }
            // PNG readers drop an ancillary chunk whose CRC fails, and ignore a repeated pHYs.
            sawPhys = CrcMatches(chunk + 4, 4 + 9);
            const unsigned char* phys = chunk + 8;
            const uint32_t x = Be32(phys);
            const uint32_t y = Be32(phys + 4);
            // Unit 1 is pixels per metre, whatever the value; 0 says aspect ratio only.
            if (sawPhys && phys[8] == 1) {
                SetDpi(size, x * kInchesPerMetre, y * kInchesPerMetre);
            }
        }
        // Twelve bytes of length, type and CRC around the data; 64-bit so a length near 2^31
        // cannot wrap.
        at += 12 + uint64_t(length);
    }
    // Over 1000 chunks before any IDAT is left to libvips rather than called damaged.
    return LeftToLibvips();
}

HeaderReading ReadTiffHeader(HeaderFile& file) {
    unsigned char head[8];
    if (!file.readAt(0, sizeof head, head) || !StartsLikeTiff(head, sizeof head)) {
        return Damaged();
    }
    const TiffByteOrder order{head[0] == 'I'};
    auto u16 = [&order](const unsigned char* p) { return order.u16(p); };
    auto u32 = [&order](const unsigned char* p) { return order.u32(p); };
    const uint64_t directory = u32(head + 4);
    unsigned char countBytes[2];
    // An offset below 8 would point into the header itself; a directory past the end fails the
    // read.
    if (directory < 8 || !file.readAt(directory, 2, countBytes)) {
        return Damaged();
    }
    const size_t count = u16(countBytes);
    std::vector<unsigned char> entries(count * 12);
    // An empty directory, or entries running past the file's end, is damaged.
    if (count == 0 || !file.readAt(directory + 2, entries.size(), entries.data())) {
        return Damaged();
    }
    enum : uint32_t { kShort = 3, kLong = 4, kRational = 5 };
    uint32_t width = 0;
    uint32_t height = 0;
    bool hasImageData = false;
    uint32_t rationals[2][2] = {{0, 0}, {0, 0}};  // XResolution, YResolution
    uint32_t unit = 2;                            // inch when the tag is missing
    for (size_t i = 0; i < count; ++i) {
        const unsigned char* entry = entries.data() + i * 12;
        const uint32_t tag = u16(entry);
        const uint32_t type = u16(entry + 2);
        const uint32_t values = u32(entry + 4);
        const unsigned char* value = entry + 8;
        const bool single = values == 1;
        switch (tag) {
            case 256:  // ImageWidth
            case 257:  // ImageLength
                if (single && (type == kShort || type == kLong)) {
                    (tag == 256 ? width : height) = type == kShort ? u16(value) : u32(value);
                }
                break;
            case 273:  // StripOffsets
            case 324:  // TileOffsets
                // A later StripOffsets or TileOffsets entry overrides an earlier one.
                hasImageData = values > 0;
                break;
            case 282:  // XResolution
            case 283:  // YResolution
                if (single && type == kRational) {
                    unsigned char rational[8];
                    // A rational takes 8 bytes, more than the value field holds, so the field is
                    // its offset; tag 282 fills row 0 and 283 row 1.
                    if (!file.readAt(u32(value), 8, rational)) {
                        return Damaged();
                    }
                    rationals[tag - 282][0] = u32(rational);
                    rationals[tag - 282][1] = u32(rational + 4);
                }
                break;
            case 296:  // ResolutionUnit
                if (single && type == kShort) {
                    unit = u16(value);
                }
                break;
            default:
                break;
        }
    }
    if (width == 0 || height == 0 || !hasImageData) {
        return Damaged();
    }
    // A unit other than none, inch or centimetre goes to libvips, as do sides over ten million.
    if (width > kTiffMaxSide || height > kTiffMaxSide || unit < 1 || unit > 3) {
        return LeftToLibvips();
    }
    StoredImageSize size;
    size.width = width;
    size.height = height;
    // Unit 1 says aspect ratio only; a zero denominator is no resolution. Any other stored
    // value is the file's resolution, whatever it is.
    if (unit != 1 && rationals[0][1] != 0 && rationals[1][1] != 0) {
        // Per-centimetre values times 2.54 give dpi, e.g. 118.11 per cm gives 300 dpi.
        const double toDpi = unit == 3 ? kCmPerInch : 1.0;
        SetDpi(size, double(rationals[0][0]) / rationals[0][1] * toDpi,
               double(rationals[1][0]) / rationals[1][1] * toDpi);
    }
    return Read(size);
}

}  // namespace fotodesk
