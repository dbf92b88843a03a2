/*
 * Reads and writes the shared thumbnail store. find turns a file into its file URI, reads the
 * MD5-named entry under normal/ and checks every chunk checksum before decoding with libvips. It
 * accepts the picture only when the stored URI and modification time equal the caller's. store
 * encodes the thumbnail with libvips, splices tEXt chunks with the URI, time, size and pixel
 * dimensions in right after IHDR, and publishes the result by writing a private temporary file and
 * renaming it over the entry. Write failures are logged once per process through a shared atomic
 * flag.
 */
#include "ThumbnailCache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vips/vips.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <system_error>
#include <vector>

#include "VipsPixels.h"
#include "area/PngTiffHeaders.h"
#include "common/EventLog.h"
#include "common/VipsStartup.h"

namespace fotodesk {

namespace {

// Only normal-size entries are read or written here.
constexpr const char* kNormalFolder = "normal";
constexpr const char* kUriKey = "Thumb::URI";
constexpr const char* kMTimeKey = "Thumb::MTime";
constexpr const char* kImageWidthKey = "Thumb::Image::Width";
constexpr const char* kImageHeightKey = "Thumb::Image::Height";
// Other programs may store larger pictures in the wrong folder; anything past this is not
// a thumbnail and is not decoded.
constexpr int kLargestEdge = 2 * ThumbnailCache::kNormalSize;
constexpr off_t kLargestEntryBytes = 4 * 1024 * 1024;

std::atomic<bool> failureLogged{false};

// exchange returns the old value, so among concurrent callers only the first one logs.
void LogFailureOnce(const std::filesystem::path& where, int error) {
    if (!failureLogged.exchange(true)) {
        LogEvent("thumbnail cache not written, photos are decoded instead: " + where.string() +
                 ": " + std::strerror(error));
    }
}

// Creates the folder and any missing folder above it, each readable by the owner only.
bool MakePrivateFolders(const std::filesystem::path& folder) {
    // The usual cases, the folder already existing or only the folder itself missing, take one
    // call; only a missing parent (ENOENT) walks the path from its first component.
    if (::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST) {
        return true;
    }
    if (errno != ENOENT) {
        return false;
    }
    std::filesystem::path partial;
    for (const auto& part : folder) {
        partial /= part;
        // Each level may already exist; existing folders keep their own modes, and only newly made
        // ones get 0700.
        if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) {
            return false;
        }
    }
    return true;
}

// Opening without blocking keeps a FIFO at the entry's name from hanging the read; fstat then
// rejects anything that is not a regular file.
bool ReadWhole(const std::filesystem::path& file, std::string& bytes) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return false;
    }
    struct stat info {};
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0 &&
              info.st_size <= kLargestEntryBytes;
    if (ok) {
        bytes.resize(size_t(info.st_size));
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got <= 0) {
                break;
            }
            done += size_t(got);
        }
        ok = done == bytes.size();
    }
    ::close(fd);
    return ok;
}

// A zero-byte write would make no progress, so it fails with errno set to EIO for the caller's log
// message.
bool WriteWhole(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t put = ::write(fd, bytes.data(), bytes.size());
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            if (put == 0) {
                errno = EIO;
            }
            return false;
        }
        bytes.remove_prefix(size_t(put));
    }
    return true;
}

// The text a PNG carries under a key (libvips names it "png-comment-<n>-<key>").
std::optional<std::string> PngText(VipsImage* image, std::string_view key) {
    std::optional<std::string> found;
    gchar** fields = vips_image_get_fields(image);
    // The loop stops at the first matching field because of !found; the array is NULL-terminated
    // and freed with g_strfreev.
    for (gchar** field = fields; field != nullptr && *field != nullptr && !found; ++field) {
        std::string_view name(*field);
        constexpr std::string_view prefix = "png-comment-";
        if (!name.starts_with(prefix)) {
            continue;
        }
        name.remove_prefix(prefix.size());
        // The key starts after the first dash past the prefix: "png-comment-0-Thumb::URI" leaves
        // "0-Thumb::URI", with the dash at 1 and the key "Thumb::URI".
        const size_t dash = name.find('-');
        if (dash == std::string_view::npos || name.substr(dash + 1) != key) {
            continue;
        }
        const char* value = nullptr;
        if (vips_image_get_string(image, *field, &value) == 0 && value != nullptr) {
            found = value;
        } else {
            vips_error_clear();
        }
    }
    g_strfreev(fields);
    return found;
}

