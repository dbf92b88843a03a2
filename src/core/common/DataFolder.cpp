/*
 * Decides which folder holds the data and builds the operator's messages about settings and log
 * files that are not plain files. ResolveDataFolder returns the first source that applies and
 * falls back to UserDataFolder. ExecutableFolder supplies its second argument. The messages rely
 * on NotPlainKind, which gives empty text for a file that may be used. Settings files pass
 * Symlinks::Follow, while the log passes Symlinks::Refuse.
 */
#include "DataFolder.h"

#include <cstdlib>

#include "PlainFile.h"

namespace fotodesk {

std::filesystem::path ResolveDataFolder(const std::optional<std::string>& dataDirArgument,
                                        const std::filesystem::path& executableFolder) {
    if (dataDirArgument && !dataDirArgument->empty()) {
        // A relative --data-dir is resolved against the current working directory at this moment.
        return std::filesystem::absolute(*dataDirArgument);
    }
    if (const char* env = std::getenv(kDataDirEnvironmentVariable); env && *env) {
        return std::filesystem::absolute(env);
    }
    std::error_code ec;
    // The error_code overload makes a folder that cannot be checked count as holding no database,
    // instead of throwing.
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
    // When HOME is unset or empty, this gives "/.local/share/fotodesk".
    return std::filesystem::path(home && *home ? home : "/") / ".local" / "share" / "fotodesk";
}

std::filesystem::path ExecutableFolder() {
    std::error_code ec;
    // /proc/self/exe exists only on Linux. When it cannot be read, the working directory stands in
    // for the executable's folder.
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) {
        return std::filesystem::current_path();
    }
    return exe.parent_path();
}

std::optional<std::string> RefusedSettingsFileMessage(const std::filesystem::path& file) {
    const std::string kind = NotPlainKind(file, Symlinks::Follow);
    if (kind.empty()) {
        return std::nullopt;
    }
    return "设置文件 " + file.string() + " 是一个" + kind +
           "，不是普通文件。本软件不读取也不改写它，它的设置按默认值使用；请删除它或换成普通文件。";
}

std::optional<std::string> RefusedLogFileMessage(const std::filesystem::path& file) {
    const std::string kind = NotPlainKind(file, Symlinks::Refuse);
    if (kind.empty()) {
        return std::nullopt;
    }
    return "日志文件 " + file.string() + " 是一个" + kind +
           "，不是普通文件。本软件不写入它，这次不记日志；请删除它，下次启动时会新建日志文件。";
}

std::vector<std::string> RefusedFileMessages(const DataFolder& data) {
    std::vector<std::string> messages;
    // The log's message comes first, then the four settings files' messages in a fixed order.
    if (auto message = RefusedLogFileMessage(data.logFile())) {
        messages.push_back(std::move(*message));
    }
    for (const auto& file :
         {data.appSettings(), data.printSettings(), data.backupSettings(), data.scanRules()}) {
        if (auto message = RefusedSettingsFileMessage(file)) {
            messages.push_back(std::move(*message));
        }
    }
    return messages;
}

}  // namespace fotodesk
