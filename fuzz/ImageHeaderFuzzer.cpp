// libFuzzer target for the image header readers: the JPEG marker walk (with and without the
// thumbnail), the PNG and TIFF header readers and MeasureImage's direct route, on any bytes.
// These read files from folders the shop is handed, so no header may crash them, read
// outside the file or give a size that is not finite and positive.

#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "area/HeaderFile.h"
#include "area/JpegHeaderWalk.h"
#include "area/MeasureImage.h"
#include "area/PngTiffHeaders.h"

namespace {

// The fuzzer covers the direct readers alone: the files they leave to libvips stop here.
bool NoImageLibrary(const std::filesystem::path&, fotodesk::ImageLibraryHeader&) {
    return false;
}

// One in-memory file that holds the current input, reached by two names whose extensions
// send MeasureImage down its JPEG and its PNG/TIFF route.
struct InputFile {
    int fd = -1;
    std::filesystem::path folder;
    std::filesystem::path asJpeg;
    std::filesystem::path asOther;

    InputFile() {
        fd = memfd_create("fotodesk-fuzz-input", MFD_CLOEXEC);
        char pattern[] = "/tmp/fotodesk-fuzz-XXXXXX";
        if (fd < 0 || mkdtemp(pattern) == nullptr) {
            std::abort();
        }
        folder = pattern;
        const std::filesystem::path target = "/proc/self/fd/" + std::to_string(fd);
        asJpeg = folder / "input.jpg";
        asOther = folder / "input.png";
        std::filesystem::create_symlink(target, asJpeg);
        std::filesystem::create_symlink(target, asOther);
    }
    ~InputFile() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    void hold(const uint8_t* data, size_t size) {
        if (ftruncate(fd, 0) != 0 || (size > 0 && pwrite(fd, data, size, 0) != ssize_t(size))) {
            std::abort();
        }
    }
};

void Check(bool condition) {
    if (!condition) {
        __builtin_trap();
    }
}

void CheckStoredSize(const fotodesk::HeaderReading& reading) {
    if (reading.verdict != fotodesk::HeaderReading::Verdict::kRead) {
        return;
    }
    Check(reading.size.width > 0 && reading.size.height > 0);
    Check(std::isfinite(reading.size.xDpi) && reading.size.xDpi >= 0);
    Check(std::isfinite(reading.size.yDpi) && reading.size.yDpi >= 0);
}

void CheckMeasurement(const fotodesk::Measurement& m) {
    if (m.ok) {
        Check(std::isfinite(m.size.lengthCm) && m.size.lengthCm > 0);
        Check(std::isfinite(m.size.widthCm) && m.size.widthCm > 0);
        Check(std::isfinite(m.size.areaM2));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static InputFile input;
    input.hold(data, size);

    for (bool wantThumbnail : {false, true}) {
        fotodesk::HeaderFile file(input.asJpeg);
        Check(file.isOpen() && file.size() == size);
        fotodesk::JpegHeaderInfo info;
        if (fotodesk::WalkJpegHeader(file, info, wantThumbnail)) {
            Check(info.width > 0 && info.height > 0);
            // The thumbnail of a header that was read is handed on to be decoded: it must lie
            // inside the file. (A walk that fails is not used, whatever it filled in.)
            Check(info.thumbnailLength == 0 ||
                  (info.thumbnailOffset <= size &&
                   size - info.thumbnailOffset >= info.thumbnailLength));
            Check(info.orientation >= 1 && info.orientation <= 8);
        }
        Check(file.bytesRead() <= uint64_t(file.readCount()) * size);
    }
    {
        fotodesk::HeaderFile file(input.asOther);
        CheckStoredSize(fotodesk::ReadPngHeader(file));
        CheckStoredSize(fotodesk::ReadTiffHeader(file));
    }
    CheckMeasurement(fotodesk::MeasureImage(input.asJpeg, NoImageLibrary));
    CheckMeasurement(fotodesk::MeasureImage(input.asOther, NoImageLibrary));
    return 0;
}
