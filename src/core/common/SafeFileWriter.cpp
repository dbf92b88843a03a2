#include "SafeFileWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace fotodesk {

std::filesystem::path TemporaryPathBeside(const std::filesystem::path& target) {
    return target.string() + ".tmp-" + std::to_string(getpid());
}

bool WriteFileReplacing(const std::filesystem::path& target, std::string_view bytes) {
    std::error_code ec;
    if (std::filesystem::is_directory(target, ec)) {
        return false;
    }
    // A file the user made read-only stays unchanged, as the desktop would have it.
    if (std::filesystem::exists(target, ec) && access(target.c_str(), W_OK) != 0) {
        return false;
    }
    const std::string temp = TemporaryPathBeside(target).string();
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return false;
    }
    const char* p = bytes.data();
    size_t left = bytes.size();
    bool ok = true;
    while (left > 0) {
        ssize_t n = write(fd, p, left);
        if (n < 0) {
            ok = false;
            break;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    if (ok && fsync(fd) != 0) {
        ok = false;
    }
    if (close(fd) != 0) {
        ok = false;
    }
    if (ok && std::rename(temp.c_str(), target.c_str()) != 0) {
        ok = false;
    }
    if (!ok) {
        unlink(temp.c_str());
    }
    return ok;
}

}  // namespace fotodesk