// A text that is a decimal integer and nothing else.
template <typename Number>
std::optional<Number> ParseWhole(const std::optional<std::string>& text) {
    Number value{};
    if (!text || text->empty()) {
        return std::nullopt;
    }
    const char* end = text->data() + text->size();
    const auto [next, error] = std::from_chars(text->data(), end, value);
    // from_chars accepts no spaces or '+', so " 12" and "12a" both give nothing, while "-5" parses
    // for a signed type.
    if (error != std::errc() || next != end) {
        return std::nullopt;
    }
    return value;
}

// The CRC of a chunk's type and data.
std::uint32_t ChunkCrc(std::string_view bytes) {
    return PngCrc(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

void PutBigEndian(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(char((value >> shift) & 0xFF));
    }
}

// Bytes 00 00 00 0D give 13; the caller must make sure that four bytes exist at the offset.
std::uint32_t GetBigEndian(std::string_view bytes, size_t at) {
    return std::uint32_t(std::uint8_t(bytes[at])) << 24 |
           std::uint32_t(std::uint8_t(bytes[at + 1])) << 16 |
           std::uint32_t(std::uint8_t(bytes[at + 2])) << 8 |
           std::uint32_t(std::uint8_t(bytes[at + 3]));
}

constexpr size_t kPngSignatureSize = 8;

// Whether the bytes are a whole PNG: the signature, then chunks whose checksums hold, up to
// the end chunk. The decoder does not always report a damaged tail, the checksums do.
bool IsWholePng(std::string_view png) {
    if (!StartsLikePng(reinterpret_cast<const unsigned char*>(png.data()), png.size())) {
        return false;
    }
    size_t at = kPngSignatureSize;
    // Each chunk needs 12 bytes beyond its data: length, type and CRC. at never passes the size
    // because length is checked against what remains, so the subtraction cannot wrap.
    while (png.size() - at >= 12) {
        const std::uint32_t length = GetBigEndian(png, at);
        if (length > png.size() - at - 12) {
            return false;
        }
        const std::string_view typeAndData = png.substr(at + 4, 4 + size_t(length));
        // The CRC follows the data: for an IHDR of length 13 at offset 8 it sits at 29, and the
        // next chunk starts at 33.
        if (ChunkCrc(typeAndData) != GetBigEndian(png, at + 8 + length)) {
            return false;
        }
        if (typeAndData.starts_with("IEND")) {
            return true;
        }
        at += 12 + size_t(length);
    }
    return false;
}

// An uncompressed tEXt chunk, the form every PNG reader understands.
std::string TextChunk(std::string_view key, std::string_view value) {
    std::string body = "tEXt";
    body.append(key);
    body.push_back('\0');
    body.append(value);
    std::string chunk;
    // The length excludes the four type bytes while the CRC covers them: key "Software" with value
    // "fotodesk" gives a 21-byte body and a length of 17.
    PutBigEndian(chunk, std::uint32_t(body.size() - 4));
    chunk += body;
    PutBigEndian(chunk, ChunkCrc(body));
    return chunk;
}

// The thumbnail as PNG with the keys right after the header chunk.
std::optional<std::string> EncodePng(const RgbImage& thumbnail,
                                     const std::vector<std::pair<std::string, std::string>>& keys) {
    VipsImageRef image = ToVipsImage(thumbnail);
    if (image.get() == nullptr) {
        return std::nullopt;
    }
    void* buffer = nullptr;
    size_t size = 0;
    // strip drops the metadata libvips would otherwise write, so only the text chunks added below
    // are carried.
    if (vips_pngsave_buffer(image.get(), &buffer, &size, "strip", TRUE, nullptr) != 0) {
        vips_error_clear();
        return std::nullopt;
    }
    std::string png(static_cast<const char*>(buffer), size);
    g_free(buffer);
    // Signature (8 bytes), then the header chunk: length, "IHDR", 13 bytes, CRC.
    constexpr size_t kAfterHeader = 8 + 4 + 4 + 13 + 4;
    // Offsets 12 to 15 hold the first chunk's type; requiring IHDR there makes the fixed insertion
    // point at 33 valid.
    if (png.size() < kAfterHeader ||
        !StartsLikePng(reinterpret_cast<const unsigned char*>(png.data()), png.size()) ||
        png.compare(12, 4, "IHDR") != 0) {
        return std::nullopt;
    }
    std::string chunks;
    for (const auto& [key, value] : keys) {
        chunks += TextChunk(key, value);
    }
    png.insert(kAfterHeader, chunks);
    return png;
}

}  // namespace

