#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace fotodesk {

// Writes the bytes to a temporary file beside the target, flushes it to disk and renames it
// over the target, so a crash never leaves a half-written file. False when any step fails or
// something other than a plain file (a folder, pipe, device, socket) stands at the target;
// the target is then unchanged.
bool WriteFileReplacing(const std::filesystem::path& target, std::string_view bytes);

// The temporary name beside the target that a replacing write uses: "<target>.tmp-<pid>".
std::filesystem::path TemporaryPathBeside(const std::filesystem::path& target);

// The name of the file a temporary of TemporaryPathBeside was made for ("print.ini" for
// "print.ini.tmp-812"); nothing for a name of any other form.
std::optional<std::string> TemporaryTargetName(std::string_view fileName);

}  // namespace fotodesk
