/*
 * Starts libvips at most once per process through call_once; each call returns whether that start
 * succeeded.
 */
#include "PhotoVips.h"

#include <vips/vips.h>

#include <mutex>

namespace fotodesk {

bool EnsurePhotoVipsStarted() {
    static std::once_flag once;
    static bool started = false;
    std::call_once(once, [] { started = VIPS_INIT("fotodesk") == 0; });
    return started;
}

}  // namespace fotodesk
