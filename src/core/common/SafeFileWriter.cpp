#include "SafeFileWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace fotodesk {

namespace {

constexpr std::string_view kTemporaryMark = ".tmp-";

}  // namespace

std::filesystem::path TemporaryPathBeside(const std::filesystem::path& target) {
    return target.string() + std::string(kTemporaryMark) + std::to_string(getpid());
}

std::optional<std::string> TemporaryTargetName(std::string_view fileName) {
    size_t mark = fileName.rfind(kTemporaryMark);
    if (mark == std::string_view::npos || mark == 0) {
        return std::nullopt;
    }
    std::string_view pid = fileName.substr(mark + kTemporaryMark.size());
    if (pid.empty() || pid.find_first_not_of("0123456789") != std::string_view::npos) {
        return std::nullopt;
    }
    return std::string(fileName.substr(0, mark));
}

bool WriteFileReplacing(const std::filesystem::path& target, std::string_view bytes) {
    std::error_code ec;
    // A folder, pipe, device or socket at the target's name (or at the end of its link) is
    // not a file this writer may replace.
    struct stat info {};
    if (::stat(target.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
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
