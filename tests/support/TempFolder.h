/*
 * Creates a uniquely named folder under the system temporary folder with mkdtemp and deletes it,
 * contents included, on destruction. It is not copyable, so only one owner removes it.
 */
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

namespace fotodesk::testing {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempFolder {
public:
    TempFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "fotodesk-test-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
    }
    ~TempFolder() {
        std::error_code ec;
        // Gives the owner full rights on the folder first, so a test that made it read-only does
        // not stop removal. The error_code overloads keep the destructor from throwing.
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

}  // namespace fotodesk::testing
