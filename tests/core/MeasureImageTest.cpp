#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <functional>

#include "TempFolder.h"
#include "TestImages.h"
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

std::string Be32(uint32_t v) {
    return JpegBuilder::Be16(uint16_t(v >> 16)) + JpegBuilder::Be16(uint16_t(v & 0xFFFF));
}

// A PNG of a header chunk and a token data chunk, with no resolution.
std::string PngHeaderOnly(uint32_t width, uint32_t height) {
    auto chunk = [](const std::string& type, const std::string& data) {
        return Be32(uint32_t(data.size())) + type + data + Be32(Crc32(type + data));
    };
    std::string ihdr = Be32(width) + Be32(height) + std::string("\x08\x00\x00\x00\x00", 5);
    // A stored deflate block of one byte: data enough for a header reader, never decoded.
    std::string idat("\x78\x01\x01\x01\x00\xfe\xff\x00\x00\x01\x00\x01", 12);
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) + chunk("IDAT", idat) +
           chunk("IEND", "");
}

struct Case {
    const char* name;
    const char* fileName;
    std::function<std::string()> bytes;  // empty function: the file is made by libvips
    double lengthCm;                     // kFailed when ok must be false
    double widthCm;
};

JpegBuilder Jfif(int unit, uint16_t x, uint16_t y, uint16_t w = 3000, uint16_t h = 2000) {
    return JpegBuilder().jfif(unit, x, y).frame(w, h);
}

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
    {"png_header_65535_square", "y.png", [] { return PngHeaderOnly(65535, 65535); },
     65535 / 96.0 * 2.54, 65535 / 96.0 * 2.54},
    {"png_zero_width", "z.png", [] { return PngHeaderOnly(0, 10); }, kFailed, 0},
};

class MeasureImageTest : public ::testing::TestWithParam<Case> {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(fotodesk::EnsureVipsStarted()); }
    TempFolder folder_;
};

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

INSTANTIATE_TEST_SUITE_P(Files, MeasureImageTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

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
    } files[] = {{"a.png", 300, 300},
                 {"b.tif", 150, 150},
                 {"c.png", std::nullopt, 96},
                 {"d.tif", std::nullopt, 96}};
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        ASSERT_TRUE(fotodesk::testing::WriteVipsImage(folder / f.name, 600, 300, f.dpi));
        Measurement m = MeasureImage(folder / f.name);
        ASSERT_TRUE(m.ok);
        // PNG stores whole pixels per metre, so 300 dpi comes back as 299.9994.
        EXPECT_NEAR(m.size.xResolution, f.expectedDpi, 0.001);
        EXPECT_NEAR(m.size.lengthCm, 600 / f.expectedDpi * 2.54, 1e-4);
        EXPECT_NEAR(m.size.widthCm, 300 / f.expectedDpi * 2.54, 1e-4);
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
    std::filesystem::create_directory(folder / "folder.jpg");
    EXPECT_FALSE(MeasureImage(folder / "folder.jpg").ok);
    if (geteuid() != 0) {
        WriteBytes(folder / "locked.jpg", Jfif(1, 300, 300).bytes());
        chmod((folder / "locked.jpg").c_str(), 0);
        EXPECT_FALSE(MeasureImage(folder / "locked.jpg").ok);
    }
}

TEST(MeasureImage, JpegCandidatesByExtension) {
    for (const char* name : {"a.jpg", "a.JPG", "b.jpeg", "c.Jpe", "d.jfif", "e.jpgx", ".jpg"}) {
        EXPECT_TRUE(IsJpegCandidate(name)) << name;
    }
    for (const char* name : {"a.png", "jpg", "a.jpg.png", "dir.jpg/a.tif", "a.jp"}) {
        EXPECT_FALSE(IsJpegCandidate(name)) << name;
    }
}

}  // namespace
