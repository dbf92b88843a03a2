#include "JpegHeaderWalk.h"

#include <array>
#include <cstring>
#include <vector>

#include "PngTiffHeaders.h"

namespace fotodesk {
namespace {

constexpr double kCmPerInch = 2.54;

// One read brings this much; the markers before a frame header other than the EXIF block
// and the colour profile (JFIF, tables, the frame header itself) are much smaller.
constexpr size_t kWindow = 4096;
// The JPEG library gives up on no size of its own; a header walk that meets this many bytes
// that are neither markers nor segments is not looking at a JPEG any more.
constexpr uint64_t kMaxExtraneousBytes = 1024 * 1024;
// What the JPEG library (8 bits a sample) accepts in a frame header.
constexpr uint32_t kMaxDimension = 65500;
constexpr uint32_t kMaxComponents = 10;
constexpr unsigned kMaxSamplingFactor = 4;

// A view of the file that keeps the bytes of its last read, so that neighbouring small
// pieces (a marker, its length, the next segment) cost one read.
class FileWindow {
public:
    explicit FileWindow(HeaderFile& file) : file_(file) {}

    // The `count` bytes at `offset`, or nullptr when the file is shorter or a read fails.
    const unsigned char* get(uint64_t offset, size_t count) {
        if (offset >= start_ && offset - start_ <= size_ && size_ - (offset - start_) >= count) {
            return data() + (offset - start_);
        }
        if (offset > file_.size() || file_.size() - offset < count) {
            return nullptr;
        }
        size_t want = count > kWindow ? count : kWindow;
        if (file_.size() - offset < want) {
            want = size_t(file_.size() - offset);
        }
        if (want > small_.size()) {
            large_.resize(want);
        }
        start_ = offset;
        size_ = 0;
        if (!file_.readAt(offset, want, want > small_.size() ? large_.data() : small_.data())) {
            return nullptr;
        }
        size_ = want;
        return data();
    }

private:
    const unsigned char* data() const {
        return size_ > small_.size() ? large_.data() : small_.data();
    }

