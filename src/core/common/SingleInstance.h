#pragma once

#include <filesystem>
#include <memory>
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
    // holds it, else the system's error about the file (no_such_file_or_directory when the
    // folder is missing).
    static std::unique_ptr<SingleInstance> acquire(const std::filesystem::path& lockFile,
                                                   std::error_code& reason);

    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

private:
    explicit SingleInstance(int fd) : fd_(fd) {}
    int fd_;
};

}  // namespace fotodesk
