#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace fotodesk {

// A folder path the operator typed or pasted into the photo selection's path box, made into
// a folder to open, or the reason it cannot be opened.
class TypedFolder {
public:
    enum class Outcome { Folder, Empty, Missing, NotAFolder };

    static constexpr const char* kMissingMessage = "文件夹“%1”不存在，请检查路径。";
    static constexpr const char* kNotAFolderMessage = "“%1”不是文件夹，请输入文件夹的路径。";

    // Blanks around the text and one pair of quotes are dropped; a file:// address (as a file
    // manager copies it) is read as its path; "~" is the home folder, and a relative path is
    // taken under it.
    static TypedFolder Resolve(std::string_view text, const std::filesystem::path& home);

    Outcome outcome() const { return outcome_; }
    const std::filesystem::path& path() const { return path_; }

    // What the operator is told when the text names no folder; empty for a folder or an empty
    // text (which opens nothing and says nothing).
    std::string message() const;

private:
    Outcome outcome_ = Outcome::Empty;
    std::filesystem::path path_;
};

}  // namespace fotodesk
