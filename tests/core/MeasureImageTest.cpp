/*
 * Checks MeasureImage, which finds an image's pixel size and stored resolution and turns them into
 * a print length, width and area. It reads JPEG, PNG and TIFF headers directly and falls back to
 * libvips for what those readers do not take. Test files are built in memory: JpegBuilder for
 * JPEG, Png and PngChunk with their own CRC for PNG, and the Tiff builder for a one-strip grey
 * TIFF. Each kCases entry is written to a temporary file and measured once. Further tests cover
 * truncation at every length, random damage, the number of reads a camera header costs, and files
 * that cannot be opened.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "TempFolder.h"
#include "TestImages.h"
#include "area/HeaderFile.h"
#include "area/JpegHeaderWalk.h"
#include "area/MeasureImage.h"
#include "common/VipsStartup.h"

using fotodesk::IsJpegCandidate;
using fotodesk::MeasureImage;
using fotodesk::Measurement;
using fotodesk::testing::JpegBuilder;
using fotodesk::testing::TempFolder;
using fotodesk::testing::WriteBytes;

namespace {

constexpr double kFailed = -1;  // expected length when the measurement must fail

// Computes the CRC-32 that PNG chunks carry, bit by bit with the reflected polynomial 0xEDB88320.
// 0u - (crc & 1) is all ones when the low bit is set and zero otherwise, so the polynomial is
// XORed in only then.
uint32_t Crc32(const std::string& bytes) {
    uint32_t crc = 0xFFFFFFFF;
    for (unsigned char b : bytes) {
        crc ^= b;
        for (int k = 0; k < 8; ++k) {
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
        }
    }
    return ~crc;
}

// Writes a big-endian 32-bit value as two big-endian 16-bit halves.
std::string Be32(uint32_t v) {
    return JpegBuilder::Be16(uint16_t(v >> 16)) + JpegBuilder::Be16(uint16_t(v & 0xFFFF));
}

// Lays out a chunk as the data's length, the type, the data, then a CRC over the type and data
// only.
std::string PngChunk(const std::string& type, const std::string& data) {
    return Be32(uint32_t(data.size())) + type + data + Be32(Crc32(type + data));
}

// A PNG of a header chunk, the given chunks and a token data chunk. Colour type 0 is grey,
// 3 is a palette image.
std::string Png(uint32_t width, uint32_t height, const std::string& chunks = "",
                char colourType = 0) {
    // IHDR holds width, height, bit depth 8, the colour type, and three zero bytes for
    // compression, filter and interlace.
    std::string ihdr = Be32(width) + Be32(height) + "\x08" + colourType + std::string(3, '\0');
    // A stored deflate block of one byte: data enough for a header reader, never decoded.
    std::string idat("\x78\x01\x01\x01\x00\xfe\xff\x00\x00\x01\x00\x01", 12);
    return std::string("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", ihdr) + chunks +
           PngChunk("IDAT", idat) + PngChunk("IEND", "");
}

// pHYs holds pixels per unit for each axis plus a unit byte; unit 1 is the metre, and unit 0 gives
// only the aspect ratio.
std::string Phys(uint32_t x, uint32_t y, char unit) {
    return PngChunk("pHYs", Be32(x) + Be32(y) + unit);
}

// A classic TIFF of one 8-bit grey strip, with the header first, then the pixels, then its
// one directory (as most writers lay it out), then the resolution values.
class Tiff {
public:
    // Each setter returns *this through the comma operator, so calls can be chained.
    Tiff& bigEndian() { return bigEndian_ = true, *this; }
    Tiff& size(uint32_t w, uint32_t h) { return width_ = w, height_ = h, *this; }
    Tiff& resolution(uint32_t numerator, uint32_t denominator) {
        return resolution_ = std::pair{numerator, denominator}, *this;
    }
    Tiff& unit(uint16_t unit) { return unit_ = unit, *this; }
    Tiff& withoutStrips() { return withStrips_ = false, *this; }
    Tiff& directoryAt(uint32_t offset) { return directoryAt_ = offset, *this; }

    // With the default 30 by 20 pixels, the 8-byte header is followed by 600 pixel bytes, the
    // directory at 608, and the values at 608 + 2 + 12 * 12 + 4 = 758. With all three optional
    // entries written, the directory ends exactly at 758.
    std::string bytes() const {
        auto u16 = [this](uint16_t v) {
            return bigEndian_ ? JpegBuilder::Be16(v) : JpegBuilder::Le16(v);
        };
        auto u32 = [this](uint32_t v) { return bigEndian_ ? Be32(v) : JpegBuilder::Le32(v); };
        struct Entry {
            uint16_t tag, type;
            uint32_t value;
        };
        const uint32_t pixels = width_ * height_;
        // The tags are in ascending order: width, height, bits per sample, compression 1 and
        // photometric 1. The strip offset of 8 points just past the header, where the pixels
        // start.
        std::vector<Entry> entries = {
            {256, 4, width_}, {257, 3, height_}, {258, 3, 8}, {259, 3, 1}, {262, 3, 1}};
        if (withStrips_) {
            entries.push_back({273, 4, 8});
        }
        entries.push_back({277, 3, 1});
        entries.push_back({278, 4, height_});
        entries.push_back({279, 4, pixels});
        const uint32_t directory = 8 + pixels;
        // Room for the three resolution entries, whether or not they are written.
        const uint32_t values = directory + 2 + uint32_t(entries.size() + 3) * 12 + 4;
        if (resolution_) {
            // X and Y resolution are RATIONAL (type 5) values, too big for the entry, so the
            // entries point at values and values + 8.
            entries.push_back({282, 5, values});
            entries.push_back({283, 5, values + 8});
        }
        if (unit_) {
            entries.push_back({296, 3, *unit_});
        }
        // "MM" or "II" followed by 42 picks the byte order. A nonzero directoryAt_ makes the
        // header point elsewhere while the directory is still written at its own place.
        std::string out = (bigEndian_ ? std::string("MM\0*", 4) : std::string("II*\0", 4)) +
                          u32(directoryAt_ ? directoryAt_ : directory) +
                          std::string(pixels, '\x80');
        out += u16(uint16_t(entries.size()));
        for (const Entry& e : entries) {
            out += u16(e.tag) + u16(e.type) + u32(1);
            // A SHORT fills the first two bytes of the four-byte value field, padded with zero.
            out += e.type == 3 ? u16(uint16_t(e.value)) + u16(0) : u32(e.value);
        }
        // A next-directory offset of 0 ends the chain after this single directory.
        out += u32(0);
        // Pads up to the values offset whether or not resolution values follow.
        out.resize(values, '\0');
        if (resolution_) {
            // Both axes get the same rational.
            for (int axis = 0; axis < 2; ++axis) {
                out += u32(resolution_->first) + u32(resolution_->second);
            }
        }
        return out;
    }

private:
    bool bigEndian_ = false;
    uint32_t width_ = 30;
    uint32_t height_ = 20;
    std::optional<std::pair<uint32_t, uint32_t>> resolution_;  // numerator, denominator
    std::optional<uint16_t> unit_;
    bool withStrips_ = true;
    uint32_t directoryAt_ = 0;  // 0: where it belongs
};

// One row of expectations: a test name, a file name whose extension steers the reader, the bytes
// to write, and the expected size in centimetres. widthCm is ignored when lengthCm is kFailed.
struct Case {
    const char* name;
    const char* fileName;
    std::function<std::string()> bytes;  // empty function: the file is made by libvips
    double lengthCm;                     // kFailed when ok must be false
    double widthCm;
};

// Builds a JPEG with the given JFIF density unit and values, and a 3000 by 2000 frame unless told
// otherwise.
JpegBuilder Jfif(int unit, uint16_t x, uint16_t y, uint16_t w = 3000, uint16_t h = 2000) {
    return JpegBuilder().jfif(unit, x, y).frame(w, h);
}

// Expected sizes are pixels / dpi * 2.54 or pixels / pixels-per-cm, with 96 dpi when no resolution
// counts. For example, 3000 pixels at 300 dpi give 25.4 cm, and 960 pixels with no resolution give
// 960 / 96 * 2.54 = 25.4 cm. TIFF 1501/10 means 150.1 dpi, 254/10 means 25.4 dpi so 960 pixels
// give 96 cm, and PNG 11811 per metre gives 3000 / 11811 * 100 cm.
const Case kCases[] = {
    {"jfif_dpi_300", "a.jpg", [] { return Jfif(1, 300, 300).bytes(); }, 25.4, 2000 / 300.0 * 2.54},
    {"jfif_per_cm_118", "b.jpg", [] { return Jfif(2, 118, 118, 1181, 1772).bytes(); }, 1181 / 118.0,
     1772 / 118.0},
    {"jfif_unit_0_is_dpi", "c.jpg", [] { return Jfif(0, 72, 72).bytes(); }, 3000 / 72.0 * 2.54,
     2000 / 72.0 * 2.54},
    {"jfif_unit_7_is_per_cm", "d.jpg", [] { return Jfif(7, 100, 100).bytes(); }, 30.0, 20.0},
    {"mixed_case_extension", "e.JPeG", [] { return Jfif(2, 100, 50).bytes(); }, 30.0, 40.0},
    {"extension_containing_jpg", "f.jpgx", [] { return Jfif(2, 100, 100).bytes(); }, 30.0, 20.0},
    // Densities of 1 or 0, and no JFIF at all, go to libvips, which finds no resolution.
    {"density_1_aspect_only", "g.jpg", [] { return Jfif(0, 1, 1).bytes(); }, 3000 / 96.0 * 2.54,
     2000 / 96.0 * 2.54},
    {"density_0", "h.jpg", [] { return Jfif(1, 0, 0).bytes(); }, 3000 / 96.0 * 2.54,
     2000 / 96.0 * 2.54},
    {"density_300_by_1_both_axes_default", "i.jpg", [] { return Jfif(1, 300, 1).bytes(); },
     3000 / 96.0 * 2.54, 2000 / 96.0 * 2.54},
    {"no_jfif_no_exif", "j.jpg", [] { return JpegBuilder().frame(960, 480).bytes(); }, 25.4, 12.7},
    {"exif_only_200_dpi", "k.jpg",
     [] { return JpegBuilder().exifResolution(200).frame(2000, 1000).bytes(); }, 25.4, 12.7},
    {"exif_per_cm", "k2.jpg",
     [] { return JpegBuilder().exifResolution(100, 3).frame(1000, 500).bytes(); }, 10.0, 5.0},
    {"exif_aspect_only_unit_is_no_resolution", "k3.jpg",
     [] { return JpegBuilder().exifResolution(300, 1).frame(960, 480).bytes(); }, 25.4, 12.7},
    {"jfif_1_with_exif_150_dpi", "l.jpg",
     [] { return JpegBuilder().jfif(0, 1, 1).exifResolution(150).frame(1500, 300).bytes(); }, 25.4,
     300 / 150.0 * 2.54},
    {"long_header_beyond_first_read", "m.jpg",
     [] { return JpegBuilder().jfif(1, 100, 100).padding(700000).frame(1000, 500).bytes(); }, 25.4,
     12.7},
    {"exif_ten_per_cm_is_25_4_dpi", "k4.jpg",
     [] { return JpegBuilder().jfif(0, 1, 1).exifResolution(10, 3).frame(960, 480).bytes(); }, 96.0,
     48.0},
    {"metadata_beyond_16_mib", "m2.jpg",
     [] { return JpegBuilder().jfif(1, 100, 100).padding(17 << 20).frame(1000, 500).bytes(); },
     25.4, 12.7},
    // Files as cameras and phones write them: EXIF with maker notes and a thumbnail, a colour
    // profile and the tables before the frame header.
    {"camera_300_dpi_in_exif", "IMG_0001.JPG",
     [] {
         return JpegBuilder()
             .cameraExif(300, 6, 40000)
             .iccProfile(3000)
             .tables()
             .frame(6000, 4000)
             .bytes();
     },
     50.8, 4000 / 300.0 * 2.54},
    {"phone_big_endian_exif_after_jfif", "DSC_0002.jpg",
     [] {
         // Big-endian EXIF at 72 dpi follows an aspect-only JFIF, with a progressive (0xC2) frame:
         // 4000 / 72 * 2.54 cm.
         return JpegBuilder()
             .jfif(0, 1, 1)
             .cameraExif(72, 1, 60000, std::string(5000, 't'), true)
             .tables()
             .frame(4000, 3000, 0xC2)
             .bytes();
     },
     4000 / 72.0 * 2.54, 3000 / 72.0 * 2.54},
    {"camera_jfif_density_wins_over_exif", "IMG_0003.jpg",
     [] {
         // The JFIF density of 200 dpi is taken over EXIF's 72: 2000 / 200 * 2.54 = 25.4 cm.
         return JpegBuilder().jfif(1, 200, 200).cameraExif(72, 1, 1000).frame(2000, 1000).bytes();
     },
     25.4, 12.7},
    {"fill_bytes_and_stray_bytes_between_segments", "g2.jpg",
     [] {
         std::string bytes = Jfif(1, 300, 300).bytes();
         // After the JFIF segment (2 + 18 bytes): zero bytes, then extra 0xFF fill.
         return bytes.substr(0, 20) + std::string("\0\0\xFF\xFF", 4) + bytes.substr(20);
     },
     25.4, 2000 / 300.0 * 2.54},
    {"lossless_frame_is_not_read", "g3.jpg",
     [] { return JpegBuilder().jfif(1, 300, 300).frame(3000, 2000, 0xC3).bytes(); }, kFailed, 0},
    {"second_start_marker", "g4.jpg", [] { return "\xFF\xD8" + Jfif(1, 300, 300).bytes(); },
     kFailed, 0},
    {"restart_interval_of_wrong_length", "g5.jpg",
     [] { return JpegBuilder().jfif(1, 300, 300).segment(0xDD, "\0\0\0").frame(30, 20).bytes(); },
     kFailed, 0},
    {"twelve_bit_frame", "g6.jpg",
     [] {
         // Offset 2 + 18 + 4 skips the start marker, the JFIF segment, and the frame marker with
         // its length field.
         std::string bytes = Jfif(1, 300, 300).bytes();
         bytes[2 + 18 + 4] = 12;  // the frame's precision byte
         return bytes;
     },
     kFailed, 0},
    {"absurd_dimensions", "n.jpg", [] { return Jfif(1, 300, 300, 65535, 65535).bytes(); }, kFailed,
     0},
    {"truncated_after_soi", "o.jpg", [] { return std::string("\xFF\xD8", 2); }, kFailed, 0},
    {"truncated_inside_app0", "p.jpg",
     [] { return JpegBuilder().jfif(1, 300, 300).truncatedInLastSegment(); }, kFailed, 0},
    {"truncated_inside_exif", "q.jpg",
     [] { return JpegBuilder().exifResolution(300).truncatedInLastSegment(); }, kFailed, 0},
    {"truncated_inside_sof", "r.jpg", [] { return Jfif(1, 300, 300).truncatedInLastSegment(); },
     kFailed, 0},
    {"header_without_scan", "s.jpg",
     [] { return "\xFF\xD8" + Jfif(1, 300, 300).truncatedInLastSegment().substr(2) + "\xFF\xD9"; },
     kFailed, 0},
    {"empty_jpg", "t.jpg", [] { return std::string(); }, kFailed, 0},
    {"empty_png", "u.png", [] { return std::string(); }, kFailed, 0},
    {"text_renamed_jpg", "v.jpg", [] { return std::string("not a picture\r\n"); }, kFailed, 0},
    {"text_renamed_png", "w.png", [] { return std::string("not a picture\r\n"); }, kFailed, 0},
    {"spreadsheet_is_not_a_print", "x.csv", [] { return std::string("1,2\n3,4\n"); }, kFailed, 0},
    {"png_header_65535_square", "y.png", [] { return Png(65535, 65535); }, 65535 / 96.0 * 2.54,
     65535 / 96.0 * 2.54},
    {"png_zero_width", "z.png", [] { return Png(0, 10); }, kFailed, 0},
    // PNG and TIFF headers are read directly; what the readers do not take goes to libvips.
    {"png_300_dpi_as_pixels_per_metre", "p1.png",
     [] { return Png(3000, 2000, Phys(11811, 11811, 1)); }, 3000 / 11811.0 * 100,
     2000 / 11811.0 * 100},
    {"png_resolution_after_other_chunks", "p2.png",
     [] { return Png(100, 50, PngChunk("tEXt", std::string(5000, 'x')) + Phys(2000, 4000, 1)); },
     5.0, 1.25},
    {"png_aspect_ratio_only_is_no_resolution", "p3.png",
     [] { return Png(960, 480, Phys(150, 150, 0)); }, 25.4, 12.7},
    {"png_zero_resolution", "p4.png", [] { return Png(960, 480, Phys(0, 0, 1)); }, 25.4, 12.7},
    // A stored resolution counts whatever its value, libvips' defaults included.
    {"png_1000_pixels_per_metre", "p5.png", [] { return Png(960, 480, Phys(1000, 1000, 1)); }, 96.0,
     48.0},
    {"png_2834_pixels_per_metre", "p6.png", [] { return Png(960, 480, Phys(2834, 2834, 1)); },
     960 / 2834.0 * 100, 480 / 2834.0 * 100},
    {"png_damaged_resolution_is_ignored", "p7.png",
     [] {
         std::string chunk = Phys(11811, 11811, 1);
         // With one bit of the pHYs CRC flipped, the chunk is not used and 96 dpi applies: 960 /
         // 96 * 2.54 = 25.4 cm.
         chunk.back() ^= 1;
         return Png(960, 480, chunk);
     },
     25.4, 12.7},
    {"png_first_sound_resolution_counts", "p7b.png",
     [] {
         std::string damaged = Phys(1000, 1000, 1);
         damaged.back() ^= 1;
         // The damaged first pHYs is passed over, and the next, 2000 by 4000 per metre, decides:
         // 100 / 2000 * 100 = 5 cm and 50 / 4000 * 100 = 1.25 cm. The third pHYs plays no part.
         return Png(100, 50, damaged + Phys(2000, 4000, 1) + Phys(11811, 11811, 1));
     },
     5.0, 1.25},
    {"png_damaged_header_chunk", "p8.png",
     [] {
         // Byte 29 follows the 8-byte signature and IHDR's 4 length, 4 type and 13 data bytes, so
         // it is the first byte of IHDR's CRC.
         std::string png = Png(960, 480);
         png[29] ^= 1;  // a byte of the header chunk's CRC
         return png;
     },
     kFailed, 0},
    {"png_ends_before_data", "p9.png", [] { return Png(960, 480).substr(0, 33); }, kFailed, 0},
    {"png_chunk_longer_than_file", "pa.png",
     [] { return Png(960, 480).substr(0, 33) + Be32(0x7FFFFFF0) + "tEXt" + "short"; }, kFailed, 0},
    {"png_palette_image_without_palette", "pb.png", [] { return Png(960, 480, "", 3); }, kFailed,
     0},
    {"tiff_300_dpi_directory_after_pixels", "t1.tif",
     [] { return Tiff().resolution(300, 1).unit(2).bytes(); }, 30 / 300.0 * 2.54,
     20 / 300.0 * 2.54},
    {"tiff_big_endian_per_cm", "t2.tiff",
     [] { return Tiff().bigEndian().size(1181, 1772).resolution(118, 1).unit(3).bytes(); },
     1181 / 118.0, 1772 / 118.0},
    {"tiff_unit_missing_means_inch", "t3.tif", [] { return Tiff().resolution(1501, 10).bytes(); },
     30 / 150.1 * 2.54, 20 / 150.1 * 2.54},
    {"tiff_no_resolution", "t4.tif", [] { return Tiff().size(960, 480).bytes(); }, 25.4, 12.7},
    {"tiff_no_unit_is_aspect_only", "t5.tif",
     [] { return Tiff().size(960, 480).resolution(300, 1).unit(1).bytes(); }, 25.4, 12.7},
    {"tiff_zero_denominator", "t6.tif",
     [] { return Tiff().size(960, 480).resolution(300, 0).unit(2).bytes(); }, 25.4, 12.7},
    {"tiff_ten_per_cm", "t7.tif",
     [] { return Tiff().size(960, 480).resolution(10, 1).unit(3).bytes(); }, 96.0, 48.0},
    {"tiff_25_4_dpi", "t7b.tif",
     [] { return Tiff().size(960, 480).resolution(254, 10).unit(2).bytes(); }, 96.0, 48.0},
    {"tiff_directory_beyond_the_end", "t8.tif",
     [] { return Tiff().directoryAt(0x7FFFFFF0).bytes(); }, kFailed, 0},
    {"tiff_truncated_inside_directory", "t9.tif",
     [] { return Tiff().size(960, 480).bytes().substr(0, 8 + 960 * 480 + 40); }, kFailed, 0},
    {"tiff_without_image_data", "ta.tif", [] { return Tiff().withoutStrips().bytes(); }, kFailed,
     0},
    {"tiff_header_only", "tb.tif", [] { return std::string("II*\0", 4); }, kFailed, 0},
};

// SetUpTestSuite starts libvips once for every case and fails the suite if it cannot.
class MeasureImageTest : public ::testing::TestWithParam<Case> {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(fotodesk::EnsureVipsStarted()); }
    TempFolder folder_;
};

// Length and width must match within 1e-9 cm, and the area is their product turned from square
// centimetres into square metres (times 0.0001). A kFailed case only needs ok to be false.
void ExpectMeasured(const Measurement& m, double length, double width) {
    if (length == kFailed) {
        EXPECT_FALSE(m.ok);
        return;
    }
    ASSERT_TRUE(m.ok);
    EXPECT_NEAR(m.size.lengthCm, length, 1e-9);
    EXPECT_NEAR(m.size.widthCm, width, 1e-9);
    EXPECT_NEAR(m.size.areaM2, length * width * 0.0001, 1e-12);
}

TEST_P(MeasureImageTest, MeasuresOrFailsCleanly) {
    const Case& c = GetParam();
    std::filesystem::path file = folder_ / c.fileName;
    WriteBytes(file, c.bytes());
    ExpectMeasured(MeasureImage(file), c.lengthCm, c.widthCm);
}

// Names each instance after its case, so a failure shows which file broke.
INSTANTIATE_TEST_SUITE_P(Files, MeasureImageTest, ::testing::ValuesIn(kCases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// Separate x and y densities of 118 and 120 per cm are kept as stored, along with their unit and
// the frame's pixel size.
TEST(MeasureImage, KeepsTheFieldsOfTheJfifPath) {
    TempFolder folder;
    WriteBytes(folder / "a.jpg", Jfif(2, 118, 120, 1181, 1772).bytes());
    Measurement m = MeasureImage(folder / "a.jpg");
    ASSERT_TRUE(m.ok);
    EXPECT_EQ(m.size.pixelWidth, 1181u);
    EXPECT_EQ(m.size.pixelHeight, 1772u);
    EXPECT_EQ(m.size.xResolution, 118);
    EXPECT_EQ(m.size.yResolution, 120);
    EXPECT_EQ(m.size.resolutionUnit, fotodesk::ImageSize::ResolutionUnit::kPerCentimetre);
}

TEST(MeasureImage, ImagesWrittenByLibvips) {
    ASSERT_TRUE(fotodesk::EnsureVipsStarted());
    TempFolder folder;
    struct {
        const char* name;
        std::optional<double> dpi;
        double expectedDpi;
    } files[] = {// libvips stores its default of one pixel per millimetre in an image that has
                 // no resolution: the file then stores 25.4 dpi and is measured with it.
                 {"a.png", 300, 300},
                 {"b.tif", 150, 150},
                 {"c.png", std::nullopt, 25.4},
                 {"d.tif", std::nullopt, 25.4}};
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        // The images are 600 by 300 pixels, so the expected length is 600 / dpi * 2.54: 5.08 cm at
        // 300 dpi and 60 cm at 25.4 dpi.
        ASSERT_TRUE(fotodesk::testing::WriteVipsImage(folder / f.name, 600, 300, f.dpi));
        Measurement m = MeasureImage(folder / f.name);
        ASSERT_TRUE(m.ok);
        // PNG stores whole pixels per metre, so 300 dpi comes back as 299.9994.
        EXPECT_NEAR(m.size.xResolution, f.expectedDpi, 0.001);
        EXPECT_NEAR(m.size.lengthCm, 600 / f.expectedDpi * 2.54, 1e-4);
        EXPECT_NEAR(m.size.widthCm, 300 / f.expectedDpi * 2.54, 1e-4);
    }
}

// A file cut anywhere (a copy broken off, a download not finished) either fails or still
// measures what the whole file does: a header reader never makes up other numbers.
TEST(MeasureImage, EveryTruncationFailsOrMeasuresTheWholeFile) {
    TempFolder folder;
    const std::pair<const char*, std::string> files[] = {
        {"cut.png", Png(960, 480, Phys(11811, 11811, 1))},
        {"cut.tif", Tiff().bigEndian().resolution(300, 1).unit(2).bytes()},
    };
    for (const auto& [name, bytes] : files) {
        WriteBytes(folder / name, bytes);
        const Measurement whole = MeasureImage(folder / name);
        ASSERT_TRUE(whole.ok) << name;
        // Each prefix, from empty to one byte short, overwrites the same file. A successful result
        // is compared with exact equality, since a sound prefix holds the same header fields as
        // the whole file.
        for (size_t length = 0; length < bytes.size(); ++length) {
            WriteBytes(folder / name, bytes.substr(0, length));
            const Measurement cut = MeasureImage(folder / name);
            if (cut.ok) {
                EXPECT_EQ(cut.size.lengthCm, whole.size.lengthCm) << name << " cut at " << length;
                EXPECT_EQ(cut.size.widthCm, whole.size.widthCm) << name << " cut at " << length;
            }
        }
    }
}

// A camera file cut before the end of its frame header fails; cut after it, it
// measures as the whole file does (the scan data is never read).
TEST(MeasureImage, CameraFileCutAtEveryInterestingOffset) {
    TempFolder folder;
    JpegBuilder builder;
    builder.jfif(0, 1, 1).cameraExif(240, 8, 3000, std::string(1500, 't')).iccProfile(1000);
    builder.tables().frame(4000, 3000);
    // size() before bytes() marks where the frame header ends; every cut shorter than that must
    // fail.
    const size_t frameEnd = builder.size();
    const std::string bytes = builder.bytes();
    const std::filesystem::path file = folder / "IMG_1234.JPG";
    // Every offset in the markers, lengths and directories, around every segment boundary
    // and in the tables and frame header; every 61st inside the maker note and profile.
    std::vector<size_t> cuts;
    for (size_t length = 0; length <= bytes.size(); ++length) {
        bool nearMarker = false;
        // A cut is near a marker when one of the six bytes up to it is 0xFF followed by a byte
        // other than 0xFF, the start of a marker rather than fill.
        for (size_t back = 0; back < 6 && back <= length; ++back) {
            nearMarker = nearMarker ||
                         (length - back < bytes.size() && bytes[length - back] == '\xFF' &&
                          length - back + 1 < bytes.size() && bytes[length - back + 1] != '\xFF');
        }
        // The cuts are all of the first 400 bytes, everything from 200 before the frame end
        // onward, the offsets near markers, and every 61st offset elsewhere.
        if (length < 400 || length + 200 > frameEnd || nearMarker || length % 61 == 0) {
            cuts.push_back(length);
        }
    }
    for (size_t length : cuts) {
        WriteBytes(file, bytes.substr(0, length));
        const Measurement cut = MeasureImage(file);
        if (length < frameEnd) {
            EXPECT_FALSE(cut.ok) << "cut at " << length;
        } else {
            ASSERT_TRUE(cut.ok) << "cut at " << length;
            // EXIF's 240 dpi applies because the JFIF density is only 1 by 1: 4000 / 240 * 2.54
            // cm.
            EXPECT_DOUBLE_EQ(cut.size.xResolution, 240) << "cut at " << length;
            EXPECT_DOUBLE_EQ(cut.size.lengthCm, 4000 / 240.0 * 2.54) << "cut at " << length;
        }
    }
}

// Damaged camera headers (any byte of the markers, lengths and EXIF directories changed)
// end in a measurement or a clean failure, never a crash or a hang; what is measured is a
// size the frame header can hold, and the thumbnail found always lies inside the file.
TEST(MeasureImage, DamagedCameraHeadersFailCleanly) {
    TempFolder folder;
    JpegBuilder builder;
    builder.jfif(0, 1, 1).cameraExif(240, 6, 300, std::string(200, 't')).iccProfile(100);
    builder.tables().frame(4000, 3000);
    const std::string whole = builder.bytes();
    const std::filesystem::path file = folder / "IMG_6666.JPG";
    // A fixed-seed linear congruential generator. Each round changes one to three bytes, taking
    // the position from the bits above the lowest eight and the new value from the top eight bits.
    uint32_t random = 12345;
    for (int round = 0; round < 1000; ++round) {
        std::string bytes = whole;
        for (int k = 0; k < 1 + round % 3; ++k) {
            random = random * 1103515245 + 12345;
            bytes[(random >> 8) % bytes.size()] = char(random >> 24);
        }
        WriteBytes(file, bytes);
        const Measurement m = MeasureImage(file);
        if (m.ok) {
            // Whatever the damage, a measured size never exceeds 65500 pixels on either axis.
            EXPECT_LE(m.size.pixelWidth, 65500u) << round;
            EXPECT_LE(m.size.pixelHeight, 65500u) << round;
        }
        fotodesk::HeaderFile header(file);
        fotodesk::JpegHeaderInfo info;
        // With thumbnails requested (third argument true), any thumbnail found must end inside the
        // file, and the orientation read must lie between 1 and 8.
        if (fotodesk::WalkJpegHeader(header, info, true) && info.thumbnailLength > 0) {
            EXPECT_LE(info.thumbnailOffset + info.thumbnailLength, bytes.size()) << round;
            EXPECT_GE(info.orientation, 1) << round;
            EXPECT_LE(info.orientation, 8) << round;
        }
    }
}

// Maker notes, the thumbnail and the colour profile are skipped without being read: the
// header of a camera file costs three small reads whatever the size of its EXIF block.
TEST(MeasureImage, CameraHeaderIsReadInAFewSmallReads) {
    TempFolder folder;
    const std::filesystem::path file = folder / "IMG_0001.JPG";
    // Maker notes from 1000 to 60000 bytes must not change the cost: at most three reads and 12
    // KiB in all.
    for (size_t makerNote : {1000, 20000, 60000}) {
        WriteBytes(file, JpegBuilder()
                             .cameraExif(300, 1, makerNote, std::string(4000, 't'))
                             .iccProfile(3000)
                             .tables()
                             .frame(6000, 4000)
                             .bytes());
        fotodesk::HeaderFile header(file);
        fotodesk::JpegHeaderInfo info;
        ASSERT_TRUE(fotodesk::WalkJpegHeader(header, info));
        EXPECT_EQ(info.width, 6000u);
        EXPECT_EQ(info.exifXDpi, 300);
        EXPECT_LE(header.readCount(), 3) << makerNote;
        EXPECT_LE(header.bytesRead(), 12u * 1024) << makerNote;
    }
}

TEST(MeasureImage, FilesThatCannotBeReadFailWithoutWaiting) {
    TempFolder folder;
    EXPECT_FALSE(MeasureImage(folder / "vanished.jpg").ok);
    EXPECT_FALSE(MeasureImage(folder / "vanished.png").ok);
    // A FIFO would block a plain open until a writer comes; it must fail at once instead.
    ASSERT_EQ(mkfifo((folder / "pipe.jpg").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo((folder / "pipe.png").c_str(), 0600), 0);
    EXPECT_FALSE(MeasureImage(folder / "pipe.jpg").ok);
    EXPECT_FALSE(MeasureImage(folder / "pipe.png").ok);
    // A directory with an image's extension must fail too.
    std::filesystem::create_directory(folder / "folder.jpg");
    EXPECT_FALSE(MeasureImage(folder / "folder.jpg").ok);
    // Root bypasses file permissions, so the locked-file check runs only for other users.
    if (geteuid() != 0) {
        WriteBytes(folder / "locked.jpg", Jfif(1, 300, 300).bytes());
        chmod((folder / "locked.jpg").c_str(), 0);
        EXPECT_FALSE(MeasureImage(folder / "locked.jpg").ok);
    }
}

TEST(MeasureImage, JpegCandidatesByExtension) {
    // Case is ignored, ".jpgx" still counts, and so does a bare ".jpg". Only the final path
    // component's last extension matters, so "dir.jpg/a.tif" and "a.jpg.png" do not count, nor
    // does "jpg" without a dot.
    for (const char* name : {"a.jpg", "a.JPG", "b.jpeg", "c.Jpe", "d.jfif", "e.jpgx", ".jpg"}) {
        EXPECT_TRUE(IsJpegCandidate(name)) << name;
    }
    for (const char* name : {"a.png", "jpg", "a.jpg.png", "dir.jpg/a.tif", "a.jp"}) {
        EXPECT_FALSE(IsJpegCandidate(name)) << name;
    }
}

}  // namespace
