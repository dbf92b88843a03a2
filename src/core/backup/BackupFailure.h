#pragma once

#include <filesystem>
#include <string>

namespace fotodesk {

// Why a backup was not written, in the operator's words: said after "备份失败！稍后再试。", so
// that a full disk or a folder nobody may write into is named and can be put right.
struct BackupFailure {
    enum class Cause {
        FolderNotCreated,    // the folder is missing and could not be made
        NotAFolder,          // the folder's path names a file
        NoPermission,        // the folder does not let this account write into it
        ReadOnly,            // the folder is on a disk mounted read-only
        DiskFull,            // no room left on the folder's disk
        DatabaseUnreadable,  // the database file could not be read
        DatabaseBusy,        // another program kept the database locked the whole time
        ServerNotReached,    // the database server could not be reached
        DumpFailed,          // pg_dump did not finish for another reason
        Other,               // another error while writing into the folder
    };

    Cause cause = Cause::Other;
    std::filesystem::path path;     // the folder, or the database file that could not be read
    std::filesystem::path blocker;  // FolderNotCreated: a file where a folder of the path should be
    int error = 0;                  // the system's error number, when one is known

    // The cause of a failed write into the folder, from the system's error number.
    static BackupFailure OfWrite(const std::filesystem::path& folder, int error);

    // One or two sentences, each ending in "。".
    std::string text() const;
};

}  // namespace fotodesk
