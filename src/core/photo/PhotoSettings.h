#pragma once

#include <filesystem>

namespace fotodesk {

// The photo selection's keys of Bak.ini: whether "确认提交" copies the chosen photos, and the
// folder the operator last browsed, where the folder tree opens next time.
class PhotoSettings {
public:
    static constexpr const char* kSection = "Setting";
    static constexpr const char* kCopyAfterSelectKey = "CopyFileAfterSlectPic";
    static constexpr int kCopyAfterSelectDefault = 0;
    static constexpr const char* kLastFolderKey = "LastPhotoFolder";

    explicit PhotoSettings(std::filesystem::path bakIni) : file_(std::move(bakIni)) {}

    bool copyAfterSelect() const;

    // Writes "1" or "0"; false when the file cannot be written.
    bool setCopyAfterSelect(bool copy);

    // The folder last browsed; empty when none is kept.
    std::filesystem::path lastFolder() const;
    // Keeps the folder for the next opening. A path whose name is not UTF-8 text (a GBK name
    // from an old Windows disk) cannot be kept in the settings file and is skipped; false then
    // and when the file cannot be written.
    bool setLastFolder(const std::filesystem::path& folder);

    // Where the folder tree opens: the last folder while it is still a folder, else the
    // pictures folder when there is one, else the home folder.
    static std::filesystem::path StartFolder(const std::filesystem::path& last,
                                             const std::filesystem::path& pictures,
                                             const std::filesystem::path& home);

private:
    std::filesystem::path file_;
};

}  // namespace fotodesk
