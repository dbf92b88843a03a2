/*
 * Carries out the backup window's commands and the backup at exit. Each path asks
 * ShopDatabase::ServerOf for a server: an empty answer picks DatabaseBackup on the local database
 * file, and any other answer picks ServerBackup on that server, both given the clock's present
 * time. Results go to the event log. The window commands also tell the operator through the
 * prompter, while the exit backup writes only to stderr and the log.
 */
#include "BackupRestore.h"

#include <iostream>

#include "DatabaseBackup.h"
#include "ServerBackup.h"
#include "common/Clock.h"
#include "common/EventLog.h"
#include "common/Prompter.h"
#include "data/ShopDatabase.h"

namespace fotodesk {

BackupRestore::BackupRestore(DataFolder dataFolder, Prompter& prompter, Clock& clock)
    : dataFolder_(std::move(dataFolder)), prompter_(prompter), clock_(clock) {}

BackupSettings::Values BackupRestore::openBackupPage() {
    return BackupSettings(dataFolder_).loadForPage();
}

void BackupRestore::saveSettings(const std::string& folder, bool automatic) {
    bool saved = BackupSettings(dataFolder_).save(folder, automatic);
    // A failed write only changes the message; nothing is retried or returned to the caller.
    prompter_.tell(kTitleHint, saved ? kSettingsSavedMessage : kSettingsNotSavedMessage);
}

void BackupRestore::backUpNow(const std::string& folder) {
    // An empty folder returns with no message and no log entry.
    if (folder.empty()) {
        return;
    }
    const std::string server = ShopDatabase::ServerOf(dataFolder_);
    // failure is read only when no file was written.
    BackupFailure failure;
    const auto written =
        server.empty()
            ? DatabaseBackup::BackUp(dataFolder_.database(), folder, clock_.now(), &failure)
            : ServerBackup::BackUp(server, folder, clock_.now(), &failure);
    if (written) {
        LogEventAt("backup written: ", written->string());
        prompter_.tell(kTitleHint, kBackedUpMessage);
        return;
    }
    // The same cause text goes into the log and, after the fixed failure message, to the operator.
    LogEventAt("backup into ", folder, " failed: " + failure.text());
    prompter_.tell(kTitleHint, std::string(kBackupFailedMessage) + failure.text());
}

BackupRestore::AfterRestore BackupRestore::restoreNow(
    const std::string& backupFile, const std::function<void()>& closeConnection) {
    if (backupFile.empty()) {
        // With no file chosen, closeConnection never runs and the program keeps running.
        prompter_.tell(kTitleHint, kNoRestoreFileMessage);
        return AfterRestore::KeepRunning;
    }
    const std::string server = ShopDatabase::ServerOf(dataFolder_);
    const DatabaseBackup::RestoreResult result =
        server.empty()
            ? DatabaseBackup::Restore(backupFile, dataFolder_.database(), closeConnection, actor_,
                                      clock_.now())
            : ServerBackup::Restore(backupFile, server, closeConnection, actor_, clock_.now());
    // Only Restored is logged as restored; Refused, Failed and FailedAfterClosing are all logged
    // as failed.
    LogEvent("restore from " + backupFile +
             (result == DatabaseBackup::RestoreResult::Restored ? ": restored" : ": failed"));
    switch (result) {
        case DatabaseBackup::RestoreResult::Restored:
            prompter_.tell(kTitleHint, kRestoredMessage);
            // The connection was closed by closeConnection, so the program must end and be started
            // again on the restored database.
            return AfterRestore::EndProgram;
        case DatabaseBackup::RestoreResult::FailedAfterClosing:
            // The old database is still in place, but the connection is gone: a new start
            // opens it again.
            prompter_.tell(kTitleHint, kRestoreFailedMessage);
            return AfterRestore::EndProgram;
        case DatabaseBackup::RestoreResult::Refused:
        // In DatabaseBackup::Restore, both results return before closeConnection is called, so the
        // program keeps its open connection.
        case DatabaseBackup::RestoreResult::Failed:
            break;
    }
    prompter_.tell(kTitleHint, kRestoreFailedMessage);
    return AfterRestore::KeepRunning;
}

bool RunAutomaticBackup(const DataFolder& dataFolder, const Clock& clock) {
    BackupSettings settings(dataFolder);
    // Any AutoBak value other than 1, a missing key included, skips the backup and returns false.
    if (!settings.automatic()) {
        return false;
    }
    std::filesystem::path folder = settings.folder();
    if (folder.empty()) {
        // Unlike loadForPage, this fallback is not written back into the settings file.
        folder = settings.defaultFolder();
    }
    const std::string server = ShopDatabase::ServerOf(dataFolder);
    BackupFailure failure;
    const auto written =
        server.empty()
            ? DatabaseBackup::BackUp(dataFolder.database(), folder, clock.now(), &failure)
            : ServerBackup::BackUp(server, folder, clock.now(), &failure);
    if (!written) {
        // Nobody is told at exit: the log is where the cause can be read.
        std::cerr << "fotodesk: the backup at exit into " << folder << " failed: " << failure.text()
                  << "\n";
        LogEventAt("backup at exit into ", folder.string(), " failed: " + failure.text());
        return false;
    }
    LogEventAt("backup at exit written: ", written->string());
    return true;
}

}  // namespace fotodesk
