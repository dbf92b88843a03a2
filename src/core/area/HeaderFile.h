#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace fotodesk {

// An image file opened to read its header: regular files only, read-only, opened without
// blocking so that a FIFO or device named like a photo cannot stall a scan. Closed when the
// object goes.
class HeaderFile {
public:
    explicit HeaderFile(const std::filesystem::path& path);
    ~HeaderFile();
    HeaderFile(const HeaderFile&) = delete;
    HeaderFile& operator=(const HeaderFile&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    uint64_t size() const { return size_; }

    // Reads exactly `count` bytes at `offset`; false when the file is shorter or a read fails.
    bool readAt(uint64_t offset, size_t count, unsigned char* out);

    // How many reads were asked of the file and how many bytes they brought, so that the
    // cost of a header reader can be checked.
    int readCount() const { return readCount_; }
    uint64_t bytesRead() const { return bytesRead_; }

private:
    int fd_ = -1;
    uint64_t size_ = 0;
    int readCount_ = 0;
    uint64_t bytesRead_ = 0;
};

}  // namespace fotodesk
