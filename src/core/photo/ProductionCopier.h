#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "PhotoSelection.h"

namespace fotodesk {

class Prompter;
struct LocalDateTime;

// Copies the chosen photos into the production folder, each copy named after the photo, its
// service and its quantity. A copy never replaces a file: a taken name gets " (2)", " (3)", ...
// before its extension.
class ProductionCopier {
public:
    static constexpr const char* kDoneQuestion =
        "成功把选中的图片复制到指定文件夹，是否现在查看核对？";
    static constexpr const char* kFolderFailedMessage =
        "无法创建存放图片的文件夹“%1”，图片没有复制。";
    static constexpr const char* kSomeFailedMessage = "以下图片没有复制成功：\n%1";
    static constexpr const char* kNoDestinationMessage = "请填写选好的图片的存放位置。";

    struct Result {
        bool folderReady = false;
        std::vector<std::filesystem::path> copies;  // the files written, in row order
        std::vector<std::string> failed;            // "folder/file" of each row not copied
    };

    // Called after each row with the number of rows done and the total.
    using Progress = std::function<void(size_t done, size_t total)>;

    // "<home>/Y-M-D选片/h-m-s" without leading zeros.
    static std::filesystem::path defaultDestination(const std::filesystem::path& home,
                                                    const LocalDateTime& now);

    // The folder the operator typed: "~" and relative paths are taken under home; nothing for
    // an empty text.
    static std::optional<std::filesystem::path> destinationFromText(
        const std::string& text, const std::filesystem::path& home);

    // "a(数码5寸2张).jpg" for a.jpg, category 数码, service 5寸, quantity 2. A slash in any
    // part becomes '_', so the copy always lands in the destination folder itself.
    static std::string targetName(const PhotoSelection::Row& row);

    // Creates the destination with the folders above it, then copies each row's photo.
    static Result copy(const std::vector<PhotoSelection::Row>& rows,
                       const std::filesystem::path& destination, const Progress& progress = {});

    // Tells the operator what was not copied and asks whether to look at the copies; true
    // when the answer is to open the destination.
    static bool report(const Result& result, const std::filesystem::path& destination,
                       Prompter& prompter);
};

}  // namespace fotodesk
