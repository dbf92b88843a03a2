#pragma once

#include <vips/vips.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "FileBytes.h"
#include "common/VipsStartup.h"

namespace fotodesk::testing {

// Builds JPEG files byte by byte: only the header is ever read, so a marker sequence with
// an empty scan is a complete test image, and any prefix of it is a truncated one.
class JpegBuilder {
public:
    JpegBuilder& jfif(int unit, uint16_t xDensity, uint16_t yDensity) {
        std::string body = std::string("JFIF\0", 5) + "\x01\x02";
        body += char(unit);
        body += Be16(xDensity) + Be16(yDensity) + std::string("\0\0", 2);
        return segment(0xE0, body);
    }

    // An EXIF block whose first directory holds only the resolution (unit 2: inch, 3: cm).
    JpegBuilder& exifResolution(uint32_t dpi, uint16_t unit = 2) {
        std::string tiff = std::string("II*\0", 4) + Le32(8);
        tiff += Le16(3);
        const uint32_t valuesAt = 8 + 2 + 3 * 12 + 4;
        tiff += Le16(0x011A) + Le16(5) + Le32(1) + Le32(valuesAt);
        tiff += Le16(0x011B) + Le16(5) + Le32(1) + Le32(valuesAt + 8);
        tiff += Le16(0x0128) + Le16(3) + Le32(1) + Le16(unit) + Le16(0);
        tiff += Le32(0);
        tiff += Le32(dpi) + Le32(1) + Le32(dpi) + Le32(1);
        return segment(0xE1, std::string("Exif\0\0", 6) + tiff);
    }

    // An EXIF block laid out as cameras write it: the first directory (make, model,
    // orientation, resolution, a pointer to the EXIF directory), the EXIF directory with a
    // maker note of `makerNoteBytes`, then the second directory and the thumbnail JPEG at
    // the end. Big-endian ("MM") as some makers write it when `motorola` is set.
    JpegBuilder& cameraExif(uint32_t dpi, uint16_t orientation, size_t makerNoteBytes,
                            const std::string& thumbnail = std::string(2000, '\xAB'),
                            bool motorola = false) {
        auto u16 = [motorola](uint16_t v) { return motorola ? Be16(v) : Le16(v); };
        auto u32 = [motorola](uint32_t v) {
            return motorola ? Be16(uint16_t(v >> 16)) + Be16(uint16_t(v & 0xFFFF)) : Le32(v);
        };
        auto entry = [&](uint16_t tag, uint16_t type, uint32_t count, const std::string& value) {
            std::string v = value;
            v.resize(4, '\0');
            return u16(tag) + u16(type) + u32(count) + v;
        };
        const std::string make("FOTOCAM\0", 8);
        const std::string model("FC-6000 Mark II\0", 16);
        // Layout: header 8, IFD0 (7 entries) at 8, its values, EXIF IFD, maker note, IFD1,
        // thumbnail.
        const uint32_t ifd0 = 8;
        const uint32_t ifd0Size = 2 + 7 * 12 + 4;
        const uint32_t makeAt = ifd0 + ifd0Size;
        const uint32_t modelAt = makeAt + uint32_t(make.size());
        const uint32_t xAt = modelAt + uint32_t(model.size());
        const uint32_t yAt = xAt + 8;
        const uint32_t exifIfd = yAt + 8;
        const uint32_t exifIfdSize = 2 + 1 * 12 + 4;
        const uint32_t noteAt = exifIfd + exifIfdSize;
        const uint32_t ifd1 = noteAt + uint32_t(makerNoteBytes);
        const uint32_t ifd1Size = 2 + 3 * 12 + 4;
        const uint32_t thumbAt = ifd1 + ifd1Size;
        std::string tiff = motorola ? std::string("MM\0*", 4) : std::string("II*\0", 4);
        tiff += u32(ifd0);
        tiff += u16(7);
        tiff += entry(0x010F, 2, uint32_t(make.size()), u32(makeAt));
        tiff += entry(0x0110, 2, uint32_t(model.size()), u32(modelAt));
        tiff += entry(0x0112, 3, 1, u16(orientation));
        tiff += entry(0x011A, 5, 1, u32(xAt));
        tiff += entry(0x011B, 5, 1, u32(yAt));
        tiff += entry(0x0128, 3, 1, u16(2));
        tiff += entry(0x8769, 4, 1, u32(exifIfd));
        tiff += u32(ifd1);
        tiff += make + model + u32(dpi) + u32(1) + u32(dpi) + u32(1);
        tiff += u16(1) + entry(0x927C, 7, uint32_t(makerNoteBytes), u32(noteAt)) + u32(0);
        for (size_t i = 0; i < makerNoteBytes; ++i) {
            tiff += char((i * 7 + 3) & 0xFF);  // maker notes hold every byte value
        }
        tiff += u16(3);
        tiff += entry(0x0103, 3, 1, u16(6));
        tiff += entry(0x0201, 4, 1, u32(thumbAt));
        tiff += entry(0x0202, 4, 1, u32(uint32_t(thumbnail.size())));
        tiff += u32(0);
        tiff += thumbnail;
        return segment(0xE1, std::string("Exif\0\0", 6) + tiff);
    }