ThumbnailCache::ThumbnailCache(std::filesystem::path folder) : folder_(std::move(folder)) {}

std::optional<ThumbnailCache> ThumbnailCache::desktop() {
    // A relative XDG_CACHE_HOME is not a usable base: it is ignored, as desktops do.
    if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && *cache == '/') {
        return ThumbnailCache(std::filesystem::path(cache) / "thumbnails");
    }
    if (const char* home = std::getenv("HOME"); home && *home == '/') {
        return ThumbnailCache(std::filesystem::path(home) / ".cache" / "thumbnails");
    }
    return std::nullopt;
}

std::string ThumbnailCache::fileUri(const std::filesystem::path& file) {
    std::error_code error;
    // A relative path is made absolute against the current folder; a failure gives an empty URI,
    // which callers treat as no entry.
    std::filesystem::path absolute = std::filesystem::absolute(file, error);
    if (error) {
        return {};
    }
    // Normalising is purely textual: "a/../b.jpg" and "b.jpg" map to one URI and one entry, and
    // symlinks are not resolved.
    absolute = absolute.lexically_normal();
    // GLib's conversion is the one the desktop's file managers use; it encodes the path's
    // bytes as they are, whatever their encoding.
    gchar* uri = g_filename_to_uri(absolute.c_str(), nullptr, nullptr);
    if (uri == nullptr) {
        return {};
    }
    std::string result(uri);
    g_free(uri);
    return result;
}

std::string ThumbnailCache::entryName(const std::string& uri) {
    gchar* digest = g_compute_checksum_for_string(G_CHECKSUM_MD5, uri.c_str(), gssize(uri.size()));
    std::string name(digest != nullptr ? digest : "");
    g_free(digest);
    return name + ".png";
}

std::filesystem::path ThumbnailCache::entryPath(const std::filesystem::path& file) const {
    const std::string uri = fileUri(file);
    if (uri.empty()) {
        return {};
    }
    return folder_ / kNormalFolder / entryName(uri);
}

