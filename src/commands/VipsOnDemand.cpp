/*
 * Loads the libvips measuring module from the executable's folder at most once per process and
 * forwards header reads to its exported function. LoadModule opens the module and resolves the
 * symbol, naming any failure on the error stream. MeasureWithVipsModule guards that load with
 * std::call_once, so threads that measure at the same time share one attempt and a failed load is
 * not tried again.
 */
#include "VipsOnDemand.h"

#include <dlfcn.h>

#include <iostream>
#include <mutex>

#include "common/DataFolder.h"

namespace fotodesk {
namespace {

constexpr const char* kModule = "fotodesk-vips.so";

using MeasureFunction = int (*)(const char*, uint32_t*, uint32_t*, double*, double*);

MeasureFunction LoadModule() {
    const std::filesystem::path module = ExecutableFolder() / kModule;
    // RTLD_NOW resolves all of the module's symbols here, so a missing dependency fails at load
    // time rather than in the middle of a measurement.
    void* handle = ::dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    void* symbol = handle ? ::dlsym(handle, "fotodesk_measure_with_image_library") : nullptr;
    if (symbol == nullptr) {
        // Files of other formats then fail to measure; say why once.
        const char* reason = ::dlerror();
        std::cerr << "fotodesk: cannot load " << module.string() << ": "
                  << (reason ? reason : "unknown error") << "\n";
        return nullptr;
    }
    return reinterpret_cast<MeasureFunction>(symbol);
}

}  // namespace

bool MeasureWithVipsModule(const std::filesystem::path& path, ImageLibraryHeader& header) {
    static std::once_flag once;
    static MeasureFunction measure = nullptr;
    std::call_once(once, [] { measure = LoadModule(); });
    // The module's function fills width, height and both resolutions through the pointers and
    // reports success with a nonzero result.
    return measure != nullptr &&
           measure(path.c_str(), &header.width, &header.height, &header.xDpi, &header.yDpi) != 0;
}

}  // namespace fotodesk
