#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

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

    // Appends the file's bytes from the current end of the buffer until it holds `want`
    // bytes or the file ends; false on a read error.
    bool readTo(std::vector<unsigned char>& buffer, size_t want);

    // Reads exactly `count` bytes at `offset`; false when the file is shorter or a read fails.
    bool readAt(uint64_t offset, size_t count, unsigned char* out);

private:
    int fd_ = -1;
    uint64_t size_ = 0;
};

}  // namespace fotodesk