std::optional<ThumbnailCache::Entry> ThumbnailCache::find(const std::filesystem::path& file,
                                                          std::int64_t mtime) const {
    const std::string uri = fileUri(file);
    std::string bytes;
    // The cheap checks come first (the URI, the size-limited read and the chunk checksums), and
    // libvips is started only once a whole PNG is in hand.
    if (uri.empty() || !ReadWhole(folder_ / kNormalFolder / entryName(uri), bytes) ||
        !IsWholePng(bytes) || !EnsureVipsStarted()) {
        return std::nullopt;
    }
    VipsImageRef image;
    // Failing on errors makes libvips reject damaged data instead of returning a partly decoded
    // picture.
    if (vips_pngload_buffer(bytes.data(), bytes.size(), image.out(), "fail_on", VIPS_FAIL_ON_ERROR,
                            nullptr) != 0 ||
        image.get() == nullptr) {
        vips_error_clear();
        return std::nullopt;
    }
    const int width = vips_image_get_width(image.get());
    const int height = vips_image_get_height(image.get());
    // Pictures over 256 pixels a side, twice the normal size, are refused here, while store writes
    // at most 128.
    if (width <= 0 || height <= 0 || width > kLargestEdge || height > kLargestEdge) {
        return std::nullopt;
    }
    const std::optional<std::string> storedUri = PngText(image.get(), kUriKey);
    const std::optional<std::string> storedTime = PngText(image.get(), kMTimeKey);
    // Both keys must be present; a different URI or a different time, as after the photo is
    // changed, makes it a miss.
    if (!storedUri || *storedUri != uri || !storedTime) {
        return std::nullopt;
    }
    const std::optional<std::int64_t> storedMTime = ParseWhole<std::int64_t>(storedTime);
    if (!storedMTime || *storedMTime != mtime) {
        return std::nullopt;
    }
    std::optional<RgbImage> thumbnail = SmallImageToRgb(image);
    if (!thumbnail) {
        return std::nullopt;
    }
    Entry entry{std::move(*thumbnail)};
    // The image-size keys are optional; both must parse as positive, or both stay 0.
    const auto imageWidth = ParseWhole<int>(PngText(image.get(), kImageWidthKey));
    const auto imageHeight = ParseWhole<int>(PngText(image.get(), kImageHeightKey));
    if (imageWidth && imageHeight && *imageWidth > 0 && *imageHeight > 0) {
        entry.imageWidth = *imageWidth;
        entry.imageHeight = *imageHeight;
    }
    return entry;
}

bool ThumbnailCache::store(const std::filesystem::path& file, std::int64_t mtime,
                           std::uint64_t fileSize, const RgbImage& thumbnail, int imageWidth,
                           int imageHeight) const {
    const std::string uri = fileUri(file);
    // Thumbnails over 128 pixels a side are refused, so entries written here stay within the
    // normal size and within find's limit.
    if (uri.empty() || thumbnail.empty() || thumbnail.width > kNormalSize ||
        thumbnail.height > kNormalSize || !EnsureVipsStarted()) {
        return false;
    }
    // find compares only the URI and MTime keys; Thumb::Size is written but never checked here.
    const std::optional<std::string> png =
        EncodePng(thumbnail, {{kUriKey, uri},
                              {kMTimeKey, std::to_string(mtime)},
                              {"Thumb::Size", std::to_string(fileSize)},
                              {kImageWidthKey, std::to_string(imageWidth)},
                              {kImageHeightKey, std::to_string(imageHeight)},
                              {"Software", "fotodesk"}});
    if (!png) {
        return false;
    }
    const std::filesystem::path normal = folder_ / kNormalFolder;
    if (!MakePrivateFolders(normal)) {
        LogFailureOnce(normal, errno);
        return false;
    }
    // Written under a temporary name and renamed, so that a reader never sees half a file.
    std::string temporary = (normal / "fotodesk-thumbnail-XXXXXX").string();
    // The temporary file sits in the target folder, so the rename stays on one file system and
    // replaces any old entry in one step.
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        LogFailureOnce(normal, errno);
        return false;
    }
    // fchmod keeps the entry owner-only whatever mode mkstemp used; errno is saved next, before
    // close can change it.
    bool ok = ::fchmod(fd, 0600) == 0 && WriteWhole(fd, *png);
    int error = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && ::rename(temporary.c_str(), (normal / entryName(uri)).c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(temporary.c_str());
        LogFailureOnce(normal, error);
    }
    return ok;
}

}  // namespace fotodesk
