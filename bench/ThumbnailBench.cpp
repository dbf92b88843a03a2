// Thumbnails of a folder of twelve-megapixel JPEGs against vipsthumbnail over the same files
// in the same run, the second opening of that folder through the desktop's thumbnail cache
// against the first, and the listing of a folder of 2,000 image names.
#include <vips/vips.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "TestImages.h"
#include "common/VipsStartup.h"
#include "photo/PhotoDecoder.h"
#include "photo/PhotoFolder.h"
#include "photo/ThumbnailCache.h"
#include "photo/ThumbnailWorker.h"

using namespace fotodesk;
namespace fs = std::filesystem;

namespace {

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// A smooth random picture of 4000 x 3000, so that the JPEGs have a camera photo's size.
bool MakePhoto(const fs::path& file, int seed) {
    VipsImage* noise[3] = {};
    for (int band = 0; band < 3; ++band) {
        if (vips_gaussnoise(&noise[band], 400, 300, "mean", 128.0, "sigma", 50.0, "seed",
                            seed * 3 + band, nullptr) != 0) {
            return false;
        }
    }
    VipsImage *joined = nullptr, *large = nullptr, *bytes = nullptr;
    bool ok = vips_bandjoin(noise, &joined, 3, nullptr) == 0 &&
              vips_resize(joined, &large, 10.0, nullptr) == 0 &&
              vips_cast_uchar(large, &bytes, nullptr) == 0 &&
              vips_jpegsave(bytes, file.c_str(), "Q", 90, nullptr) == 0;
    for (VipsImage* image : {noise[0], noise[1], noise[2], joined, large, bytes}) {
        if (image) {
            g_object_unref(image);
        }
    }
    return ok;
}

// A smaller copy of the photo, as a camera stores it in its header.
std::string CameraThumbnail(const fs::path& photo) {
    VipsImage* small = nullptr;
    if (vips_thumbnail(photo.c_str(), &small, 160, "height", 120, nullptr) != 0) {
        return {};
    }
    void* buffer = nullptr;
    size_t size = 0;
    const bool ok = vips_jpegsave_buffer(small, &buffer, &size, "Q", 80, nullptr) == 0;
    g_object_unref(small);
    std::string bytes = ok ? std::string(static_cast<const char*>(buffer), size) : std::string();
    g_free(buffer);
    return bytes;
}

// The photo as a camera writes it: an EXIF block with a maker note and the thumbnail right
// after the start marker, then the photo's own segments.
bool MakeCameraPhoto(const fs::path& photo, const fs::path& file) {
    const std::string thumbnail = CameraThumbnail(photo);
    std::ifstream in(photo, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    if (thumbnail.empty() || bytes.size() < 2) {
        return false;
    }
    const std::string exif =
        testing::JpegBuilder().cameraExif(300, 1, 30000, thumbnail).frame(1, 1).bytes();
    const size_t length = (size_t(uint8_t(exif[4])) << 8 | uint8_t(exif[5])) + 2;
    std::ofstream(file, std::ios::binary)
        << bytes.substr(0, 2) + exif.substr(2, length) + bytes.substr(2);
    return true;
}

// One vipsthumbnail process over all files, and ThumbnailWorker over the same files.
struct Timing {
    double ours = 0;
    double peer = 0;
    size_t made = 0;
};

bool TimeThumbnails(const std::vector<fs::path>& files, const fs::path& out, Timing& timing) {
    fs::remove_all(out);
    fs::create_directories(out);
    std::string command = "vipsthumbnail -s 100x90 -o '" + out.string() + "/%s.jpg'";
    for (const fs::path& file : files) {
        command += " '" + file.string() + "'";
    }
    auto start = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "vipsthumbnail failed (Debian package libvips-tools)\n");
        return false;
    }
    timing.peer = Seconds(start);
    start = std::chrono::steady_clock::now();
    ThumbnailWorker worker(
        files, [&](size_t, std::optional<RgbImage> thumb) { timing.made += thumb ? 1 : 0; });
    std::atomic<bool> stop{false};
    worker.run(stop);
    timing.ours = Seconds(start);
    return true;
}

// Resident and peak resident memory of this process in MiB, from /proc/self/status.
std::pair<double, double> ResidentMiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    double resident = 0, peak = 0;
    while (std::getline(status, line)) {
        if (line.starts_with("VmRSS:")) {
            resident = std::atof(line.c_str() + 6) / 1024;
        } else if (line.starts_with("VmHWM:")) {
            peak = std::atof(line.c_str() + 6) / 1024;
        }
    }
    return {resident, peak};
}

