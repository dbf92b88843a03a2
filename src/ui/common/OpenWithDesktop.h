#pragma once

#include <filesystem>

namespace fotodesk::ui {

// Opens the file or folder with the desktop's program for it (spreadsheet, file manager);
// false when the desktop could not start one.
bool OpenWithDesktop(const std::filesystem::path& path);

}  // namespace fotodesk::ui