    // A colour profile segment of the given size, as cameras and phones add.
    JpegBuilder& iccProfile(size_t bytes) {
        return segment(0xE2, std::string("ICC_PROFILE\0\x01\x01", 14) + std::string(bytes, 'c'));
    }

    // Quantisation and Huffman tables, which stand between the metadata and the frame.
    JpegBuilder& tables() {
        std::string dqt = std::string(1, '\0') + std::string(64, '\x10');
        std::string dht = std::string(1, '\0') + std::string(16, '\0');
        dht[1] = 1;
        dht += '\0';
        return segment(0xDB, dqt).segment(0xC4, dht);
    }

    // Filler application segments, as cameras write for maker notes and profiles.
    JpegBuilder& padding(size_t bytes) {
        while (bytes > 0) {
            size_t n = bytes < 60000 ? bytes : 60000;
            segment(0xE2, std::string(n, 'p'));
            bytes -= n;
        }
        return *this;
    }

    JpegBuilder& frame(uint16_t width, uint16_t height, int marker = 0xC0) {
        // Eight bits, one component (id 1, no subsampling, table 0).
        std::string body = "\x08" + Be16(height) + Be16(width);
        body += std::string("\x01\x01\x11\x00", 4);
        return segment(marker, body);
    }

    // Where the bytes added so far end in the file (after the start marker).
    size_t size() const { return 2 + body_.size(); }

    std::string bytes() const {
        // The scan header ends the part a header reader needs; EOI follows at once.
        std::string scan = std::string("\x01\x01", 2) + std::string("\0\0\x3f\0", 4);
        return "\xFF\xD8" + body_ + "\xFF\xDA" + Be16(uint16_t(scan.size() + 2)) + scan +
               "\xFF\xD9";
    }

    // The bytes up to the middle of the last segment added so far.
    std::string truncatedInLastSegment() const {
        return "\xFF\xD8" + body_.substr(0, body_.size() - lastSize_ / 2);
    }

    static std::string Be16(uint16_t v) { return {char(v >> 8), char(v & 0xFF)}; }
    static std::string Le16(uint16_t v) { return {char(v & 0xFF), char(v >> 8)}; }
    static std::string Le32(uint32_t v) {
        return Le16(uint16_t(v & 0xFFFF)) + Le16(uint16_t(v >> 16));
    }

    JpegBuilder& segment(int marker, const std::string& body) {
        std::string s = std::string("\xFF") + char(marker) + Be16(uint16_t(body.size() + 2)) + body;
        body_ += s;
        lastSize_ = s.size();
        return *this;
    }

private:
    std::string body_;
    size_t lastSize_ = 0;
};

// A JPEG header of the given pixel size whose JFIF density is dpi dots per inch.
inline std::string JfifPhoto(uint16_t dpi, uint16_t width, uint16_t height) {
    return JpegBuilder().jfif(1, dpi, dpi).frame(width, height).bytes();
}

// A small image written by libvips in the format of the file's extension, with the
// resolution in dots per inch stored when given. Needs libvips started.
inline bool WriteVipsImage(const std::filesystem::path& file, int width, int height,
                           std::optional<double> dpi) {
    VipsImage* black = nullptr;
    if (vips_black(&black, width, height, nullptr) != 0) {
        return false;
    }
    VipsImage* out = nullptr;
    double ppmm = dpi ? *dpi / 25.4 : 1.0;
    int rc = vips_copy(black, &out, "xres", ppmm, "yres", ppmm, nullptr);
    g_object_unref(black);
    if (rc != 0) {
        return false;
    }
    rc = vips_image_write_to_file(out, file.c_str(), nullptr);
    g_object_unref(out);
    return rc == 0;
}

// Writes a width x height image of one colour; the file type follows the name's ending
// (.jpg, .png, .tif, ...). Returns false when libvips cannot write it.
inline bool WriteTestImage(const std::filesystem::path& file, int width, int height,
                           std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    if (!EnsureVipsStarted()) {
        return false;
    }
    std::vector<std::uint8_t> pixels(size_t(width) * height * 3);
    for (size_t i = 0; i < pixels.size(); i += 3) {
        pixels[i] = red;
        pixels[i + 1] = green;
        pixels[i + 2] = blue;
    }
    VipsImage* image = vips_image_new_from_memory(pixels.data(), pixels.size(), width, height, 3,
                                                  VIPS_FORMAT_UCHAR);
    if (image == nullptr) {
        return false;
    }
    // Saving by the name's ending; the saver copies the pixels before the buffer goes away.
    const bool ok = vips_image_write_to_file(image, file.c_str(), nullptr) == 0;
    g_object_unref(image);
    if (!ok) {
        vips_error_clear();
    }
    return ok;
}

// The first half of a file, as a copy cut short leaves it.
inline void TruncateToHalf(const std::filesystem::path& file) {
    std::filesystem::resize_file(file, std::filesystem::file_size(file) / 2);
}

}  // namespace fotodesk::testing
