#pragma once

#include <filesystem>

namespace fotodesk::ui {

// Opens the file or folder with the desktop's program for it (spreadsheet, file manager).
void OpenWithDesktop(const std::filesystem::path& path);

}  // namespace fotodesk::ui
