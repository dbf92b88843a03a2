#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

namespace fotodesk {

// Opening the files of the data folder that must be plain files (the log, the lock and the
// settings files). Something else standing at such a path is refused before it is used: a
// pipe would stop the program in open() until someone writes to it, a device can be read
// without end, and a symbolic link would let the log or the lock land on another file.

// Whether a symbolic link at the path is followed to its target or refused.
enum class Symlinks { Follow, Refuse };

// The error a path gets when something other than a plain file stands there.
enum class PlainFileError { NotPlainFile = 1 };
const std::error_category& PlainFileCategory();
std::error_code make_error_code(PlainFileError error);

// Opens the path with the flags (O_RDONLY, O_WRONLY or O_RDWR, with O_CREAT, O_APPEND as
// needed) without ever blocking, and only when a plain file stands there (or, with O_CREAT,
// nothing: the new file is made with the mode). Returns the descriptor (close-on-exec), or
// -1 with the reason: PlainFileError::NotPlainFile for a pipe, folder, device, socket or a
// refused symbolic link, else the system's error (no_such_file_or_directory, ...).
int OpenPlainFile(const std::filesystem::path& path, int flags, Symlinks symlinks,
                  std::error_code& error, mode_t mode = 0600);

// The bytes of a plain file, symbolic links followed; nothing (with the reason) when it is
// missing, cannot be read or is not a plain file.
std::optional<std::string> ReadPlainFile(const std::filesystem::path& path, std::error_code& error);

// What stands at the path when it is there and is not a plain file, in the program's words
// ("管道", "文件夹", "符号链接", ...); empty when nothing or a plain file is there.
std::string NotPlainKind(const std::filesystem::path& path, Symlinks symlinks);

}  // namespace fotodesk

template <>
struct std::is_error_code_enum<fotodesk::PlainFileError> : std::true_type {};
