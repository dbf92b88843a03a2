#include "TypedFolder.h"

#include <system_error>

#include "common/Gbk.h"
#include "common/Prompter.h"

namespace fotodesk {
namespace {

// All-blank or empty text gives an empty view, so callers never see npos; otherwise the span from
// the first to the last non-blank character, e.g. "  a b\n" gives "a b".
std::string_view Trimmed(std::string_view text) {
    const char* blanks = " \t\r\n";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// -1 marks a character that is not a hex digit, so a malformed escape is kept as literal text.
int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// The path of a file:// address: %XX escapes become their bytes; a local host name is dropped.
std::string PathOfFileUrl(std::string_view url) {
    std::string_view rest = url.substr(7);  // after "file://"
    const size_t slash = rest.find('/');
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
    std::string path;
    for (size_t i = 0; i < rest.size(); ++i) {
        // Needs two more characters after the percent sign; a short or non-hex escape such as "%4"
        // or "%zz" is copied unchanged.
        if (rest[i] == '%' && i + 2 < rest.size()) {
            const int high = HexValue(rest[i + 1]);
            const int low = HexValue(rest[i + 2]);
            if (high >= 0 && low >= 0) {
                path.push_back(char(high * 16 + low));
                i += 2;
                continue;
            }
        }
        path.push_back(rest[i]);
    }
    return path;
}

}  // namespace

TypedFolder TypedFolder::Resolve(std::string_view text, const std::filesystem::path& home) {
    TypedFolder typed;
    text = Trimmed(text);
    // Quotes go only when both ends carry the same quote character, and only one pair; the inside
    // is trimmed again.
    if (text.size() >= 2 && (text.front() == '"' || text.front() == '\'') &&
        text.back() == text.front()) {
        text = Trimmed(text.substr(1, text.size() - 2));
    }
    if (text.empty()) {
        return typed;
    }
    std::string path(text);
    if (path.rfind("file://", 0) == 0) {
        path = PathOfFileUrl(path);
    }
    // The tilde is expanded only alone or before a slash; "~x" stays a relative path and is rooted
    // at home below.
    if (path == "~") {
        path = home.string();
    } else if (path.rfind("~/", 0) == 0) {
        path = (home / path.substr(2)).string();
    }
    std::filesystem::path folder(path);
    if (folder.is_relative()) {
        folder = home / folder;
    }
    // lexically_normal drops "." and ".." parts without touching the disk.
    folder = folder.lexically_normal();
    // "/a/b/" names the folder b; the tree knows it without the trailing slash.
    if (folder.has_parent_path() && folder.filename().empty()) {
        folder = folder.parent_path();
    }
    typed.path_ = folder;
    // The error_code overload keeps an unreadable path from throwing; it then counts as Missing.
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(folder, error);
    if (std::filesystem::is_directory(status)) {
        typed.outcome_ = Outcome::Folder;
    } else if (std::filesystem::exists(status)) {
        typed.outcome_ = Outcome::NotAFolder;
    } else {
        typed.outcome_ = Outcome::Missing;
    }
    return typed;
}

std::string TypedFolder::message() const {
    const std::string shown = ReadableName(path_.string());
    switch (outcome_) {
        case Outcome::Missing:
            return FillPlaceholder(kMissingMessage, "%1", shown);
        case Outcome::NotAFolder:
            return FillPlaceholder(kNotAFolderMessage, "%1", shown);
        case Outcome::Folder:
        // Folder and Empty fall through to the empty string: there is nothing to tell the
        // operator.
        case Outcome::Empty:
            break;
    }
    return {};
}

}  // namespace fotodesk
