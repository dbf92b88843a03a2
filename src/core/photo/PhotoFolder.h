#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace fotodesk {

// The image files of one folder, as the thumbnail list shows them.
class PhotoFolder {
public:
    struct Listing {
        bool readable = true;            // false when the folder could not be read
        std::vector<std::string> names;  // file names as they are on disk
    };

    // The folder's entries that are not folders and whose names are of an image type, sorted
    // by their lower-case GBK bytes (ties by the name itself, so the order is stable).
    static Listing list(const std::filesystem::path& folder);

    // The folder's sub-folders for the folder tree, by their names as they are on disk: no
    // hidden ones (names starting with a dot), sorted as the image files are. Nothing when
    // the folder cannot be read.
    static std::vector<std::string> subfolders(const std::filesystem::path& folder);
};

}  // namespace fotodesk
