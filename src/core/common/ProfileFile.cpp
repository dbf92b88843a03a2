#include "ProfileFile.h"

#include <algorithm>
#include <optional>

#include "Gbk.h"
#include "NumberText.h"
#include "PlainFile.h"
#include "SafeFileWriter.h"

namespace fotodesk {
namespace {

std::string_view Trim(std::string_view s) {
    const char* blanks = " \t\r\n";
    size_t first = s.find_first_not_of(blanks);
    if (first == std::string_view::npos) {
        return {};
    }
    size_t last = s.find_last_not_of(blanks);
    return s.substr(first, last - first + 1);
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        if (x >= 'A' && x <= 'Z') {
            x = static_cast<char>(x - 'A' + 'a');
        }
        if (y >= 'A' && y <= 'Z') {
            y = static_cast<char>(y - 'A' + 'a');
        }
        if (x != y) {
            return false;
        }
    }
    return true;
}

// The section name of a "[name]" line, or nothing for other lines.
std::optional<std::string_view> SectionOf(std::string_view line) {
    line = Trim(line);
    if (line.size() < 2 || line.front() != '[') {
        return std::nullopt;
    }
    size_t close = line.find(']');
    if (close == std::string_view::npos) {
        return std::nullopt;
    }
    return Trim(line.substr(1, close - 1));
}

// Splits "key=value"; lines without '=' or starting with ';' have no key.
bool SplitKeyValue(std::string_view line, std::string_view& key, std::string_view& value) {
    std::string_view trimmed = Trim(line);
    if (trimmed.empty() || trimmed.front() == ';') {
        return false;
    }
    size_t eq = trimmed.find('=');
    if (eq == std::string_view::npos) {
        return false;
    }
    key = Trim(trimmed.substr(0, eq));
    value = Trim(trimmed.substr(eq + 1));
    return true;
}

std::string_view Unquote(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

// Replaces the key's line in the section, or adds it at the end of the section, or adds the
// section with the key at the end of the file.
void SetKey(std::vector<std::string>& lines, std::string_view section, std::string_view key,
            std::string_view value) {
    std::string newLine = std::string(key) + "=" + std::string(value);

    bool inSection = false;
    bool sectionFound = false;
    size_t insertAt = lines.size();
    bool replaced = false;
    for (size_t i = 0; i < lines.size() && !replaced; ++i) {
        if (auto name = SectionOf(lines[i])) {
            if (inSection) {
                break;  // end of our section: the key is new
            }
            inSection = EqualsNoCase(*name, section);
            if (inSection) {
                sectionFound = true;
                insertAt = i + 1;
            }
            continue;
        }
        if (!inSection) {
            continue;
        }
        std::string_view k;
        std::string_view v;
        if (SplitKeyValue(lines[i], k, v)) {
            if (EqualsNoCase(k, key)) {
                lines[i] = newLine;
                replaced = true;
            } else {
                insertAt = i + 1;
            }
        }
    }
    if (!replaced) {
        if (sectionFound) {
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insertAt), newLine);
        } else {
            while (!lines.empty() && Trim(lines.back()).empty()) {
                lines.pop_back();
            }
            lines.push_back("[" + std::string(section) + "]");
            lines.push_back(newLine);
        }
    }
}

}  // namespace

ProfileFile::ProfileFile(std::filesystem::path path) : path_(std::move(path)) {}

bool ProfileFile::exists() const {
    std::error_code ec;
    return std::filesystem::is_regular_file(path_, ec);
}

ProfileFile::Content ProfileFile::read() const {
    Content content;
    // A pipe or device in the file's place is never read: it reads like a missing file.
    std::error_code ec;
    std::optional<std::string> read = ReadPlainFile(path_, ec);
    if (!read) {
        content.refused = ec == PlainFileError::NotPlainFile;
        return content;
    }
    std::string bytes = std::move(*read);
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    content.byteOrderMark = bytes.starts_with(kByteOrderMark);
    if (content.byteOrderMark) {
        bytes.erase(0, kByteOrderMark.size());
    }
    // Plain ASCII reads the same either way and stays GBK, the format's own encoding. Some GBK
    // text is also well-formed UTF-8 made of two-byte sequences only (影 is D3 B0, the UTF-8 of
    // a Cyrillic letter), so a file counts as UTF-8 when it is well-formed and holds at least
    // one three-byte sequence, as every Chinese character in UTF-8 is.
    const bool threeByteSequence = std::any_of(bytes.begin(), bytes.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xF0) == 0xE0;
    });
    content.utf8 = content.byteOrderMark || (threeByteSequence && IsValidUtf8(bytes));
    const std::string text = content.utf8 ? bytes : GbkToUtf8(bytes);
    const size_t firstNewline = text.find('\n');
    content.crlf =
        firstNewline == std::string::npos || (firstNewline > 0 && text[firstNewline - 1] == '\r');
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        content.lines.push_back(std::move(line));
        start = end + 1;
    }
    return content;
}

const std::string* ProfileFile::findValue(const std::vector<std::string>& lines,
                                          std::string_view section, std::string_view key,
                                          std::string& storage) const {
    bool inSection = false;
    for (const std::string& line : lines) {
        if (auto name = SectionOf(line)) {
            inSection = EqualsNoCase(*name, section);
            continue;
        }
        std::string_view k;
        std::string_view v;
        if (inSection && SplitKeyValue(line, k, v) && EqualsNoCase(k, key)) {
            // A file marked UTF-8 by its byte order mark may still hold bytes that are not:
            // the program gets U+FFFD for them, and the file keeps them as they are.
            storage = ToValidUtf8(Unquote(v));
            return &storage;
        }
    }
    return nullptr;
}

std::string ProfileFile::readString(std::string_view section, std::string_view key,
                                    std::string_view fallback, size_t bufferSize) const {
    std::string storage;
    const std::string* value = findValue(read().lines, section, key, storage);
    std::string_view result = value ? std::string_view(*value) : fallback;
    return CutToGbkBytes(result, bufferSize > 0 ? bufferSize - 1 : 0);
}

int ProfileFile::readInt(std::string_view section, std::string_view key, int fallback) const {
    std::string storage;
    const std::string* value = findValue(read().lines, section, key, storage);
    return value ? ReadInt(*value) : fallback;
}

bool ProfileFile::writeString(std::string_view section, std::string_view key,
                              std::string_view value) {
    return writeStrings(section, {{key, value}});
}

bool ProfileFile::writeStrings(std::string_view section, const std::vector<KeyValue>& keyValues) {
    Content content = read();
    if (content.refused) {
        return false;  // what stands there is not ours to replace
    }
    for (const auto& [key, value] : keyValues) {
        SetKey(content.lines, section, key, value);
    }
    std::string text = content.byteOrderMark ? "\xEF\xBB\xBF" : "";
    for (const std::string& line : content.lines) {
        text += line;
        text += content.crlf ? "\r\n" : "\n";
    }
    return WriteFileReplacing(path_, content.utf8 ? text : Utf8ToGbk(text));
}

}  // namespace fotodesk
