#pragma once

#include <filesystem>
#include <string_view>

namespace fotodesk {

// Writes the bytes to a temporary file beside the target, flushes it to disk and renames it
// over the target, so a crash never leaves a half-written file. False when any step fails;
// the target is then unchanged.
bool WriteFileReplacing(const std::filesystem::path& target, std::string_view bytes);

// The temporary name beside the target that a replacing write uses: "<target>.tmp-<pid>".
std::filesystem::path TemporaryPathBeside(const std::filesystem::path& target);

}  // namespace fotodesk
