#include "DataFolder.h"

#include <cstdlib>

namespace fotodesk {

std::filesystem::path ResolveDataFolder(const std::optional<std::string>& dataDirArgument,
                                        const std::filesystem::path& executableFolder) {
    if (dataDirArgument && !dataDirArgument->empty()) {
        return std::filesystem::absolute(*dataDirArgument);
    }
    if (const char* env = std::getenv(kDataDirEnvironmentVariable); env && *env) {
        return std::filesystem::absolute(env);
    }
    return executableFolder;
}

std::filesystem::path ExecutableFolder() {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) {
        return std::filesystem::current_path();
    }
    return exe.parent_path();
}

}  // namespace fotodesk
