#include "PlainFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace fotodesk {
namespace {

class PlainFileCategoryImpl final : public std::error_category {
public:
    const char* name() const noexcept override { return "plain file"; }
    std::string message(int) const override { return "不是普通文件"; }
};

int LookAt(const std::filesystem::path& path, Symlinks symlinks, struct stat& info) {
    return symlinks == Symlinks::Follow ? ::stat(path.c_str(), &info)
                                        : ::lstat(path.c_str(), &info);
}

}  // namespace

const std::error_category& PlainFileCategory() {
    static const PlainFileCategoryImpl category;
    return category;
}

std::error_code make_error_code(PlainFileError error) {
    return {static_cast<int>(error), PlainFileCategory()};
}

std::string NotPlainKind(const std::filesystem::path& path, Symlinks symlinks) {
    struct stat info {};
    if (LookAt(path, symlinks, info) != 0 || S_ISREG(info.st_mode)) {
        return {};
    }
    if (S_ISFIFO(info.st_mode)) {
        return "管道";
    }
    if (S_ISDIR(info.st_mode)) {
        return "文件夹";
    }
    if (S_ISLNK(info.st_mode)) {
        return "符号链接";
    }
    if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) {
        return "设备文件";
    }
    if (S_ISSOCK(info.st_mode)) {
        return "套接字";
    }
    return "特殊文件";
}

int OpenPlainFile(const std::filesystem::path& path, int flags, Symlinks symlinks,
                  std::error_code& error, mode_t mode) {
    // Looked at first, so that a device or a pipe is not even opened: opening some devices
    // has effects of its own.
    struct stat info {};
    if (LookAt(path, symlinks, info) == 0 && !S_ISREG(info.st_mode)) {
        error = PlainFileError::NotPlainFile;
        return -1;
    }
    // Non-blocking, in case a pipe took the file's place after the look.
    const int fd = ::open(
        path.c_str(),
        flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (symlinks == Symlinks::Refuse ? O_NOFOLLOW : 0),
        mode);
    if (fd < 0) {
        const int reason = errno;
        // A folder (EISDIR), a refused link (ELOOP) or a pipe without a reader (ENXIO) that
        // took the file's place after the look.
        const bool replaced = reason == EISDIR || reason == ELOOP || reason == ENXIO;
        error = replaced && !NotPlainKind(path, symlinks).empty()
                    ? std::error_code(PlainFileError::NotPlainFile)
                    : std::error_code(reason, std::generic_category());
        return -1;
    }
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        error = PlainFileError::NotPlainFile;
        return -1;
    }
    // A plain file: reads and writes behave as usual without the flag.
    const int status = ::fcntl(fd, F_GETFL);
    if (status >= 0) {
        ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
    }
    error.clear();
    return fd;
}

std::optional<std::string> ReadPlainFile(const std::filesystem::path& path,
                                         std::error_code& error) {
    const int fd = OpenPlainFile(path, O_RDONLY, Symlinks::Follow, error);
    if (fd < 0) {
        return std::nullopt;
    }
    std::string bytes;
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            error = std::error_code(errno, std::generic_category());
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) {
            break;
        }
        bytes.append(buffer, size_t(n));
    }
    ::close(fd);
    return bytes;
}

}  // namespace fotodesk
