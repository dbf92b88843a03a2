/*
 * Lists a folder's image files and its visible sub-folders, each sorted by a key made from the
 * name. The key is the name's readable form, lower-cased and converted to GBK. Both functions
 * build (key, name) pairs, sort the pairs and keep only the names, so names with equal keys fall
 * back to their own bytes.
 */
#include "PhotoFolder.h"

#include <algorithm>
#include <cctype>
#include <system_error>
#include <utility>

#include "ImageTypes.h"
#include "common/Gbk.h"

namespace fotodesk {

namespace {

// The name's GBK bytes in lower case. A name that is not UTF-8 is taken in its reading (for
// a name from an old Windows disk, its GBK bytes), so it sorts among the others by its text.
std::string SortKey(const std::string& name) {
    // Lower-casing happens on the readable UTF-8 text before the conversion, so GBK bytes never
    // pass through tolower.
    std::string lower = ReadableName(name);
    for (char& c : lower) {
        c = char(std::tolower(static_cast<unsigned char>(c)));
    }
    return Utf8ToGbk(lower);
}

}  // namespace

PhotoFolder::Listing PhotoFolder::list(const std::filesystem::path& folder) {
    Listing listing;
    std::error_code error;
    std::filesystem::directory_iterator it(folder, error);
    // A folder that cannot be opened gives readable false and no names. An error later in the walk
    // instead keeps the names found so far, with readable still true.
    if (error) {
        listing.readable = false;
        return listing;
    }
    std::vector<std::pair<std::string, std::string>> keyed;
    for (const std::filesystem::directory_iterator end; it != end; it.increment(error)) {
        if (error) {
            break;
        }
        std::error_code typeError;
        // An entry whose type cannot be read counts as not a folder and is still listed when its
        // name matches.
        if (it->is_directory(typeError)) {
            continue;
        }
        std::string name = it->path().filename().string();
        if (IsImageFileName(name)) {
            std::string key = SortKey(name);
            keyed.emplace_back(std::move(key), std::move(name));
        }
    }
    // The pairs sort by key first, then by name, so "a.jpg" and "A.jpg", which share a key, keep a
    // fixed order by their name bytes.
    std::sort(keyed.begin(), keyed.end());
    listing.names.reserve(keyed.size());
    for (auto& entry : keyed) {
        listing.names.push_back(std::move(entry.second));
    }
    return listing;
}

std::vector<std::string> PhotoFolder::subfolders(const std::filesystem::path& folder) {
    std::vector<std::pair<std::string, std::string>> keyed;
    std::error_code error;
    std::filesystem::directory_iterator it(folder, error);
    // Here any read error, whether on opening or during the walk, ends the loop and returns what
    // was gathered, so an unreadable folder gives an empty list.
    for (const std::filesystem::directory_iterator end; !error && it != end; it.increment(error)) {
        std::error_code typeError;
        std::string name = it->path().filename().string();
        // The name is tested before the type. An entry whose type cannot be read is skipped.
        if (name.empty() || name.front() == '.' || !it->is_directory(typeError)) {
            continue;
        }
        std::string key = SortKey(name);
        keyed.emplace_back(std::move(key), std::move(name));
    }
    std::sort(keyed.begin(), keyed.end());
    std::vector<std::string> names;
    names.reserve(keyed.size());
    for (auto& entry : keyed) {
        names.push_back(std::move(entry.second));
    }
    return names;
}

}  // namespace fotodesk
