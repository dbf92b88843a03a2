#pragma once

#include <filesystem>
#include <memory>

namespace fotodesk {

// A system-wide lock that only one running program holds; the kernel releases it when the
// process ends, also after a crash.
class SingleInstance {
public:
    static constexpr const char* kLockName = "RunOnlyOnefotodesk";
    static constexpr const char* kAlreadyRunningTitle = "明图影楼冲印开单";
    static constexpr const char* kAlreadyRunningMessage = "程序已经正在运行，不能重复运行！";

    // The lock file in the user's runtime folder (or the temporary folder without one).
    static std::filesystem::path defaultLockFile();

    // Takes the lock; nothing when another process holds it or it cannot be made.
    static std::unique_ptr<SingleInstance> acquire(const std::filesystem::path& lockFile);

    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

private:
    explicit SingleInstance(int fd) : fd_(fd) {}
    int fd_;
};

}  // namespace fotodesk