    HeaderFile& file_;
    std::array<unsigned char, kWindow> small_{};
    std::vector<unsigned char> large_;
    uint64_t start_ = 0;
    size_t size_ = 0;
};

uint32_t Be16(const unsigned char* p) {
    return uint32_t(p[0]) << 8 | p[1];
}

// Reads from an EXIF segment (starting at `segment`, `length` bytes of data after the
// marker's length word) the resolution of its first directory, the way libvips takes it
// (unit missing = inch; inch and centimetre only), and when asked the orientation and the
// embedded thumbnail. Every offset is checked against the segment; anything odd in the
// first directory leaves the resolution unset. The orientation is taken from the first EXIF
// block only (`firstExif`), as libvips does. Returns whether the segment is an EXIF block.
bool ReadExif(FileWindow& window, uint64_t segment, size_t length, bool wantThumbnail,
              bool firstExif, JpegHeaderInfo& info) {
    static const unsigned char kExif[] = {'E', 'x', 'i', 'f', 0, 0};
    const unsigned char* head = window.get(segment, 6 + 8);
    if (length < 6 + 8 || head == nullptr || std::memcmp(head, kExif, 6) != 0) {
        return false;
    }
    const unsigned char* tiffHead = head + 6;
    if (!((tiffHead[0] == 'I' && tiffHead[1] == 'I') ||
          (tiffHead[0] == 'M' && tiffHead[1] == 'M'))) {
        return false;
    }
    const TiffByteOrder order{tiffHead[0] == 'I'};
    // From here on the segment is an EXIF block, whatever its directories hold.
    const uint64_t tiff = segment + 6;
    const size_t size = length - 6;
    const size_t ifd = order.u32(tiffHead + 4);
    if (ifd > size || size - ifd < 2) {
        return true;
    }
    const unsigned char* countBytes = window.get(tiff + ifd, 2);
    if (countBytes == nullptr) {
        return true;
    }
    const size_t count = order.u16(countBytes);
    if ((size - ifd - 2) / 12 < count) {
        return true;
    }
    // The entries are copied: reading a value elsewhere may move the window.
    std::vector<unsigned char> entries;
    if (const unsigned char* p = window.get(tiff + ifd + 2, count * 12)) {
        entries.assign(p, p + count * 12);
    } else {
        return true;
    }
    const bool wantResolution = info.exifXDpi == 0;
    double x = -1;
    double y = -1;
    uint32_t unit = 2;
    bool resolutionSound = true;
    for (size_t i = 0; i < count; ++i) {
        const unsigned char* entry = entries.data() + i * 12;
        const uint32_t tag = order.u16(entry);
        const uint32_t type = order.u16(entry + 2);
        if ((tag == 0x011A || tag == 0x011B) && type == 5 && order.u32(entry + 4) == 1) {
            if (!wantResolution || !resolutionSound) {
                continue;
            }
            const size_t at = order.u32(entry + 8);
            const unsigned char* rational =
                at > size || size - at < 8 ? nullptr : window.get(tiff + at, 8);
            const uint32_t denominator = rational ? order.u32(rational + 4) : 0;
            if (denominator == 0) {
                resolutionSound = false;
                continue;
            }
            (tag == 0x011A ? x : y) = double(order.u32(rational)) / denominator;
        } else if (tag == 0x0128 && type == 3) {
            unit = order.u16(entry + 8);
        } else if (tag == 0x0112 && type == 3 && wantThumbnail && firstExif) {
            const uint32_t orientation = order.u16(entry + 8);
            if (orientation >= 1 && orientation <= 8) {
                info.orientation = int(orientation);
            }
        }
    }
    if (wantResolution && resolutionSound && x > 0 && y > 0 && (unit == 2 || unit == 3)) {
        const double toDpi = unit == 2 ? 1.0 : kCmPerInch;
        info.exifXDpi = x * toDpi;
        info.exifYDpi = y * toDpi;
    }
    if (!wantThumbnail || info.thumbnailLength != 0) {
        return true;
    }
    // The second directory describes the thumbnail: where its JPEG lies in the block.
    const size_t next = ifd + 2 + count * 12;
    const unsigned char* link = size - next >= 4 ? window.get(tiff + next, 4) : nullptr;
    const size_t ifd1 = link ? order.u32(link) : 0;
    if (ifd1 == 0 || ifd1 > size || size - ifd1 < 2) {
        return true;
    }
    const unsigned char* count1Bytes = window.get(tiff + ifd1, 2);
    const size_t count1 = count1Bytes ? order.u16(count1Bytes) : 0;
    if (count1 == 0 || (size - ifd1 - 2) / 12 < count1) {
        return true;
    }
    const unsigned char* entries1 = window.get(tiff + ifd1 + 2, count1 * 12);
    if (entries1 == nullptr) {
        return true;
    }
    uint64_t offset = 0;
    uint64_t bytes = 0;
    for (size_t i = 0; i < count1; ++i) {
        const unsigned char* entry = entries1 + i * 12;
        const uint32_t tag = order.u16(entry);
        const uint32_t type = order.u16(entry + 2);
        if ((tag == 0x0201 || tag == 0x0202) && type == 4 && order.u32(entry + 4) == 1) {
            (tag == 0x0201 ? offset : bytes) = order.u32(entry + 8);
        }
    }
    if (offset > 0 && bytes > 0 && offset <= size && size - offset >= bytes) {
        info.thumbnailOffset = tiff + offset;
        info.thumbnailLength = uint32_t(bytes);
    }
    return true;
}

// Reads a JFIF marker's density (the JPEG library takes the last one) or a JFIF extension's
// JPEG thumbnail.
void ReadApp0(FileWindow& window, uint64_t segment, size_t length, bool wantThumbnail,
              JpegHeaderInfo& info) {
    if (length < 14) {
        return;
    }
    const unsigned char* data = window.get(segment, 14);
    if (data == nullptr) {
        return;
    }
    if (std::memcmp(data, "JFIF\0", 5) == 0) {
        info.densityUnit = data[7];
        info.xDensity = Be16(data + 8);
        info.yDensity = Be16(data + 10);
    } else if (wantThumbnail && info.thumbnailLength == 0 && std::memcmp(data, "JFXX\0", 5) == 0 &&
               data[5] == 0x10) {
        info.thumbnailOffset = segment + 6;
        info.thumbnailLength = uint32_t(length - 6);
    }
}

// Checks a frame header as the JPEG library does before it decodes anything.
bool ReadFrame(FileWindow& window, uint64_t at, JpegHeaderInfo& info) {
    const unsigned char* head = window.get(at, 8);
    if (head == nullptr) {
        return false;
    }
    const uint32_t length = Be16(head);
    const unsigned precision = head[2];
    const uint32_t height = Be16(head + 3);
    const uint32_t width = Be16(head + 5);
    const uint32_t components = head[7];
    if (precision != 8 || width == 0 || height == 0 || width > kMaxDimension ||
        height > kMaxDimension || components == 0 || components > kMaxComponents ||
        length != 8 + 3 * components) {
        return false;
    }
    const unsigned char* component = window.get(at + 8, 3 * components);
    if (component == nullptr) {
        return false;
    }
    for (uint32_t i = 0; i < components; ++i) {
        const unsigned h = component[3 * i + 1] >> 4;
        const unsigned v = component[3 * i + 1] & 15;
        if (h == 0 || h > kMaxSamplingFactor || v == 0 || v > kMaxSamplingFactor) {
            return false;
        }
    }
    info.width = width;
    info.height = height;
    return true;
}

}  // namespace

bool WalkJpegHeader(HeaderFile& file, JpegHeaderInfo& info, bool wantThumbnail) {
    info = JpegHeaderInfo{};
    FileWindow window(file);
    const unsigned char* soi = window.get(0, 2);
    if (soi == nullptr || soi[0] != 0xFF || soi[1] != 0xD8) {
        return false;
    }
    uint64_t at = 2;
    uint64_t extraneous = 0;
    bool sawExif = false;
    for (;;) {
        // Find the next marker: bytes before an 0xFF, fill bytes 0xFF and a stuffed 0xFF 0x00
        // are passed over, as the JPEG library does.
        const unsigned char* p = window.get(at, 1);
        if (p == nullptr) {
            return false;
        }
        if (*p != 0xFF) {
            if (++extraneous > kMaxExtraneousBytes) {
                return false;
            }
            ++at;
            continue;
        }
        do {
            ++at;
            p = window.get(at, 1);
            if (p == nullptr || ++extraneous > kMaxExtraneousBytes) {
                return false;
            }
        } while (*p == 0xFF);
        const unsigned marker = *p;
        ++at;
        --extraneous;  // the one 0xFF of a marker is not extraneous
        if (marker == 0x00) {
            continue;
        }
        switch (marker) {
            case 0xC0:  // baseline
            case 0xC1:  // extended sequential
            case 0xC2:  // progressive
            case 0xC9:  // arithmetic
            case 0xCA:  // progressive arithmetic
                return ReadFrame(window, at, info);
            case 0x01:  // TEM and the restart markers stand alone
            case 0xD0:
            case 0xD1:
            case 0xD2:
            case 0xD3:
            case 0xD4:
            case 0xD5:
            case 0xD6:
            case 0xD7:
                continue;
            default:
                break;
        }
        const bool app = marker >= 0xE0 && marker <= 0xEF;
        const bool skipped = app || marker == 0xFE || marker == 0xDC;  // COM, DNL
        const bool table = marker == 0xC4 || marker == 0xCC || marker == 0xDB;
        if (!skipped && !table && marker != 0xDD) {
            // A second SOI, the scan or the end before any frame header, a lossless or
            // hierarchical frame the library does not decode, or an unknown marker.
            return false;
        }
        const unsigned char* lengthBytes = window.get(at, 2);
        if (lengthBytes == nullptr) {
            return false;
        }
        const uint32_t length = Be16(lengthBytes);
        if ((table && length < 2) || (marker == 0xDD && length != 4)) {
            return false;
        }
        // The library reads a segment length below 2 as an empty segment.
        const size_t data = length < 2 ? 0 : length - 2;
        if (marker == 0xE0) {
            ReadApp0(window, at + 2, data, wantThumbnail, info);
        } else if (marker == 0xE1 && (info.exifXDpi == 0 || wantThumbnail)) {
            sawExif = ReadExif(window, at + 2, data, wantThumbnail, !sawExif, info) || sawExif;
        }
        at += 2 + data;
    }
}

}  // namespace fotodesk
