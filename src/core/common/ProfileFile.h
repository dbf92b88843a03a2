#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fotodesk {

// A settings file in the Windows profile format: "[section]" headers and "key=value" lines,
// GBK text with CR LF line ends. A file that is valid UTF-8 (as Linux editors save it) is read
// as UTF-8, and a write keeps the encoding, byte order mark and line ends the file had, so the
// editor that saved it reads it back unchanged. Every read and write goes to the file, key by
// key, so two windows that share a file always see each other's changes. Names compare
// without case. A symbolic link is followed; a pipe, folder, device or socket at the path
// is never opened for reading (it would hold the program up) and reads like a missing file,
// and a write refuses to replace it.
class ProfileFile {
public:
    // Strings are read through a buffer of this size, so longer values lose their tail.
    static constexpr size_t kReadBufferSize = 260;

    explicit ProfileFile(std::filesystem::path path);

    const std::filesystem::path& path() const { return path_; }
    bool exists() const;

    // The value of the key, or the fallback when the file, section or key is missing.
    // Surrounding blanks and one pair of matching quotes are removed; the result is cut to
    // bufferSize - 1 GBK bytes.
    std::string readString(std::string_view section, std::string_view key,
                           std::string_view fallback, size_t bufferSize = kReadBufferSize) const;

    // The leading integer of the value, 0 when it has none, the fallback when the key is
    // missing.
    int readInt(std::string_view section, std::string_view key, int fallback) const;

    // Sets the key, creating the file and the section as needed. False when the file cannot
    // be written or is not a plain file; the file is then unchanged.
    bool writeString(std::string_view section, std::string_view key, std::string_view value);

    // Sets several keys of one section with a single rewrite of the file: all of them or,
    // when the file cannot be written, none.
    using KeyValue = std::pair<std::string_view, std::string_view>;
    bool writeStrings(std::string_view section, const std::vector<KeyValue>& keyValues);

private:
    // The file's lines as UTF-8, and how the file was written.
    struct Content {
        std::vector<std::string> lines;
        bool utf8 = false;
        bool byteOrderMark = false;
        bool crlf = true;
        bool refused = false;  // something other than a plain file stands at the path
    };
    Content read() const;
    const std::string* findValue(const std::vector<std::string>& lines, std::string_view section,
                                 std::string_view key, std::string& storage) const;

    std::filesystem::path path_;
};

}  // namespace fotodesk
