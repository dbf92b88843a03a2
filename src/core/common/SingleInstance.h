#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

namespace fotodesk {

// The lock that lets only one running program work on a data folder: an flock on a file
// inside the folder, so every copy started on the folder meets it whatever its user or
// environment. The kernel releases it when the process ends, also after a crash.
class SingleInstance {
public:
    static constexpr const char* kAlreadyRunningTitle = "明图影楼冲印开单";
    static constexpr const char* kAlreadyRunningMessage = "程序已经正在运行，不能重复运行！";

    // Takes the lock; nothing when another process holds it or the file cannot be made.
    static std::unique_ptr<SingleInstance> acquire(const std::filesystem::path& lockFile);
    // The same, telling why there is no lock: operation_would_block when another process
    // holds it, PlainFileError::NotPlainFile when a folder, pipe, device or symbolic link
    // stands at the lock's name (a link is never followed), else the system's error about
    // the file (no_such_file_or_directory when the folder is missing).
    static std::unique_ptr<SingleInstance> acquire(const std::filesystem::path& lockFile,
                                                   std::error_code& reason);

    // The message of a start that must not go on for that reason: another copy holds the
    // lock, or something other than a plain file stands at its name (naming the file).
    // Nothing for the other reasons: a folder that is missing or cannot be written to holds
    // no database a second copy could change.
    static std::optional<std::string> RefusedStartMessage(const std::filesystem::path& lockFile,
                                                          const std::error_code& reason);

    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

private:
    explicit SingleInstance(int fd) : fd_(fd) {}
    int fd_;
};

}  // namespace fotodesk
