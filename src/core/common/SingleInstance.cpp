#include "SingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace fotodesk {

std::filesystem::path SingleInstance::defaultLockFile() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string name = std::string(kLockName) + ".lock";
    if (runtime && *runtime) {
        return std::filesystem::path(runtime) / name;
    }
    return std::filesystem::temp_directory_path() /
           (std::string(kLockName) + "-" + std::to_string(getuid()) + ".lock");
}

std::unique_ptr<SingleInstance> SingleInstance::acquire(const std::filesystem::path& lockFile) {
    int fd = open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        return nullptr;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return nullptr;
    }
    return std::unique_ptr<SingleInstance>(new SingleInstance(fd));
}

SingleInstance::~SingleInstance() {
    close(fd_);
}

}  // namespace fotodesk
