#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "BackupFailure.h"
#include "common/Clock.h"
#include "data/Actor.h"

namespace fotodesk {

// Copies of the database file through SQLite's online backup, and putting one back. Both
// write a temporary file first and rename it when it is complete, so a failure never leaves
// a half-written backup or database behind.
class DatabaseBackup {
public:
    // The tables every database of this system has; the others are added at start.
    static constexpr const char* kSystemTables[] = {"custominfo", "ywkd", "pmj", "lsdj", "djmx"};
    // The operators and their rights; older files lack it.
    static constexpr const char* kOperatorTable = "czqx";

    enum class RestoreResult {
        Refused,             // not a complete database of this system; nothing was touched
        Failed,              // could not be staged; nothing was touched
        FailedAfterClosing,  // the connection was closed, the old file stays in place
        Restored,
    };

    // "20130506080309.mdb": the moment, zero-padded, so names sort by time and two moments
    // never share one.
    static std::string FileName(const LocalDateTime& at);

    // Creates the folder with every missing parent; false when it is not there afterwards,
    // with the cause in failure when one is given.
    static bool EnsureFolder(const std::filesystem::path& folder, BackupFailure* failure = nullptr);

    // A backup copy that is written keeps changing; one left unchanged for this long was
    // left behind by a backup that never finished.
    static constexpr std::chrono::hours kLeftoverAge{1};

    // Copies the database into the folder under the name of the moment, replacing a backup
    // of the same name. Committed data only: it reads through a connection of its own, so
    // the program may keep the file open. Unfinished copies that earlier backups left in the
    // folder longer than kLeftoverAge ago go first. The path of the backup, or nothing, with
    // the cause in failure when one is given.
    static std::optional<std::filesystem::path> BackUp(const std::filesystem::path& database,
                                                       const std::filesystem::path& folder,
                                                       const LocalDateTime& at,
                                                       BackupFailure* failure = nullptr);

    // Whether the file is a complete, undamaged database with the system's tables.
    static bool IsSystemDatabase(const std::filesystem::path& file);

    // Replaces the database with the backup. The backup is checked and staged beside the
    // database first; a backup without an operator table gets the database's operators on
    // the staged copy, so a restore never changes who may log in. closeConnection runs just
    // before the staged file is renamed over the database, and only when everything before
    // succeeded.
    // The staged copy also keeps the database's audit rows that the backup lacks and gets
    // the audit row of the restore itself, by the actor at the time given.
    static RestoreResult Restore(const std::filesystem::path& backup,
                                 const std::filesystem::path& database,
                                 const std::function<void()>& closeConnection,
                                 const Actor& actor = {}, const LocalDateTime& at = {});

    // Removes the staged copies (with their journals) that restores cut off before the
    // rename left beside the database. Only for the holder of the data folder's lock: no
    // other program can be writing one then. Files of any other name stay.
    static void RemoveLeftoverStagedCopies(const std::filesystem::path& database);
};

}  // namespace fotodesk
