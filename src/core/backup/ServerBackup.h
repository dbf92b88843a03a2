#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "DatabaseBackup.h"
#include "common/Clock.h"

namespace fotodesk {

// Backup and restore of a shop database on a PostgreSQL server: pg_dump's custom format in
// the backup folder, under the same names as the file's backups, and pg_restore --clean into
// the same database. The tools run with an argument vector (no shell); the connection string
// goes to them as one argument without its password, which comes from ~/.pgpass or the
// environment as for the program, or, when the string gives one, from the tools' own
// environment (a command line is visible to every user of the machine).
class ServerBackup {
public:
    // The schema of the shop (the connection's search path) is dumped into a temporary name
    // in the folder, renamed when pg_dump succeeded. The path of the backup, or nothing, with
    // the cause in failure when one is given.
    static std::optional<std::filesystem::path> BackUp(const std::string& connectionString,
                                                       const std::filesystem::path& folder,
                                                       const LocalDateTime& at,
                                                       BackupFailure* failure = nullptr);

    // Whether the file is a pg_dump archive that holds the data of the system's tables.
    static bool IsSystemBackup(const std::filesystem::path& file);

    // Restores the backup into the server database in one transaction: either all of it or
    // nothing. closeConnection runs first, once the backup has been checked, so the
    // program's own connection holds no lock on the tables being replaced. The audit log is
    // not replaced: it keeps every row and gets the row of the restore itself, by the actor
    // at the time given.
    static DatabaseBackup::RestoreResult Restore(const std::filesystem::path& backup,
                                                 const std::string& connectionString,
                                                 const std::function<void()>& closeConnection,
                                                 const Actor& actor = {},
                                                 const LocalDateTime& at = {});

    // Runs a program found on PATH with the arguments, and the variables ("NAME=value") added
    // to this program's environment; its standard output goes to the file when one is given.
    // True when it ended with status 0.
    static bool Run(const std::vector<std::string>& arguments,
                    const std::filesystem::path& output = {},
                    const std::vector<std::string>& environment = {});
};

}  // namespace fotodesk
