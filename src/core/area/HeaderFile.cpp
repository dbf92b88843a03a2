/*
 * Wraps a POSIX file descriptor for reading headers. The constructor opens the file without
 * blocking and keeps the descriptor only for a regular file, recording its size. readAt reads
 * exact byte ranges with pread, counting its calls and the bytes they bring.
 */
#include "HeaderFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace fotodesk {

HeaderFile::HeaderFile(const std::filesystem::path& path) {
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    struct stat st;
    // For a failed fstat or anything but a regular file (FIFO, device, folder), the descriptor is
    // closed and isOpen reports false.
    if (fd_ >= 0 && (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(fd_);
        fd_ = -1;
    }
    if (fd_ >= 0) {
        size_ = static_cast<uint64_t>(st.st_size);
    }
}

HeaderFile::~HeaderFile() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

bool HeaderFile::readAt(uint64_t offset, size_t count, unsigned char* out) {
    // The remaining size is compared with the count, so the check cannot overflow: size 100,
    // offset 90, count 20 gives 10 < 20, which is refused.
    if (offset > size_ || size_ - offset < count) {
        return false;
    }
    // Each call is counted once, before reading, even when the read then fails.
    ++readCount_;
    size_t have = 0;
    while (have < count) {
        // pread leaves the file offset alone; short reads are continued, EINTR is retried, and end
        // of file fails the read.
        ssize_t n = ::pread(fd_, out + have, count - have, off_t(offset + have));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        have += size_t(n);
        bytesRead_ += uint64_t(n);
    }
    return true;
}

}  // namespace fotodesk
