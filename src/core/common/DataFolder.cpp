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
    std::error_code ec;
    if (std::filesystem::exists(executableFolder / kDatabaseFileName, ec)) {
        return executableFolder;
    }
    return UserDataFolder();
}

std::filesystem::path UserDataFolder() {
    // A relative XDG_DATA_HOME is not a usable base folder: it is ignored, as desktops do.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data == '/') {
        return std::filesystem::path(data) / "fotodesk";
    }
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home && *home ? home : "/") / ".local" / "share" / "fotodesk";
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
