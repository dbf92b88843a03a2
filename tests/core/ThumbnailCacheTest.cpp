/*
 * Tests a thumbnail cache shared with other desktop programs. Photo paths become percent-encoded
 * file URIs, each URI gives an entry name with ".png" inside a "normal" folder, and the cache
 * folder follows XDG_CACHE_HOME or HOME. Through PhotoDecoder::thumbnail an entry is written on
 * the first decode with Thumb:: text keys. It is used while its URI and modification time match
 * the photo, and it is decoded anew and replaced when stale, foreign or damaged. ThumbnailWorker
 * must still deliver every thumbnail when the cache cannot be written. Helpers read and write PNG
 * text keys through libvips and set modification times so entries can be made current or stale on
 * purpose.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>

#include <vips/vips.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "FileBytes.h"
#include "TempFolder.h"
#include "TestImages.h"
#include "common/EventLog.h"
#include "common/VipsStartup.h"
#include "photo/PhotoDecoder.h"
#include "photo/ThumbnailCache.h"
#include "photo/ThumbnailWorker.h"

using namespace fotodesk;
using fotodesk::testing::ReadBytes;
using fotodesk::testing::TempFolder;
using fotodesk::testing::WriteBytes;
using fotodesk::testing::WriteTestImage;

namespace {

// A path as raw bytes and the file URI it must give.
struct UriCase {
    const char* path;
    const char* uri;
};

class ThumbnailUriTest : public ::testing::TestWithParam<UriCase> {};

// Each byte outside the kept set is percent-encoded as it is, without being read as UTF-8. For
// example, space gives %20, '%' gives %25, '#' gives %23 and '?' gives %3F, and "." and ".."
// segments are resolved first.
TEST_P(ThumbnailUriTest, PathBytesArePercentEncoded) {
    EXPECT_EQ(ThumbnailCache::fileUri(GetParam().path), GetParam().uri);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ThumbnailUriTest,
    ::testing::Values(
        UriCase{"/home/jens/photos/me.png", "file:///home/jens/photos/me.png"},
        UriCase{"/srv/客户 照片/a b.jpg",
                "file:///srv/%E5%AE%A2%E6%88%B7%20%E7%85%A7%E7%89%87/a%20b.jpg"},
        // GBK bytes of 王五 as an old Windows share names them: not UTF-8, kept as they are.
        UriCase{"/srv/\xCD\xF5\xCE\xE5/1.jpg", "file:///srv/%CD%F5%CE%E5/1.jpg"},
        UriCase{"/srv/a%b#c?d/./x/../e.jpg", "file:///srv/a%25b%23c%3Fd/e.jpg"}));

// The entry name is a fixed-length hex digest of the URI plus ".png". entryPath turns the photo
// path into a URI and places that name in the "normal" folder.
TEST(ThumbnailCacheTest, EntryIsTheMd5OfTheUri) {
    // The worked example of the thumbnail convention.
    EXPECT_EQ(ThumbnailCache::entryName("file:///home/jens/photos/me.png"),
              "c6ee772d9e49320e97ec29a7eb5b1697.png");
    const ThumbnailCache cache("/c/thumbnails");
    EXPECT_EQ(cache.entryPath("/home/jens/photos/me.png"),
              "/c/thumbnails/normal/c6ee772d9e49320e97ec29a7eb5b1697.png");
}

// An absolute XDG_CACHE_HOME gives <it>/thumbnails. A relative one is ignored in favour of
// HOME/.cache/thumbnails.
TEST(ThumbnailCacheTest, DesktopCacheFollowsXdgCacheHome) {
    const char* saved = std::getenv("XDG_CACHE_HOME");
    const std::optional<std::string> before =
        saved ? std::optional<std::string>(saved) : std::nullopt;
    setenv("XDG_CACHE_HOME", "/x/cache", 1);
    ASSERT_TRUE(ThumbnailCache::desktop());
    EXPECT_EQ(ThumbnailCache::desktop()->folder(), "/x/cache/thumbnails");
    setenv("XDG_CACHE_HOME", "relative", 1);
    setenv("HOME", std::getenv("HOME") ? std::getenv("HOME") : "/root", 1);
    ASSERT_TRUE(ThumbnailCache::desktop());
    EXPECT_EQ(ThumbnailCache::desktop()->folder(),
              std::filesystem::path(std::getenv("HOME")) / ".cache" / "thumbnails");
    // The earlier value is put back, so later tests see the environment they started with.
    if (before) {
        setenv("XDG_CACHE_HOME", before->c_str(), 1);
    } else {
        unsetenv("XDG_CACHE_HOME");
    }
}

// The text keys of a PNG as libvips reads them.
std::map<std::string, std::string> PngKeys(const std::filesystem::path& png, int* width = nullptr,
                                           int* height = nullptr) {
    std::map<std::string, std::string> keys;
    // From the bytes: libvips keeps loads of a file name in its cache.
    const std::string bytes = ReadBytes(png);
    VipsImage* image = nullptr;
    // A buffer that is not a readable PNG gives an empty map, and the libvips error is cleared so
    // it does not show up in later calls.
    if (vips_pngload_buffer(const_cast<char*>(bytes.data()), bytes.size(), &image, nullptr) != 0) {
        vips_error_clear();
        return keys;
    }
    // Width and height are filled together, so a caller passing width must also pass height.
    if (width != nullptr) {
        *width = vips_image_get_width(image);
        *height = vips_image_get_height(image);
    }
    gchar** fields = vips_image_get_fields(image);
    for (gchar** field = fields; *field != nullptr; ++field) {
        std::string name(*field);
        // libvips names PNG text chunks "png-comment-<n>-<key>". The prefix is 12 characters, so
        // the dash after the number is found from 12 on. In "png-comment-3-Thumb::MTime" it sits
        // at 13 and leaves "Thumb::MTime".
        if (name.starts_with("png-comment-")) {
            const size_t dash = name.find('-', 12);
            const char* value = nullptr;
            if (vips_image_get_string(image, *field, &value) == 0) {
                keys[name.substr(dash + 1)] = value;
            }
        }
    }
    g_strfreev(fields);
    g_object_unref(image);
    return keys;
}

// A PNG as another program stores it: a picture of one colour and the given keys.
bool WriteForeignThumbnail(const std::filesystem::path& file, int width, int height,
                           std::array<std::uint8_t, 3> colour,
                           const std::map<std::string, std::string>& keys) {
    // Three bytes per pixel, every pixel the given colour.
    std::vector<std::uint8_t> pixels(size_t(width) * height * 3);
    for (size_t i = 0; i < pixels.size(); i += 3) {
        std::copy(colour.begin(), colour.end(), pixels.begin() + std::ptrdiff_t(i));
    }
    VipsImage* image = vips_image_new_from_memory(pixels.data(), pixels.size(), width, height, 3,
                                                  VIPS_FORMAT_UCHAR);
    int n = 0;
    for (const auto& [key, value] : keys) {
        // Each key gets its own number n, so keys become distinct text chunks that PngKeys maps
        // back to their names.
        vips_image_set_string(image, ("png-comment-" + std::to_string(n++) + "-" + key).c_str(),
                              value.c_str());
    }
    // The "normal" folder may not exist yet when the entry is written before the cache has made
    // it.
    std::filesystem::create_directories(file.parent_path());
    const bool ok = vips_pngsave(image, file.c_str(), nullptr) == 0;
    g_object_unref(image);
    return ok;
}

// Modification time in whole seconds. If stat fails, the zeroed struct gives 0.
std::int64_t MTime(const std::filesystem::path& file) {
    struct stat info {};
    ::stat(file.c_str(), &info);
    return info.st_mtime;
}

// Sets both access and modification time to the same whole second.
void SetMTime(const std::filesystem::path& file, std::int64_t seconds) {
    const struct timeval times[2] = {{time_t(seconds), 0}, {time_t(seconds), 0}};
    ::utimes(file.c_str(), times);
}

std::array<int, 3> At(const RgbImage& image, int x, int y) {
    const std::uint8_t* p = image.pixel(x, y);
    return {p[0], p[1], p[2]};
}

// Whether a pixel shows the colour, within what JPEG coding moves a flat colour.
::testing::AssertionResult Shows(const RgbImage& image, int x, int y, std::array<int, 3> colour) {
    const auto got = At(image, x, y);
    for (size_t k = 0; k < 3; ++k) {
        if (std::abs(got[k] - colour[k]) > 3) {
            return ::testing::AssertionFailure() << "pixel " << x << "," << y << " is " << got[0]
                                                 << "," << got[1] << "," << got[2];
        }
    }
    return ::testing::AssertionSuccess();
}

class ThumbnailCacheFiles : public ::testing::Test {
protected:
    // libvips must be started before any image is read or written.
    void SetUp() override { ASSERT_TRUE(EnsureVipsStarted()); }

    TempFolder folder_;
    std::filesystem::path photos_ = folder_ / "客户 照片";
    // The cache lives under the temporary folder, so tests never touch the user's own cache.
    ThumbnailCache cache_{folder_ / "cache" / "thumbnails"};
};

TEST_F(ThumbnailCacheFiles, DecodedThumbnailIsStoredAsTheConventionSays) {
    std::filesystem::create_directories(photos_);
    const auto photo = photos_ / "wide 1.png";
    ASSERT_TRUE(WriteTestImage(photo, 400, 200, 255, 0, 0));
    // A known modification time lets the test expect the exact Thumb::MTime text.
    SetMTime(photo, 1700000000);

    const auto first = PhotoDecoder::thumbnail(photo, nullptr, &cache_);
    ASSERT_TRUE(first);
    const auto entry = cache_.entryPath(photo);
    ASSERT_TRUE(std::filesystem::is_regular_file(entry));
    EXPECT_EQ(entry.parent_path(), folder_ / "cache" / "thumbnails" / "normal");
    EXPECT_EQ(entry.filename().string(), ThumbnailCache::entryName(ThumbnailCache::fileUri(photo)));
    struct stat info {};
    ASSERT_EQ(::stat(entry.c_str(), &info), 0);
    // Entries are readable only by their owner (0600), and every folder the cache made is 0700.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    for (const auto& made : {folder_ / "cache", folder_ / "cache" / "thumbnails",
                             folder_ / "cache" / "thumbnails" / "normal"}) {
        ASSERT_EQ(::stat(made.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u) << made;
    }
    int width = 0, height = 0;
    const auto keys = PngKeys(entry, &width, &height);
    // The longest side becomes 128 and the 2:1 shape is kept, so 400x200 gives 128x64.
    EXPECT_EQ(width, 128);
    EXPECT_EQ(height, 64);
    EXPECT_EQ(keys.at("Thumb::URI"), ThumbnailCache::fileUri(photo));
    EXPECT_EQ(keys.at("Thumb::MTime"), "1700000000");
    EXPECT_EQ(keys.at("Thumb::Size"), std::to_string(std::filesystem::file_size(photo)));
    EXPECT_EQ(keys.at("Thumb::Image::Width"), "400");
    EXPECT_EQ(keys.at("Thumb::Image::Height"), "200");
    // No temporary file is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(entry.parent_path()), {}), 1);

    // The cell is laid out as without the cache, and the second opening shows the same pixels.
    EXPECT_EQ(first->width, 100);
    EXPECT_EQ(first->height, 90);
    EXPECT_TRUE(Shows(*first, 50, 10, {255, 255, 255}));
    EXPECT_TRUE(Shows(*first, 50, 45, {255, 0, 0}));
    EXPECT_TRUE(Shows(*first, 50, 80, {255, 255, 255}));
    EXPECT_TRUE(Shows(*first, 0, 0, {192, 192, 192}));
    EXPECT_EQ(first->pixels, PhotoDecoder::thumbnail(photo)->pixels);
    // The second opening takes all it needs from the entry: the photo is not even read (its
    // bytes are gone here, its modification time kept).
    WriteBytes(photo, "no longer a picture");
    SetMTime(photo, 1700000000);
    const auto second = PhotoDecoder::thumbnail(photo, nullptr, &cache_);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->pixels, first->pixels);
}

TEST_F(ThumbnailCacheFiles, ThumbnailOfAnotherProgramIsUsedWhileCurrent) {
    std::filesystem::create_directories(photos_);
    // GBK bytes in the name: the entry is found by the name's real bytes.
    const auto photo = photos_ / "\xCD\xF5\xCE\xE5.jpg";
    ASSERT_TRUE(WriteTestImage(photo, 300, 400, 255, 0, 0));
    SetMTime(photo, 1600000000);
    // Green where the photo is red: a green cell proves the photo was not decoded.
    ASSERT_TRUE(WriteForeignThumbnail(cache_.entryPath(photo), 96, 128, {0, 255, 0},
                                      {{"Thumb::URI", ThumbnailCache::fileUri(photo)},
                                       {"Thumb::MTime", "1600000000"},
                                       // The size before the orientation is applied, as some
                                       // programs give it: the photo's header is read instead.
                                       {"Thumb::Image::Width", "400"},
                                       {"Thumb::Image::Height", "300"},
                                       {"Software", "file manager"}}));
    auto cell = PhotoDecoder::thumbnail(photo, nullptr, &cache_);
    ASSERT_TRUE(cell);
    EXPECT_TRUE(Shows(*cell, 50, 45, {0, 255, 0}));
    // The header gives a portrait 300x400, so the picture fits 90 high and about 67 wide, with
    // (100 - 67) / 2 = 16 columns of white on the left. x = 10 falls in that white.
    EXPECT_TRUE(Shows(*cell, 10, 45, {255, 255, 255}));  // 67 x 90, left 16

    // Once the photo is saved again, the entry is stale: decoded anew and replaced.
    ASSERT_TRUE(WriteTestImage(photo, 300, 400, 0, 0, 255));
    // A new modification time makes the entry stale, so the blue photo is decoded and the entry is
    // rewritten with the new time.
    SetMTime(photo, 1600000100);
    cell = PhotoDecoder::thumbnail(photo, nullptr, &cache_);
    ASSERT_TRUE(cell);
    EXPECT_TRUE(Shows(*cell, 50, 45, {0, 0, 255}));
    EXPECT_EQ(PngKeys(cache_.entryPath(photo)).at("Thumb::MTime"), "1600000100");

    // An entry that names another file is not used either.
    ASSERT_TRUE(WriteForeignThumbnail(
        cache_.entryPath(photo), 96, 128, {0, 255, 0},
        {{"Thumb::URI", "file:///elsewhere.jpg"}, {"Thumb::MTime", "1600000100"}}));
    EXPECT_TRUE(Shows(*PhotoDecoder::thumbnail(photo, nullptr, &cache_), 50, 45, {0, 0, 255}));
}

TEST_F(ThumbnailCacheFiles, OurThumbnailServesOtherReadersAndTheirKeysServeUs) {
    std::filesystem::create_directories(photos_);
    const auto photo = photos_ / "p.jpg";
    ASSERT_TRUE(WriteTestImage(photo, 640, 480, 0, 0, 255));
    ASSERT_TRUE(PhotoDecoder::thumbnail(photo, nullptr, &cache_));
    // What a file manager does: the entry's keys name the photo and its current time.
    const auto keys = PngKeys(cache_.entryPath(photo));
    EXPECT_EQ(keys.at("Thumb::URI"), ThumbnailCache::fileUri(photo));
    EXPECT_EQ(keys.at("Thumb::MTime"), std::to_string(MTime(photo)));
    // find takes the photo and the modification time it must match, and returns the stored
    // thumbnail with the image's full size.
    const auto found = cache_.find(photo, MTime(photo));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->thumbnail.width, 128);
    EXPECT_EQ(found->thumbnail.height, 96);
    EXPECT_EQ(found->imageWidth, 640);
    EXPECT_EQ(found->imageHeight, 480);
    // A different time or a different photo gives nothing.
    EXPECT_FALSE(cache_.find(photo, MTime(photo) + 1));
    EXPECT_FALSE(cache_.find(photos_ / "other.jpg", MTime(photo)));
}

TEST_F(ThumbnailCacheFiles, DamagedEntryIsIgnoredAndReplaced) {
    std::filesystem::create_directories(photos_);
    const auto photo = photos_ / "p.jpg";
    ASSERT_TRUE(WriteTestImage(photo, 640, 480, 0, 0, 255));
    ASSERT_TRUE(PhotoDecoder::thumbnail(photo, nullptr, &cache_));
    const auto entry = cache_.entryPath(photo);
    const std::string good = ReadBytes(entry);
    // Damage cases: half the file, text that is not PNG, an empty file, the last 30 bytes
    // overwritten, and everything after byte 60 zeroed.
    for (const std::string& damage :
         {good.substr(0, good.size() / 2), std::string("not a png"), std::string(),
          good.substr(0, good.size() - 30) + std::string(30, '\x7F'),
          good.substr(0, 60) + std::string(good.size() - 60, '\0')}) {
        WriteBytes(entry, damage);
        const auto cell = PhotoDecoder::thumbnail(photo, nullptr, &cache_);
        ASSERT_TRUE(cell);
        EXPECT_TRUE(Shows(*cell, 50, 45, {0, 0, 255}));
        // Each damaged entry is replaced with bytes identical to the first write, which shows that
        // encoding the same thumbnail is repeatable.
        EXPECT_TRUE(ReadBytes(entry) == good) << "entry replaced";
        EXPECT_TRUE(cache_.find(photo, MTime(photo)));
    }
}

// Event log that keeps every event, so the test can count and read them.
class CollectingLog final : public EventLog {
public:
    void write(std::string_view event) override { events.emplace_back(event); }
    std::vector<std::string> events;
};

TEST_F(ThumbnailCacheFiles, UnwritableCacheStillGivesThumbnails) {
    std::filesystem::create_directories(photos_);
    std::vector<std::filesystem::path> files;
    for (int i = 0; i < 3; ++i) {
        files.push_back(photos_ / ("p" + std::to_string(i) + ".jpg"));
        ASSERT_TRUE(WriteTestImage(files.back(), 500, 300, 0, 200, 0));
    }
    // A file where the folders would go: neither "normal" nor the base can be made.
    WriteBytes(folder_ / "blocked", "x");
    std::filesystem::create_directories(folder_ / "base" / "thumbnails");
    WriteBytes(folder_ / "base" / "thumbnails" / "normal", "x");
    CollectingLog log;
    // The previous log is kept and restored after both runs.
    EventLog* previous = SetEventLog(&log);
    for (const auto& root : {folder_ / "blocked" / "thumbnails", folder_ / "base" / "thumbnails"}) {
        size_t pictures = 0;
        ThumbnailWorker worker(
            files, [&](size_t, std::optional<RgbImage> thumb) { pictures += thumb ? 1 : 0; }, 2,
            ThumbnailCache(root));
        // stop is never set, so run handles every file.
        std::atomic<bool> stop{false};
        worker.run(stop);
        EXPECT_EQ(pictures, files.size()) << root;
    }
    SetEventLog(previous);
    // Noted once for the whole process, however often it fails.
    EXPECT_LE(log.events.size(), 1u);
    for (const auto& event : log.events) {
        EXPECT_NE(event.find("thumbnail cache"), std::string::npos) << event;
    }
}

}  // namespace
