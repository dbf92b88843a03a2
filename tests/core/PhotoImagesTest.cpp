/*
 * Covers thumbnail geometry, image name filtering, folder listing, decoding and the background
 * thumbnail worker. Pure geometry functions are checked against fixed rectangles for a 100 by 90
 * cell and a preview canvas. PhotoFolder lists images and subfolders from real temporary folders.
 * PhotoDecoder is fed generated images and damaged files, and builds its output from the same cell
 * geometry. ThumbnailWorker takes a list of paths and a callback given each index and an optional
 * picture, and its run is checked for order, stopping and files vanishing mid-run.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vips/vips.h>

#include <array>
#include <atomic>
#include <cstring>
#include <mutex>
#include <set>
#include <tuple>

#include "AsOperator.h"
#include "TempFolder.h"
#include "TestImages.h"
#include "common/VipsStartup.h"
#include "photo/ImageTypes.h"
#include "photo/PhotoDecoder.h"
#include "photo/PhotoFolder.h"
#include "photo/ThumbnailGeometry.h"
#include "photo/ThumbnailWorker.h"

using namespace fotodesk;
using fotodesk::testing::TempFolder;

namespace {

// One image size and the rectangle it must occupy inside the 100 by 90 thumbnail cell; an empty
// rect means nothing is drawn.
struct GeometryCase {
    int width, height;
    PixelRect rect;
};

class ThumbnailRectTest : public ::testing::TestWithParam<GeometryCase> {};

TEST_P(ThumbnailRectTest, PlacesTheImageInTheCell) {
    const GeometryCase& c = GetParam();
    EXPECT_EQ(ThumbnailRect(c.width, c.height), c.rect);
}

// Sizes are cut down, not rounded: 3000 by 4000 scales to 67.5 wide, giving 67 with left offset
// (100 - 67) / 2 = 16. A 10000 by 1 line keeps a height of 1 at offset 44, and a zero side gives
// an empty rect.
INSTANTIATE_TEST_SUITE_P(
    Cases, ThumbnailRectTest,
    ::testing::Values(GeometryCase{400, 400, {5, 0, 90, 90}},     // square: full height
                      GeometryCase{400, 200, {0, 20, 100, 50}},   // landscape: full width
                      GeometryCase{1000, 900, {0, 0, 100, 90}},   // exactly the cell's ratio
                      GeometryCase{1000, 901, {0, 0, 99, 90}},    // a hair taller
                      GeometryCase{3000, 4000, {16, 0, 67, 90}},  // portrait camera photo
                      GeometryCase{4000, 3000, {0, 7, 100, 75}},  // landscape camera photo
                      GeometryCase{10000, 1, {0, 44, 100, 1}},    // a line stays visible
                      GeometryCase{1, 10000, {49, 0, 1, 90}}, GeometryCase{0, 100, {}},
                      GeometryCase{100, 0, {}}));

TEST(PreviewCanvasRectTest, FitsAndCentres) {
    // Unlike decodeToFit, this rectangle scales small pictures up: a 400 by 400 image fills 600 by
    // 600 in an 800 by 600 canvas, centred at x 100.
    EXPECT_EQ(PreviewCanvasRect(800, 600, 400, 400), (PixelRect{100, 0, 600, 600}));
    EXPECT_EQ(PreviewCanvasRect(800, 600, 400, 200), (PixelRect{0, 100, 800, 400}));
    EXPECT_EQ(PreviewCanvasRect(800, 600, 4000, 3000), (PixelRect{0, 0, 800, 600}));
    EXPECT_TRUE(PreviewCanvasRect(0, 600, 400, 400).empty());
    EXPECT_TRUE(PreviewCanvasRect(800, 600, 0, 0).empty());
}

// Matching is by the ending alone and ignores case, so "photojpg" with no dot still counts.
TEST(ImageTypesTest, EndingsWithoutCaseAndWithoutDot) {
    for (const char* name :
         {"a.bmp", "a.GIF", "a.jpg",  "photo.JPEG", "a.png", "a.ico", "a.tif",   "a.TIFF",
          "a.tga", "a.pcx", "a.wbmp", "a.wmf",      "a.emf", "a.j2k", "a.jp2",   "a.j2c",
          "a.jpc", "a.pgx", "a.pnm",  "a.pgm",      "a.ppm", "a.ras", "photojpg"}) {
        EXPECT_TRUE(IsImageFileName(name)) << name;
    }
    // ".jpe" and ".webp" are not in the list, and a name must end with its image ending, so
    // "a.jpg.bak" fails.
    for (const char* name : {"photo.jpe", "a.txt", "a.webp", "jp", "", "a.jpg.bak"}) {
        EXPECT_FALSE(IsImageFileName(name)) << name;
    }
    EXPECT_EQ(ImageFormatOfName("a.wbmp"), ImageFormat::Wbmp);
    EXPECT_EQ(ImageFormatOfName("a.JPEG"), ImageFormat::Jpeg);
}

// A folder named like an image is left out, an empty-content image name is kept because content is
// not read, and sorting ignores case, so "A.tif" comes first.
TEST(PhotoFolderTest, ListsImagesOnlySortedWithoutCase) {
    TempFolder folder;
    for (const char* name :
         {"IMG_0002.JPG", "img_0001.jpg", "notes.txt", "b 'x\" 照片.png", "A.tif", "empty.jpg"}) {
        fotodesk::testing::WriteBytes(folder / name, "x");
    }
    std::filesystem::create_directory(folder / "sub.jpg");
    const PhotoFolder::Listing listing = PhotoFolder::list(folder.path());
    EXPECT_TRUE(listing.readable);
    EXPECT_EQ(listing.names, (std::vector<std::string>{"A.tif", "b 'x\" 照片.png", "empty.jpg",
                                                       "img_0001.jpg", "IMG_0002.JPG"}));

    // A missing folder is reported as unreadable rather than as an empty listing.
    EXPECT_FALSE(PhotoFolder::list(folder / "missing").readable);
}

TEST(PhotoFolderTest, NamesInGbkSortByTheirText) {
    TempFolder folder;
    // 张三 in UTF-8 (GBK D5C5 C8FD), 王五 in GBK bytes (CDF5 CEE5), and a GBK name whose
    // second byte is an ASCII capital (8A41).
    for (const char* name : {"\xE5\xBC\xA0\xE4\xB8\x89.jpg", "\xCD\xF5\xCE\xE5.JPG", "b.jpg",
                             "\x8A\x41.jpg", "A.jpg"}) {
        fotodesk::testing::WriteBytes(folder / name, "x");
    }
    // The UTF-8 name sorts by its GBK reading, which places it after the name held in GBK bytes,
    // and the two-byte name sorts after "b" even though its second byte is a capital letter.
    EXPECT_EQ(PhotoFolder::list(folder.path()).names,
              (std::vector<std::string>{"A.jpg", "b.jpg", "\x8A\x41.jpg", "\xCD\xF5\xCE\xE5.JPG",
                                        "\xE5\xBC\xA0\xE4\xB8\x89.jpg"}));
}

TEST(PhotoFolderTest, SubfoldersForTheTreeKeepTheirBytes) {
    TempFolder folder;
    // The hidden folder and the plain file must both be dropped; names are returned as their raw
    // bytes, not converted.
    for (const char* name : {"\xBF\xCD\xBB\xA7", "b", ".hidden", "A"}) {
        std::filesystem::create_directory(folder / name);
    }
    fotodesk::testing::WriteBytes(folder / "a.jpg", "x");
    EXPECT_EQ(PhotoFolder::subfolders(folder.path()),
              (std::vector<std::string>{"A", "b", "\xBF\xCD\xBB\xA7"}));
    EXPECT_TRUE(PhotoFolder::subfolders(folder / "missing").empty());
}

TEST(PhotoFolderTest, UnreadableFolderIsReported) {
    TempFolder folder;
    std::filesystem::create_directory(folder / "locked");
    fotodesk::testing::WriteBytes(folder / "locked" / "a.jpg", "x");
    fotodesk::testing::AsOperator(folder.path(), [&] {
        // Mode 0 makes the folder unlistable; the mode is restored inside the block so the
        // temporary folder can still be removed.
        chmod((folder / "locked").c_str(), 0);
        EXPECT_FALSE(PhotoFolder::list(folder / "locked").readable);
        chmod((folder / "locked").c_str(), 0755);
    });
}

// The colour of a thumbnail's pixel.
std::array<int, 3> At(const RgbImage& image, int x, int y) {
    // Reads the red, green and blue bytes of one thumbnail pixel as ints so arrays compare and
    // print as numbers.
    const std::uint8_t* p = image.pixel(x, y);
    return {p[0], p[1], p[2]};
}

// The 400 by 200 red picture lands at rect {0, 20, 100, 50}: a grey outer frame, white fill above
// and below, and red in the middle.
TEST(PhotoDecoderTest, ThumbnailIsWhiteFramedAndCentred) {
    TempFolder folder;
    ASSERT_TRUE(fotodesk::testing::WriteTestImage(folder / "wide.png", 400, 200, 255, 0, 0));
    const auto thumb = PhotoDecoder::thumbnail(folder / "wide.png");
    ASSERT_TRUE(thumb);
    EXPECT_EQ(thumb->width, 100);
    EXPECT_EQ(thumb->height, 90);
    const std::array<int, 3> grey{192, 192, 192}, white{255, 255, 255}, red{255, 0, 0};
    EXPECT_EQ(At(*thumb, 0, 0), grey);
    EXPECT_EQ(At(*thumb, 99, 89), grey);
    EXPECT_EQ(At(*thumb, 50, 10), white);  // above the picture (top offset 20)
    EXPECT_EQ(At(*thumb, 50, 45), red);
    EXPECT_EQ(At(*thumb, 50, 80), white);
}

// Each bad input must give an empty result from both decoders: a half-length JPEG, an empty file,
// text, an SVG under a .jpg name, a folder, a named pipe and a file that does not exist.
TEST(PhotoDecoderTest, BadFilesGiveNoPicture) {
    TempFolder folder;
    ASSERT_TRUE(fotodesk::testing::WriteTestImage(folder / "cut.jpg", 600, 400, 0, 0, 255));
    fotodesk::testing::TruncateToHalf(folder / "cut.jpg");
    fotodesk::testing::WriteBytes(folder / "zero.jpg", "");
    fotodesk::testing::WriteBytes(folder / "text.jpg", "this is not an image");
    fotodesk::testing::WriteBytes(folder / "vector.jpg",
                                  "<svg xmlns='http://www.w3.org/2000/svg' "
                                  "width='10' height='10'/>");
    std::filesystem::create_directory(folder / "folder.jpg");
    // A FIFO has no data behind it, so decoding must fail rather than produce an image.
    mkfifo((folder / "pipe.jpg").c_str(), 0600);
    for (const char* name :
         {"cut.jpg", "zero.jpg", "text.jpg", "vector.jpg", "folder.jpg", "pipe.jpg", "gone.jpg"}) {
        EXPECT_FALSE(PhotoDecoder::thumbnail(folder / name)) << name;
        EXPECT_FALSE(PhotoDecoder::decodeToFit(folder / name, 800, 600)) << name;
    }
}

// A JPEG of the given size, left half one colour and right half another.
std::string TwoColourJpeg(int width, int height, std::array<std::uint8_t, 3> left,
                          std::array<std::uint8_t, 3> right) {
    // Writes a pixel buffer row by row, three bytes a pixel, then encodes it with libvips.
    EXPECT_TRUE(EnsureVipsStarted());
    std::vector<std::uint8_t> pixels(size_t(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const auto& c = x < width / 2 ? left : right;
            std::memcpy(&pixels[(size_t(y) * width + x) * 3], c.data(), 3);
        }
    }
    // libvips reads straight from the vector's memory, so the vector must outlive the image, which
    // is released before the function returns.
    VipsImage* image = vips_image_new_from_memory(pixels.data(), pixels.size(), width, height, 3,
                                                  VIPS_FORMAT_UCHAR);
    void* buffer = nullptr;
    size_t size = 0;
    // Quality 95 keeps the two colours close to their values, within the tolerance the probes use.
    EXPECT_EQ(vips_jpegsave_buffer(image, &buffer, &size, "Q", 95, nullptr), 0);
    g_object_unref(image);
    std::string bytes(static_cast<const char*>(buffer), size);
    g_free(buffer);
    return bytes;
}

// A camera photo: a red picture whose header carries an EXIF block with the orientation and
// the given thumbnail, inserted right after the start marker (before the EXIF block libvips
// writes, which says orientation 1 and must not count).
std::string CameraPhoto(int width, int height, uint16_t orientation, const std::string& thumb) {
    // The main picture is all red so any probe showing blue or green proves the embedded thumbnail
    // was used.
    const std::string photo = TwoColourJpeg(width, height, {255, 0, 0}, {255, 0, 0});
    std::string exif = fotodesk::testing::JpegBuilder()
                           .cameraExif(300, orientation, 5000, thumb)
                           .frame(1, 1)
                           .bytes();
    // The builder's EXIF segment, without its start marker and everything after the segment.
    const size_t length = (size_t(uint8_t(exif[4])) << 8 | uint8_t(exif[5])) + 2;
    // The length field counts itself but not the two-byte marker, hence the + 2; a field of 256
    // copies 258 bytes from offset 2. The photo's own start marker is dropped so the result has
    // exactly one.
    return photo.substr(0, 2) + exif.substr(2, length) + photo.substr(2);
}

// Camera photos are shown with the thumbnail their header carries (blue and green here,
// where the photo is red), turned by the photo's orientation; a thumbnail that is damaged,
// too small or of another shape is passed over and the photo decoded.
TEST(PhotoDecoderTest, CameraPhotosShowTheirEmbeddedThumbnail) {
    TempFolder folder;
    const std::array<int, 3> blue{0, 0, 255}, green{0, 255, 0}, red{255, 0, 0};
    // A 160 by 120 thumbnail, blue left and green right, so each orientation moves the two colours
    // to known places.
    const std::string thumb = TwoColourJpeg(160, 120, {0, 0, 255}, {0, 255, 0});
    std::string damaged = thumb;
    // Overwriting the second half with 0xFF bytes leaves a header that looks valid but data that
    // will not decode.
    for (size_t i = damaged.size() / 2; i < damaged.size(); ++i) {
        damaged[i] = '\xFF';
    }
    // The last four cases must fall back to decoding the red photo: damaged data, a half-length
    // thumbnail, one too small at 80 by 60, and a photo of another shape than its 4:3 thumbnail.
    struct {
        const char* name;
        int width, height;
        uint16_t orientation;
        std::string thumbnail;
        // Where the two probes sit in the cell and what they show.
        int x1, y1;
        std::array<int, 3> colour1;
        int x2, y2;
        std::array<int, 3> colour2;
    } cases[] = {
        // Upright: 100 x 75 at top 7, blue left, green right.
        {"upright.jpg", 800, 600, 1, thumb, 20, 45, blue, 80, 45, green},
        // Turned a quarter clockwise: 68 x 90 (portrait), blue on top, green below.
        {"turned.jpg", 800, 600, 6, thumb, 50, 20, blue, 50, 70, green},
        // Half a turn: green left, blue right; a quarter anticlockwise: green on top.
        {"upside-down.jpg", 800, 600, 3, thumb, 20, 45, green, 80, 45, blue},
        {"anticlockwise.jpg", 800, 600, 8, thumb, 50, 20, green, 50, 70, blue},
        // Mirrored: green left; transposed (mirrored, then a quarter clockwise): blue on top.
        {"mirrored.jpg", 800, 600, 2, thumb, 20, 45, green, 80, 45, blue},
        {"transposed.jpg", 800, 600, 5, thumb, 50, 20, blue, 50, 70, green},
        {"damaged.jpg", 800, 600, 1, damaged, 20, 45, red, 80, 45, red},
        {"cut.jpg", 800, 600, 1, thumb.substr(0, thumb.size() / 2), 20, 45, red, 80, 45, red},
        {"small.jpg", 800, 600, 1, TwoColourJpeg(80, 60, {0, 0, 255}, {0, 0, 255}), 20, 45, red, 80,
         45, red},
        {"letterboxed.jpg", 900, 400, 1, thumb, 20, 45, red, 80, 45, red},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case writes its own file, so a fallback can't be satisfied by another case's
        // picture.
        fotodesk::testing::WriteBytes(folder / c.name,
                                      CameraPhoto(c.width, c.height, c.orientation, c.thumbnail));
        const auto cell = PhotoDecoder::thumbnail(folder / c.name);
        ASSERT_TRUE(cell);
        for (const auto& [x, y, colour] :
             {std::tuple{c.x1, c.y1, c.colour1}, std::tuple{c.x2, c.y2, c.colour2}}) {
            const auto got = At(*cell, x, y);
            for (int k = 0; k < 3; ++k) {
                // The tolerance of 40 absorbs JPEG colour loss while still telling red, green and
                // blue apart.
                EXPECT_NEAR(got[size_t(k)], colour[size_t(k)], 40) << x << "," << y;
            }
        }
    }
}

TEST(PhotoDecoderTest, PreviewFitsTheBoxAndIsNeverEnlarged) {
    TempFolder folder;
    ASSERT_TRUE(fotodesk::testing::WriteTestImage(folder / "p.jpg", 1200, 1600, 0, 128, 0));
    // 1600 tall is scaled to 300, so the width becomes 1200 × 300 / 1600 = 225.
    auto fit = PhotoDecoder::decodeToFit(folder / "p.jpg", 300, 300);
    ASSERT_TRUE(fit);
    EXPECT_EQ(fit->height, 300);
    EXPECT_EQ(fit->width, 225);
    // A box larger than the picture returns it at its own size.
    fit = PhotoDecoder::decodeToFit(folder / "p.jpg", 5000, 5000);
    ASSERT_TRUE(fit);
    EXPECT_EQ(fit->width, 1200);
}

TEST(ThumbnailWorkerTest, ReportsEveryFileInOrderAndNoPictureForDamagedOnes) {
    TempFolder folder;
    std::vector<std::filesystem::path> files;
    for (int i = 0; i < 12; ++i) {
        const auto file = folder / ("p" + std::to_string(100 + i) + ".jpg");
        ASSERT_TRUE(
            fotodesk::testing::WriteTestImage(file, 300 + 40 * i, 200, std::uint8_t(i * 20), 0, 0));
        files.push_back(file);
    }
    // File 5 becomes invalid but is still expected in the report, only without a picture.
    fotodesk::testing::WriteBytes(files[5], "broken");
    std::vector<size_t> order;
    std::set<size_t> withPicture;
    ThumbnailWorker worker(
        files,
        [&](size_t index, std::optional<RgbImage> thumb) {
            order.push_back(index);
            if (thumb) {
                withPicture.insert(index);
                // The picture is of this file: its red level tells which one.
                EXPECT_NEAR(thumb->pixel(50, 45)[0], int(index) * 20, 3) << index;
            }
        },
        2);
    std::atomic<bool> stop{false};
    // run returns only after the work ends, so the checks below see every report.
    worker.run(stop);
    std::vector<size_t> expected(files.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        expected[i] = i;
    }
    // Reports must come in index order, 0 through 11.
    EXPECT_EQ(order, expected);
    EXPECT_EQ(withPicture.size(), files.size() - 1);
    EXPECT_FALSE(withPicture.count(5));
}

TEST(ThumbnailWorkerTest, StopEndsTheRunAndNothingIsReportedAfterIt) {
    TempFolder folder;
    std::vector<std::filesystem::path> files;
    for (int i = 0; i < 40; ++i) {
        const auto file = folder / ("p" + std::to_string(i) + ".png");
        ASSERT_TRUE(fotodesk::testing::WriteTestImage(file, 800, 600, 10, 20, 30));
        files.push_back(file);
    }
    std::atomic<bool> stop{false};
    std::mutex mutex;
    size_t reported = 0;
    size_t afterStop = 0;
    // The lock keeps the counters consistent should the callback run on more than one thread.
    ThumbnailWorker worker(files, [&](size_t, std::optional<RgbImage>) {
        std::lock_guard lock(mutex);
        // Checked before the third report sets the flag, so only reports made after stopping are
        // counted.
        if (stop.load()) {
            ++afterStop;
        }
        if (++reported == 3) {
            stop = true;
        }
    });
    worker.run(stop);
    EXPECT_GE(reported, 3u);
    // Fewer reports than files show that the run ended early.
    EXPECT_LT(reported, files.size());
    EXPECT_EQ(afterStop, 0u);
}

TEST(ThumbnailWorkerTest, FolderRemovedWhileWorkingGivesNoPictures) {
    TempFolder folder;
    std::filesystem::create_directory(folder / "shoot");
    std::vector<std::filesystem::path> files;
    for (int i = 0; i < 6; ++i) {
        const auto file = folder / "shoot" / ("p" + std::to_string(i) + ".jpg");
        ASSERT_TRUE(fotodesk::testing::WriteTestImage(file, 200, 200, 1, 2, 3));
        files.push_back(file);
    }
    size_t pictures = 0;
    size_t reported = 0;
    ThumbnailWorker worker(
        files,
        [&](size_t index, std::optional<RgbImage> thumb) {
            ++reported;
            pictures += thumb ? 1 : 0;
            // Removing the folder during the second report leaves the files after it unreadable.
            if (index == 1) {
                std::filesystem::remove_all(folder / "shoot");
            }
        },
        1);
    std::atomic<bool> stop{false};
    worker.run(stop);
    EXPECT_EQ(reported, files.size());
    // Every file is still reported, with no picture for those gone.
    EXPECT_LE(pictures, 3u);  // the ones decoded before the removal, at most one in flight
}

}  // namespace
