// Thumbnails of a folder of twelve-megapixel JPEGs against vipsthumbnail over the same files
// in the same run, and the listing of a folder of 2,000 image names.
#include <vips/vips.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/VipsStartup.h"
#include "photo/PhotoFolder.h"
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

    // The peer: one vipsthumbnail process over all files.
    const fs::path out = work / "vipsthumbnail-out";
    fs::remove_all(out);
    fs::create_directories(out);
    std::string command = "vipsthumbnail -s 100x90 -o '" + out.string() + "/%s.jpg'";
    for (const fs::path& file : files) {
        command += " '" + file.string() + "'";
    }
    auto start = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "vipsthumbnail failed (Debian package libvips-tools)\n");
        return 1;
    }
    const double peer = Seconds(start);

    size_t made = 0;
    start = std::chrono::steady_clock::now();
    ThumbnailWorker worker(files,
                           [&](size_t, std::optional<RgbImage> thumb) { made += thumb ? 1 : 0; });
    std::atomic<bool> stop{false};
    worker.run(stop);
    const double ours = Seconds(start);

    // 2,000 names: the listing is what shows before any thumbnail.
    const fs::path many = work / "names";
    fs::create_directories(many);
    for (int i = 0; i < 2000; ++i) {
        const fs::path file = many / ("DSC_" + std::to_string(10000 + i) + ".JPG");
        if (!fs::exists(file)) {
            std::ofstream(file) << "";
        }
    }
    start = std::chrono::steady_clock::now();
    const PhotoFolder::Listing listing = PhotoFolder::list(many);
    const double listTime = Seconds(start);

    std::printf(
        "thumbnails of %d photos: fotodesk %.2f s (%zu made), vipsthumbnail %.2f s, "
        "ratio %.2f (target <= 0.70)\n",
        count, ours, made, peer, ours / peer);
    std::printf("listing %zu names: %.1f ms (target <= 300 ms)\n", listing.names.size(),
                listTime * 1000);
    return 0;
}
