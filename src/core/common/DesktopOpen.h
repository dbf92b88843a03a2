#pragma once

#include <filesystem>
#include <string>

namespace fotodesk {

// Said when the desktop has no program that opens a written file or folder (no xdg-open, or
// no application for the type): the file is there, only the desktop cannot show it.
inline std::string CannotOpenWithDesktopMessage(const std::filesystem::path& path) {
    return "无法打开“" + path.filename().string() + "”：系统中没有能打开它的程序。\n它保存在：" +
           path.string();
}

}  // namespace fotodesk
