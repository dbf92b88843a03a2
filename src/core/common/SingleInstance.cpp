#include "SingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace fotodesk {

std::unique_ptr<SingleInstance> SingleInstance::acquire(const std::filesystem::path& lockFile) {
    std::error_code reason;
    return acquire(lockFile, reason);
}

std::unique_ptr<SingleInstance> SingleInstance::acquire(const std::filesystem::path& lockFile,
                                                        std::error_code& reason) {
    int fd = open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        reason = std::error_code(errno, std::generic_category());
        return nullptr;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        reason = std::error_code(errno, std::generic_category());
        close(fd);
        return nullptr;
    }
    reason.clear();
    return std::unique_ptr<SingleInstance>(new SingleInstance(fd));
}

SingleInstance::~SingleInstance() {
    close(fd_);
}

}  // namespace fotodesk
