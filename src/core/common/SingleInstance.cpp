#include "SingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "PlainFile.h"

namespace fotodesk {

std::unique_ptr<SingleInstance> SingleInstance::acquire(const std::filesystem::path& lockFile) {
    std::error_code reason;
    return acquire(lockFile, reason);
}

std::unique_ptr<SingleInstance> SingleInstance::acquire(const std::filesystem::path& lockFile,
                                                        std::error_code& reason) {
    // Never through a link and never anything but a plain file: a folder or a pipe there
    // cannot be locked, so a start that went on anyway would let a second copy in.
    const int fd = OpenPlainFile(lockFile, O_RDWR | O_CREAT, Symlinks::Refuse, reason, 0600);
    if (fd < 0) {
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

std::optional<std::string> SingleInstance::RefusedStartMessage(
    const std::filesystem::path& lockFile, const std::error_code& reason) {
    if (reason == std::errc::operation_would_block) {
        return kAlreadyRunningMessage;
    }
    if (reason == PlainFileError::NotPlainFile) {
        const std::string kind = NotPlainKind(lockFile, Symlinks::Refuse);
        return "文件 " + lockFile.string() + " 是一个" + (kind.empty() ? "特殊文件" : kind) +
               "，不是普通文件，无法确认是否已有本软件在使用这个数据文件夹，程序不能在这个文件夹上"
               "启动。请删除它后再启动。";
    }
    return std::nullopt;
}

SingleInstance::~SingleInstance() {
    close(fd_);
}

}  // namespace fotodesk
