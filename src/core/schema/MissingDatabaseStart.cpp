/*
 * Decides what a start does when the data folder has no shop database, and carries it out. Find
 * sorts a folder into one of four situations, and run loops on that answer. It asks through
 * Prompter and Questions and calls create, restore or claim until a folder can be opened or the
 * run ends. claim, create and restore share lockedFolder_ and lock_, the lock of a folder the
 * start made or moved to, which takeLock hands on afterwards. refused_ keeps the backups a restore
 * refused.
 */
#include "MissingDatabaseStart.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "InitialDatabase.h"
#include "backup/BackupSettings.h"
#include "backup/DatabaseBackup.h"
#include "common/AppSettings.h"
#include "common/Clock.h"
#include "common/EventLog.h"
#include "common/Prompter.h"
#include "common/SingleInstance.h"
#include "data/DbError.h"
#include "data/ShopDatabase.h"

namespace fotodesk {
namespace {

// "20130506080309.mdb": the name a backup gets after its moment.
bool IsBackupName(const std::string& name) {
    // A backup name is 14 digits and then ".mdb". For "20130506080309.mdb" the size is 18, and the
    // first non-digit, the dot, sits at index 14.
    constexpr size_t kDigits = 14;
    return name.size() == kDigits + 4 && name.ends_with(".mdb") &&
           name.find_first_not_of("0123456789") == kDigits;
}

bool Exists(const std::filesystem::path& path) {
    std::error_code ec;
    // symlink_status is used so a dangling link at the path still counts as present. A failed
    // lookup counts as absent.
    return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

bool IsFolder(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::is_directory(path, ec);
}

// Files the shop's earlier runs leave in its data folder. The log and the lock are not among
// them: every start makes those, also one on a folder that was empty.
bool HasShopFiles(const DataFolder& data) {
    for (const auto& file :
         {data.printSettings(), data.backupSettings(), data.scanRules(), data.appSettings()}) {
        if (Exists(file)) {
            return true;
        }
    }
    // An existing default backup folder counts as a shop file, even when it is empty.
    return IsFolder(BackupSettings(data).defaultFolder());
}

std::string Shown(const std::filesystem::path& path) {
    return path.string();
}

// Why no database could be made in the folder, in the operator's words where the system
// tells the cause.
std::string CreateFailure(const std::filesystem::path& folder, const std::error_code& made,
                          const DbError& error) {
    // This runs after create_directories, so a folder that is still missing could not be made, and
    // made holds that call's error.
    if (!IsFolder(folder)) {
        return made == std::errc::permission_denied ? "没有权限创建这个文件夹"
                                                    : "这个位置不能创建文件夹";
    }
    // errno is read straight after access fails. EROFS means a read-only disk, and any other cause
    // is reported as missing permission.
    if (::access(folder.c_str(), W_OK) != 0) {
        return errno == EROFS ? "磁盘是只读的" : "没有权限写入这个文件夹";
    }
    return error.description();
}

}  // namespace

MissingDatabaseStart::Situation MissingDatabaseStart::Find(const DataFolder& data) {
    // The server is checked first: when a server is named, the local file is not looked at, even
    // if it exists.
    if (!ShopDatabase::ServerOf(data).empty()) {
        return Situation::OnServer;
    }
    if (Exists(data.database())) {
        return Situation::Present;
    }
    // Any backup, in bak/ or in the folder Bak.ini names, makes this a shop folder, even with no
    // settings files.
    if (HasShopFiles(data) || !Backups(data).empty()) {
        return Situation::ShopFolder;
    }
    return Situation::NewFolder;
}

std::vector<std::filesystem::path> MissingDatabaseStart::Backups(const DataFolder& data) {
    const BackupSettings settings(data);
    std::vector<std::filesystem::path> folders{settings.defaultFolder()};
    // A relative folder from the settings is taken against the data folder, not the working
    // directory.
    if (std::string named = settings.folder(); !named.empty()) {
        std::filesystem::path folder(named);
        folders.push_back(folder.is_relative() ? data.folder() / folder : folder);
    }
    std::vector<std::filesystem::path> backups;
    for (const auto& folder : folders) {
        std::error_code ec;
        // A folder that cannot be opened or read ends its own listing quietly, and the other
        // folder is still read.
        for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
             it.increment(ec)) {
            std::error_code fileEc;
            if (IsBackupName(it->path().filename().string()) &&
                std::filesystem::is_regular_file(it->status(fileEc)) &&
                std::find(backups.begin(), backups.end(), it->path()) == backups.end()) {
                backups.push_back(it->path());
            }
        }
    }
    // The name is the moment, zero-padded: the greatest name is the newest backup.
    std::sort(backups.begin(), backups.end(), [](const auto& a, const auto& b) {
        // With a fixed 14 digits, string order is time order, so "20130506080309.mdb" sorts before
        // "20120101000000.mdb".
        return a.filename().string() > b.filename().string();
    });
    return backups;
}

MissingDatabaseStart::MissingDatabaseStart(Prompter& prompter, Questions& questions,
                                           const Clock& clock)
    : prompter_(prompter), questions_(questions), clock_(clock) {}

MissingDatabaseStart::~MissingDatabaseStart() = default;

std::unique_ptr<SingleInstance> MissingDatabaseStart::takeLock() {
    // This is cleared so a later claim does not count the handed-over lock as its own.
    lockedFolder_.clear();
    return std::move(lock_);
}

std::optional<DataFolder> MissingDatabaseStart::run(const DataFolder& data) {
    startFolder_ = data.folder();
    // This is recorded before any create. Only a start folder that existed at start is guarded by
    // the start's own lock (see claim).
    startFolderExisted_ = IsFolder(startFolder_);
    DataFolder current = data;
    for (;;) {
        const bool onStartFolder = current.folder() == startFolder_;
        switch (Find(current)) {
            case Situation::Present:
            case Situation::OnServer:
                return current;
            case Situation::NewFolder:
                if (prompter_.ask(kTitleConfirm, FillPlaceholder(kCreateQuestion, "%s",
                                                                 Shown(current.folder())))) {
                    if (create(current)) {
                        return current;
                    }
                } else if (onStartFolder) {
                    prompter_.tell(kTitleHint, kDeclinedMessage);
                    return std::nullopt;
                }
                // This is reached when create failed, and create has already said why. On the
                // start folder the run then ends without the decline message.
                if (onStartFolder) {
                    return std::nullopt;
                }
                // A chosen folder that stays without a database: back to the start's folder.
                lock_.reset();
                lockedFolder_.clear();
                current = DataFolder(startFolder_);
                continue;
            case Situation::ShopFolder:
                break;
        }
        std::optional<std::filesystem::path> backup;
        // This is the newest backup not refused in this run. After a refusal the next older one is
        // offered, and when none is left no restore is offered.
        for (const auto& candidate : Backups(current)) {
            if (!refused_.contains(candidate)) {
                backup = candidate;
                break;
            }
        }
        const std::string text = FillPlaceholder(kShopFolderText, "%s", Shown(current.folder()));
        switch (questions_.chooseForShopFolder(text, backup)) {
            case Choice::Create:
                if (create(current)) {
                    return current;
                }
                // A failed create or restore goes back round the loop, which looks at the same
                // folder again.
                break;
            case Choice::Restore:
                if (backup && restore(current, *backup)) {
                    return current;
                }
                break;
            case Choice::OtherFolder:
                if (auto picked = questions_.pickFolder(current.folder())) {
                    // The path is made absolute and normalised, so it compares equal to
                    // startFolder_ when it names that folder in the same text.
                    DataFolder chosen(std::filesystem::absolute(*picked).lexically_normal());
                    // A folder that another program holds is not switched to, and the current
                    // folder is asked about again.
                    if (chosen.folder() == startFolder_ || claim(chosen)) {
                        current = chosen;
                        LogEvent("data folder chosen at start: " + Shown(current.folder()));
                    }
                }
                break;
            case Choice::Quit:
                prompter_.tell(kTitleHint, kDeclinedMessage);
                return std::nullopt;
        }
    }
}

bool MissingDatabaseStart::claim(const DataFolder& data) {
    // A folder this start already locked, or a start folder that existed at start, is already
    // guarded. A start folder this start created needs its own lock.
    if (data.folder() == lockedFolder_ || (data.folder() == startFolder_ && startFolderExisted_)) {
        return true;
    }
    std::error_code reason;
    auto lock = SingleInstance::acquire(data.lockFile(), reason);
    if (!lock) {
        // A message means another program holds the folder. No message means the lock could not be
        // made for some other reason.
        if (auto refused = SingleInstance::RefusedStartMessage(data.lockFile(), reason)) {
            prompter_.tell(kTitleHint, *refused);
            return false;
        }
        // A folder that is missing or cannot be written to: nothing there to guard yet.
        return true;
    }
    // This assignment releases the lock of any folder chosen earlier.
    lock_ = std::move(lock);
    lockedFolder_ = data.folder();
    return true;
}

bool MissingDatabaseStart::create(const DataFolder& data) {
    std::error_code ec;
    // The folder is made first so its lock file can be created. A failure here shows up when the
    // database is created, and ec tells CreateFailure the cause.
    std::filesystem::create_directories(data.folder(), ec);
    if (!claim(data)) {
        return false;
    }
    try {
        CreateInitialDatabase(data.database());
    } catch (const DbError& e) {
        std::string message = FillPlaceholder(kCreateFailedMessage, "%s", Shown(data.folder()));
        prompter_.tell(kTitleHint,
                       FillPlaceholder(message, "%r", CreateFailure(data.folder(), ec, e)));
        LogEvent("database not created in " + Shown(data.folder()) + ": " + e.description());
        return false;
    }
    // The settings file as init writes it; a file that something else stands in for is
    // told at the next start and its defaults apply.
    if (!RefusedSettingsFileMessage(data.appSettings())) {
        const AppSettings settings(data.appSettings());
        settings.writeMissingDefaults();
        // A new shop is offered its first set-up after the login.
        settings.markShopSetupPending();
    }
    LogEvent("database created at start: " + Shown(data.database()));
    return true;
}

bool MissingDatabaseStart::restore(const DataFolder& data, const std::filesystem::path& backup) {
    if (!claim(data)) {
        return false;
    }
    const Actor actor{"", Actor::LocalCounterName()};
    const DatabaseBackup::RestoreResult result = DatabaseBackup::Restore(
        backup, data.database(), [] {}, actor, clock_.now());
    const std::string name = backup.filename().string();
    switch (result) {
        case DatabaseBackup::RestoreResult::Restored:
            LogEvent("restore at start from " + Shown(backup) + ": restored");
            prompter_.tell(kTitleApplication, FillPlaceholder(kRestoredMessage, "%s", name));
            return true;
        case DatabaseBackup::RestoreResult::Refused:
            // Only a refused backup is remembered, so the loop offers the next older one. A backup
            // that failed is offered again.
            refused_.insert(backup);
            prompter_.tell(kTitleHint,
                           FillPlaceholder(kRestoreRefusedMessage, "%s", Shown(backup)));
            break;
        case DatabaseBackup::RestoreResult::Failed:
        case DatabaseBackup::RestoreResult::FailedAfterClosing:
            prompter_.tell(kTitleHint, FillPlaceholder(kRestoreFailedMessage, "%s", Shown(backup)));
            break;
    }
    LogEvent("restore at start from " + Shown(backup) + ": failed");
    return false;
}

}  // namespace fotodesk
