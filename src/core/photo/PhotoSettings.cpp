/*
 * Reads and writes the photo selection's settings in a profile file, which each call opens anew.
 * It also picks the folder the selection starts in. The last folder is written only when the
 * profile's GBK text can bring it back unchanged.
 */
#include "PhotoSettings.h"

#include <system_error>

#include "common/Gbk.h"
#include "common/ProfileFile.h"

namespace fotodesk {

bool PhotoSettings::copyAfterSelect() const {
    // Any non-zero value counts as true, and a missing key gives kCopyAfterSelectDefault.
    return ProfileFile(file_).readInt(kSection, kCopyAfterSelectKey, kCopyAfterSelectDefault) != 0;
}

bool PhotoSettings::setCopyAfterSelect(bool copy) {
    return ProfileFile(file_).writeString(kSection, kCopyAfterSelectKey, copy ? "1" : "0");
}

namespace {

// Paths are longer than the settings reader's default buffer.
constexpr size_t kPathBufferSize = 4096;

bool IsFolder(const std::filesystem::path& path) {
    std::error_code error;
    // A relative path is refused even when it names an existing folder.
    return !path.empty() && path.is_absolute() && std::filesystem::is_directory(path, error);
}

}  // namespace

std::filesystem::path PhotoSettings::lastFolder() const {
    return ProfileFile(file_).readString(kSection, kLastFolderKey, "", kPathBufferSize);
}

bool PhotoSettings::setLastFolder(const std::filesystem::path& folder) {
    const std::string text = folder.string();
    // The file is GBK text: a name it cannot hold would come back as another folder.
    if (text.empty() || !IsValidUtf8(text) || GbkToUtf8(Utf8ToGbk(text)) != text ||
        text.size() >= kPathBufferSize) {
        return false;
    }
    // An equal stored value leaves the file untouched and still counts as success.
    if (lastFolder() == folder) {
        return true;
    }
    return ProfileFile(file_).writeString(kSection, kLastFolderKey, text);
}

std::filesystem::path PhotoSettings::StartFolder(const std::filesystem::path& last,
                                                 const std::filesystem::path& pictures,
                                                 const std::filesystem::path& home) {
    // The last folder is tried before pictures. The first one that is an absolute, existing folder
    // is returned normalized, so "/a/b/../c" becomes "/a/c". home is returned as given, without
    // any check.
    for (const std::filesystem::path& folder : {last, pictures}) {
        if (IsFolder(folder)) {
            return folder.lexically_normal();
        }
    }
    return home;
}

}  // namespace fotodesk
