#pragma once

#include <filesystem>

namespace fotodesk {

// The photo selection's key of Bak.ini: whether "确认提交" copies the chosen photos.
class PhotoSettings {
public:
    static constexpr const char* kSection = "Setting";
    static constexpr const char* kCopyAfterSelectKey = "CopyFileAfterSlectPic";
    static constexpr int kCopyAfterSelectDefault = 0;

    explicit PhotoSettings(std::filesystem::path bakIni) : file_(std::move(bakIni)) {}

    bool copyAfterSelect() const;

    // Writes "1" or "0"; false when the file cannot be written.
    bool setCopyAfterSelect(bool copy);

private:
    std::filesystem::path file_;
};

}  // namespace fotodesk
