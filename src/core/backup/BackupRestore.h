#pragma once

#include <functional>
#include <string>

#include "BackupSettings.h"
#include "common/DataFolder.h"
#include "data/Actor.h"

namespace fotodesk {

class Clock;
class Prompter;

// The commands of the backup window: the settings of the backup page, backing up now, and
// restoring a backup, each with the messages the operator sees.
class BackupRestore {
public:
    static constexpr const char* kBackedUpMessage = "备份成功！";
    static constexpr const char* kBackupFailedMessage = "备份失败！稍后再试。";
    static constexpr const char* kSettingsSavedMessage = "保存设置成功。";
    static constexpr const char* kSettingsNotSavedMessage = "保存设置失败！稍后再试。";
    static constexpr const char* kNoRestoreFileMessage = "请选择已备份的数据库文件。";
    static constexpr const char* kRestoredMessage = "恢复成功！请重新开一次软件！";
    static constexpr const char* kRestoreFailedMessage = "恢复失败！稍后再试。";

    // Whether the program can go on after a restore.
    enum class AfterRestore { KeepRunning, EndProgram };

    BackupRestore(DataFolder dataFolder, Prompter& prompter, Clock& clock);

    // Who restores, for the audit log.
    void setActor(Actor actor) { actor_ = std::move(actor); }

    // The settings the backup page shows; writes the defaults of missing keys.
    BackupSettings::Values openBackupPage();

    void saveSettings(const std::string& folder, bool automatic);

    // Backs the database up into the folder now; an empty folder does nothing. A failure is
    // told as kBackupFailedMessage followed by its cause (BackupFailure::text()).
    void backUpNow(const std::string& folder);

    // Puts the backup in place of the database. closeConnection must close the program's
    // connection to it; it runs only once the backup has been checked and staged. A backup
    // that is not a database of this system is refused and the connection stays open.
    AfterRestore restoreNow(const std::string& backupFile,
                            const std::function<void()>& closeConnection);

private:
    DataFolder dataFolder_;
    Prompter& prompter_;
    Clock& clock_;
    Actor actor_;
};

// The backup at the end of every run when Bak.ini asks for it (AutoBak=1): into BakPath, or
// the default folder when that is empty. Silent; false when no backup was written, with the
// cause in the event log.
bool RunAutomaticBackup(const DataFolder& dataFolder, const Clock& clock);

}  // namespace fotodesk