// One opening of the folder with the thumbnail cache: the worker over every file.
double TimeCachedOpening(const std::vector<fs::path>& files, const fs::path& cache, size_t& made) {
    made = 0;
    const auto start = std::chrono::steady_clock::now();
    ThumbnailWorker worker(
        files, [&](size_t, std::optional<RgbImage> thumb) { made += thumb ? 1 : 0; }, 0,
        ThumbnailCache(cache));
    std::atomic<bool> stop{false};
    worker.run(stop);
    return Seconds(start);
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path work =
        argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "fotodesk-bench";
    const int count = argc > 2 ? std::atoi(argv[2]) : 300;
    if (!EnsureVipsStarted()) {
        std::fprintf(stderr, "libvips does not start\n");
        return 1;
    }
    const fs::path photos = work / "photos";
    fs::create_directories(photos);
    std::vector<fs::path> files;
    for (int i = 0; i < count; ++i) {
        const fs::path file = photos / ("IMG_" + std::to_string(1000 + i) + ".jpg");
        if (!fs::exists(file) && !MakePhoto(file, i)) {
            std::fprintf(stderr, "cannot write %s\n", file.c_str());
            return 1;
        }
        files.push_back(file);
    }

    Timing plain;
    if (!TimeThumbnails(files, work / "vipsthumbnail-out", plain)) {
        return 1;
    }

    // The same folder opened twice with an empty cache of its own: the first opening decodes
    // and stores every thumbnail, the second finds them.
    const fs::path cache = work / "thumbnail-cache" / "thumbnails";
    fs::remove_all(cache.parent_path());
    size_t firstMade = 0, secondMade = 0;
    const double firstOpening = TimeCachedOpening(files, cache, firstMade);
    const double secondOpening = TimeCachedOpening(files, cache, secondMade);

    // 100 camera photos: the same pictures with an EXIF block and thumbnail in the header.
    const fs::path cameraFolder = work / "camera";
    fs::create_directories(cameraFolder);
    std::vector<fs::path> camera;
    for (size_t i = 0; i < files.size() && i < 100; ++i) {
        const fs::path file = cameraFolder / files[i].filename();
        if (!fs::exists(file) && !MakeCameraPhoto(files[i], file)) {
            std::fprintf(stderr, "cannot write %s\n", file.c_str());
            return 1;
        }
        camera.push_back(file);
    }
    Timing cameraTiming;
    if (!TimeThumbnails(camera, work / "vipsthumbnail-camera-out", cameraTiming)) {
        return 1;
    }

    // 2,000 names: the listing is what shows before any thumbnail.
    const fs::path many = work / "names";
    fs::create_directories(many);
    for (int i = 0; i < 2000; ++i) {
        const fs::path file = many / ("DSC_" + std::to_string(10000 + i) + ".JPG");
        if (!fs::exists(file)) {
            std::ofstream(file) << "";
        }
    }
    const auto start = std::chrono::steady_clock::now();
    const PhotoFolder::Listing listing = PhotoFolder::list(many);
    const double listTime = Seconds(start);

    std::printf(
        "thumbnails of %d photos: fotodesk %.2f s (%zu made), vipsthumbnail %.2f s, "
        "ratio %.2f (target <= 0.70)\n",
        count, plain.ours, plain.made, plain.peer, plain.ours / plain.peer);
    std::printf(
        "thumbnails of %zu camera photos with embedded thumbnails: fotodesk %.3f s (%zu made), "
        "vipsthumbnail %.2f s, ratio %.3f (target <= 0.05)\n",
        camera.size(), cameraTiming.ours, cameraTiming.made, cameraTiming.peer,
        cameraTiming.ours / cameraTiming.peer);
    // Browsing: every photo shown in a preview window of 1920 x 1080, one after the other,
    // each picture let go when the next comes, as the preview window does.
    const auto beforeBrowsing = ResidentMiB();
    size_t previews = 0;
    for (const fs::path& file : files) {
        previews += PhotoDecoder::decodeToFit(file, 1920, 1080) ? 1 : 0;
    }
    const auto afterBrowsing = ResidentMiB();

    std::printf(
        "folder of %d photos opened with the thumbnail cache: first %.2f s (%zu made), "
        "second %.3f s (%zu made), ratio %.3f (target <= 0.05); vipsthumbnail %.2f s, "
        "second opening / vipsthumbnail %.3f\n",
        count, firstOpening, firstMade, secondOpening, secondMade, secondOpening / firstOpening,
        plain.peer, secondOpening / plain.peer);
    std::printf(
        "resident memory: %.0f MiB before browsing %zu previews of 1920 x 1080, %.0f MiB after, "
        "peak %.0f MiB\n",
        beforeBrowsing.first, previews, afterBrowsing.first, afterBrowsing.second);
    std::printf("listing %zu names: %.1f ms (target <= 300 ms)\n", listing.names.size(),
                listTime * 1000);
    return 0;
}
