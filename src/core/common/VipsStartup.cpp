#include "common/VipsStartup.h"

#include <vips/vips.h>

#include <mutex>

namespace fotodesk {

bool EnsureVipsStarted() {
    static std::once_flag once;
    static bool started = false;
    std::call_once(once, [] {
        started = VIPS_INIT("fotodesk") == 0;
        if (started) {
            // Header reads go through the operation cache too; keep it from holding
            // thousands of open files during a folder scan.
            vips_cache_set_max_files(16);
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
