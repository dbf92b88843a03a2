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

    // Filler application segments, as cameras write for maker notes and profiles.
    JpegBuilder& padding(size_t bytes) {
        while (bytes > 0) {
            size_t n = bytes < 60000 ? bytes : 60000;
            segment(0xE2, std::string(n, 'p'));
            bytes -= n;
        }
        return *this;
    }

    JpegBuilder& frame(uint16_t width, uint16_t height) {
        // Eight bits, one component (id 1, no subsampling, table 0).
        std::string body = "\x08" + Be16(height) + Be16(width);
        body += std::string("\x01\x01\x11\x00", 4);
        return segment(0xC0, body);
    }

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

private:
    JpegBuilder& segment(int marker, const std::string& body) {
        std::string s = std::string("\xFF") + char(marker) + Be16(uint16_t(body.size() + 2)) + body;
        body_ += s;
        lastSize_ = s.size();
        return *this;
    }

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
