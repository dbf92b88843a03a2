#include "common/VipsStartup.h"

#include <vips/vips.h>

#include <mutex>

namespace fotodesk {
namespace {

constexpr size_t kVipsCacheBytes = 16 * 1024 * 1024;
constexpr int kVipsCacheOperations = 50;

}  // namespace

bool EnsureVipsStarted() {
    static std::once_flag once;
    static bool started = false;
    std::call_once(once, [] {
        started = VIPS_INIT("fotodesk") == 0;
        if (started) {
            // Header reads go through the operation cache too; keep it from holding
            // thousands of open files during a folder scan.
            vips_cache_set_max_files(16);
            // Browsing photo after photo would otherwise keep up to 100 MB of decoded
            // pixels and a thousand operations in the cache; nothing here reuses them.
            vips_cache_set_max_mem(kVipsCacheBytes);
            vips_cache_set_max(kVipsCacheOperations);
        }
    });
    return started;
}

void StopVips() {
    if (EnsureVipsStarted()) {
        vips_shutdown();
    }
}

}  // namespace fotodesk
