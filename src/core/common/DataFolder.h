#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace fotodesk {

// Names of the files that live in the data folder.
inline constexpr const char* kDatabaseFileName = "mydb.mdb";
inline constexpr const char* kPrintSettingsFileName = "print.ini";
inline constexpr const char* kBackupSettingsFileName = "Bak.ini";
inline constexpr const char* kScanRulesFileName = "ScandRule.ini";
inline constexpr const char* kAppSettingsFileName = "fotodesk.ini";
// The program's log (RotatingFileLog).
inline constexpr const char* kLogFileName = "fotodesk.log";
// Held by the one program that works on the folder (SingleInstance).
inline constexpr const char* kLockFileName = "RunOnlyOnefotodesk.lock";
inline constexpr const char* kDataDirEnvironmentVariable = "FOTODESK_DATA_DIR";

// The folder that holds the database and the settings files: the --data-dir argument when
// given, else the environment variable FOTODESK_DATA_DIR when set and not empty, else the
// executable's folder when it holds a database (a portable installation, copied over from
// the shop's old computer with its data), else the user's data folder.
std::filesystem::path ResolveDataFolder(const std::optional<std::string>& dataDirArgument,
                                        const std::filesystem::path& executableFolder);

// The user's data folder of an installed program: $XDG_DATA_HOME/fotodesk, or
// ~/.local/share/fotodesk without it.
std::filesystem::path UserDataFolder();

// The folder of the running executable.
std::filesystem::path ExecutableFolder();

// The data folder with its files, handed to everything that reads or writes them.
class DataFolder {
public:
    explicit DataFolder(std::filesystem::path folder) : folder_(std::move(folder)) {}

    const std::filesystem::path& folder() const { return folder_; }
    std::filesystem::path database() const { return folder_ / kDatabaseFileName; }
    std::filesystem::path printSettings() const { return folder_ / kPrintSettingsFileName; }
    std::filesystem::path backupSettings() const { return folder_ / kBackupSettingsFileName; }
    std::filesystem::path scanRules() const { return folder_ / kScanRulesFileName; }
    std::filesystem::path appSettings() const { return folder_ / kAppSettingsFileName; }
    std::filesystem::path lockFile() const { return folder_ / kLockFileName; }
    std::filesystem::path logFile() const { return folder_ / kLogFileName; }

private:
    std::filesystem::path folder_;
};

// The operator's message about a settings file (print.ini, Bak.ini, ScandRule.ini,
// fotodesk.ini) at which something other than a plain file stands, naming the file and what
// it is; nothing when the file is missing or plain. Such a file is neither read nor
// replaced: its defaults apply.
std::optional<std::string> RefusedSettingsFileMessage(const std::filesystem::path& file);

// The same for the log, which is never written through a symbolic link either.
std::optional<std::string> RefusedLogFileMessage(const std::filesystem::path& file);

// The messages about the log and the settings files of the folder, told at the start.
std::vector<std::string> RefusedFileMessages(const DataFolder& data);

}  // namespace fotodesk
