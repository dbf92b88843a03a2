#include "DatabaseBackup.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string_view>
#include <thread>
#include <vector>

#include "audit/AuditLog.h"
#include "common/SafeFileWriter.h"
#include "data/Database.h"

namespace fotodesk {
namespace {

constexpr int kBusyRetries = 100;
constexpr auto kBusyPause = std::chrono::milliseconds(50);

// An SQLite connection closed when it goes out of scope.
class Connection {
public:
    Connection(const std::filesystem::path& file, int flags) {
        if (sqlite3_open_v2(file.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
            systemError_ = db_ != nullptr ? sqlite3_system_errno(db_) : 0;
            sqlite3_close_v2(db_);
            db_ = nullptr;
            return;
        }
        sqlite3_busy_timeout(db_, Database::kBusyTimeoutMs);
    }
    ~Connection() { sqlite3_close_v2(db_); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    sqlite3* get() const { return db_; }
    explicit operator bool() const { return db_ != nullptr; }
    // The system's error number of a failed open, 0 when none is known.
    int systemError() const { return systemError_; }

private:
    sqlite3* db_ = nullptr;
    int systemError_ = 0;
};

bool HasSqliteHeader(const std::filesystem::path& file) {
    static constexpr char kHeader[] = "SQLite format 3";  // with its terminating zero byte
    char bytes[sizeof kHeader] = {};
    std::ifstream in(file, std::ios::binary);
    return in.read(bytes, sizeof bytes) && std::equal(bytes, bytes + sizeof bytes, kHeader);
}

// Copies all pages of src into dst in one pass, which holds the source's read lock
// throughout and so copies one committed state. SQLITE_DONE, or the (extended) code of the
// failure.
int CopyPages(sqlite3* src, sqlite3* dst) {
    sqlite3_backup* backup = sqlite3_backup_init(dst, "main", src, "main");
    if (backup == nullptr) {
        return sqlite3_extended_errcode(dst);
    }
    int rc = SQLITE_OK;
    for (int attempt = 0; attempt < kBusyRetries; ++attempt) {
        rc = sqlite3_backup_step(backup, -1);
        if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED) {
            break;
        }
        std::this_thread::sleep_for(kBusyPause);
    }
    // A failed step leaves its extended code on the destination once the backup is finished.
    sqlite3_backup_finish(backup);
    if (rc == SQLITE_DONE && sqlite3_errcode(dst) == SQLITE_OK) {
        return SQLITE_DONE;
    }
    const int detailed = sqlite3_extended_errcode(dst);
    return (detailed & 0xff) == (rc & 0xff) ? detailed : rc;
}

// Flushes a file or folder to disk: 0, or the system's error number.
int SyncPath(const std::filesystem::path& path, int flags) {
    int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) {
        return errno;
    }
    const int error = fsync(fd) == 0 ? 0 : errno;
    if (::close(fd) != 0 && error == 0) {
        return errno;
    }
    return error;
}

// The cause of a page copy that failed with the SQLite code: a full disk, a source that
// cannot be read, or what the system said about the copy in the folder.
BackupFailure CopyFailure(int code, int systemError, const std::filesystem::path& source,
                          const std::filesystem::path& folder) {
    BackupFailure failure;
    switch (code & 0xff) {
        case SQLITE_FULL:
            return BackupFailure::OfWrite(folder, ENOSPC);
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            failure.cause = BackupFailure::Cause::DatabaseBusy;
            return failure;
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
            failure.cause = BackupFailure::Cause::DatabaseUnreadable;
            failure.path = source;
            return failure;
        default:
            break;
    }
    if (code == SQLITE_IOERR_READ || code == SQLITE_IOERR_SHORT_READ) {
        failure.cause = BackupFailure::Cause::DatabaseUnreadable;
        failure.path = source;
        return failure;
    }
    return BackupFailure::OfWrite(folder, systemError != 0 ? systemError : EIO);
}

void RemoveQuietly(const std::filesystem::path& file) {
    std::error_code ec;
    std::filesystem::remove(file, ec);
    std::filesystem::remove(file.string() + "-journal", ec);
}

// Writes a copy of the source database into a new file (mode 0600, as the database is),
// synced to disk. False, with nothing left behind, when any step fails; the cause then goes
// into failure when one is given.
bool WriteCopy(const std::filesystem::path& source, const std::filesystem::path& copy,
               BackupFailure* failure = nullptr) {
    const std::filesystem::path folder =
        copy.parent_path().empty() ? std::filesystem::path(".") : copy.parent_path();
    std::optional<BackupFailure> failed;
    RemoveQuietly(copy);
    const int fd = ::open(copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    const bool created = fd >= 0;
    if (!created) {
        failed = BackupFailure::OfWrite(folder, errno);
    } else {
        ::close(fd);
        Connection src(source, SQLITE_OPEN_READONLY);
        Connection dst(copy, SQLITE_OPEN_READWRITE);
        if (!src) {
            failed = BackupFailure{
                BackupFailure::Cause::DatabaseUnreadable, source, {}, src.systemError()};
        } else if (!dst) {
            failed =
                BackupFailure::OfWrite(folder, dst.systemError() != 0 ? dst.systemError() : EIO);
        } else {
            // The copy is a new file that nobody else sees until it is renamed.
            sqlite3_exec(dst.get(), "PRAGMA journal_mode=OFF", nullptr, nullptr, nullptr);
            const int rc = CopyPages(src.get(), dst.get());
            if (rc != SQLITE_DONE) {
                failed = CopyFailure(rc, sqlite3_system_errno(dst.get()), source, folder);
            }
        }
    }
    if (!failed) {
        if (const int error = SyncPath(copy, O_RDONLY); error != 0) {
            failed = BackupFailure::OfWrite(folder, error);
        }
    }
    if (!failed) {
        return true;
    }
    if (created) {
        RemoveQuietly(copy);
    }
    if (failure != nullptr) {
        *failure = *failed;
    }
    return false;
}

// The rollback journal SQLite keeps beside a file while a transaction on it is open.
constexpr std::string_view kJournalSuffix = "-journal";

// Whether the name is one that FileName gives.
bool IsBackupFileName(std::string_view name) {
    constexpr std::string_view kExtension = ".mdb";
    constexpr size_t kDigits = 14;
    return name.size() == kDigits + kExtension.size() && name.ends_with(kExtension) &&
           name.substr(0, kDigits).find_first_not_of("0123456789") == std::string_view::npos;
}

// Removes the regular files in the folder that are temporaries (or their journals) made for
// a file whose name isTarget accepts and, with writtenBefore, last written before then.
void RemoveTemporaries(const std::filesystem::path& folder,
                       const std::function<bool(const std::string&)>& isTarget,
                       std::optional<std::filesystem::file_time_type> writtenBefore) {
    std::vector<std::filesystem::path> leftovers;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        std::string name = it->path().filename().string();
        std::string_view copyName = name;
        if (copyName.ends_with(kJournalSuffix)) {
            copyName.remove_suffix(kJournalSuffix.size());
        }
        std::optional<std::string> target = TemporaryTargetName(copyName);
        if (!target || !isTarget(*target)) {
            continue;
        }
        std::error_code fileEc;
        if (!std::filesystem::is_regular_file(it->symlink_status(fileEc))) {
            continue;
        }
        if (writtenBefore) {
            auto written = it->last_write_time(fileEc);
            if (fileEc || written >= *writtenBefore) {
                continue;
            }
        }
        leftovers.push_back(it->path());
    }
    for (const auto& file : leftovers) {
        std::filesystem::remove(file, ec);
    }
}

// A backup from before the operator table existed would make the next start seed the
// administrator with the initial password: the staged copy gets the database's operators,
// table and rows as they are, in one transaction. True when there is nothing to carry.
bool CarryOperators(const std::filesystem::path& database, const std::filesystem::path& staged) {
    const std::string table = DatabaseBackup::kOperatorTable;
    std::error_code ec;
    try {
        auto copy = Database::open(staged);
        // Attaching a missing file would create it.
        if (copy->hasTable(table) || !std::filesystem::is_regular_file(database, ec)) {
            return true;
        }
        copy->execute("ATTACH DATABASE ? AS live", {database.string()});
        Rows create = copy->query(
            "select sql from live.sqlite_master where type='table' and name=? collate nocase",
            {table});
        if (!create.empty()) {
            Database::Transaction unit(*copy);
            copy->executeScript(create.front().at(0).value_or(""));
            copy->execute("insert into main." + QuoteIdentifier(table) + " select * from live." +
                          QuoteIdentifier(table));
            unit.commit();
        }
        copy->execute("DETACH DATABASE live");
        return true;
    } catch (const DbError&) {
        return false;
    }
}

// The audit log is append-only, so a restore must not take rows away: the staged copy gets
// every row of the database's log that is newer than its own, then the row of the restore.
// A backup from before the log existed gets the database's log table and its guards as they
// are, as the operators are carried. A database without a log (the upgrade of the next start
// creates it) gives the restore nothing to carry and nowhere to write its row.
bool CarryAuditLog(const std::filesystem::path& database, const std::filesystem::path& staged,
                   const std::filesystem::path& backup, const Actor& actor,
                   const LocalDateTime& at) {
    std::error_code ec;
    try {
        auto copy = Database::open(staged);
        copy->setActor(actor);
        Database::Transaction unit(*copy);
        if (std::filesystem::is_regular_file(database, ec)) {
            copy->execute("ATTACH DATABASE ? AS live", {database.string()});
            if (!copy->hasTable("czrz")) {
                // The table first, then its triggers.
                for (auto row : copy->query("select sql from live.sqlite_master where "
                                            "tbl_name='czrz' and type in ('table','trigger') "
                                            "and sql is not null order by type='trigger'")) {
                    copy->executeScript(row.text("sql"));
                }
            }
            if (!copy->query("select 1 from live.sqlite_master where type='table' and name='czrz'")
                     .empty()) {
                copy->execute(
                    "insert into main.czrz(bh,sj,czy,jqm,dz,dx,qz,hz) select bh,sj,czy,jqm,dz,dx,"
                    "qz,hz from live.czrz where bh>(select coalesce(max(bh),0) from main.czrz)");
            }
        }
        if (copy->hasTable("czrz")) {
            AuditLog::Record(*copy, at, AuditLog::kRestore, backup.filename().string(),
                             AuditLog::Fields({{"数据库", database.filename().string()}}),
                             AuditLog::Fields({{"备份文件", backup.string()}}));
        }
        unit.commit();
        if (std::filesystem::is_regular_file(database, ec)) {
            copy->execute("DETACH DATABASE live");
        }
        return true;
    } catch (const DbError&) {
        return false;
    }
}

// Renames the file over the target and flushes the folder: 0, or the system's error number.
int Replace(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (std::rename(from.c_str(), to.c_str()) != 0) {
        return errno;
    }
    SyncPath(to.parent_path().empty() ? "." : to.parent_path(), O_RDONLY | O_DIRECTORY);
    return 0;
}

// The part of the path, from its start, that is a file where a folder should be; empty when
// there is none.
std::filesystem::path FileInTheWay(const std::filesystem::path& folder) {
    std::filesystem::path part;
    for (const std::filesystem::path& name : folder) {
        part /= name;
        std::error_code ec;
        const auto status = std::filesystem::status(part, ec);
        if (!std::filesystem::exists(status)) {
            return {};
        }
        if (!std::filesystem::is_directory(status)) {
            return part;
        }
    }
    return {};
}

}  // namespace

std::string DatabaseBackup::FileName(const LocalDateTime& at) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04d%02d%02d%02d%02d%02d.mdb", at.year, at.month, at.day,
                  at.hour, at.minute, at.second);
    return buffer;
}

bool DatabaseBackup::EnsureFolder(const std::filesystem::path& folder, BackupFailure* failure) {
    std::error_code ec;
    const auto status = std::filesystem::status(folder, ec);
    if (std::filesystem::is_directory(status)) {
        return true;
    }
    BackupFailure failed;
    failed.path = folder;
    if (std::filesystem::exists(status)) {
        failed.cause = BackupFailure::Cause::NotAFolder;
    } else {
        std::filesystem::create_directories(folder, ec);
        if (std::filesystem::is_directory(folder)) {
            return true;
        }
        failed.cause = BackupFailure::Cause::FolderNotCreated;
        failed.error = ec ? ec.value() : ENOENT;
        failed.blocker = FileInTheWay(folder);
    }
    if (failure != nullptr) {
        *failure = failed;
    }
    return false;
}

std::optional<std::filesystem::path> DatabaseBackup::BackUp(const std::filesystem::path& database,
                                                            const std::filesystem::path& folder,
                                                            const LocalDateTime& at,
                                                            BackupFailure* failure) {
    if (!EnsureFolder(folder, failure)) {
        return std::nullopt;
    }
    RemoveTemporaries(folder, IsBackupFileName,
                      std::filesystem::file_time_type::clock::now() - kLeftoverAge);
    std::filesystem::path target = folder / FileName(at);
    std::filesystem::path temporary = TemporaryPathBeside(target);
    if (!WriteCopy(database, temporary, failure)) {
        return std::nullopt;
    }
    if (const int error = Replace(temporary, target); error != 0) {
        RemoveQuietly(temporary);
        if (failure != nullptr) {
            *failure = BackupFailure::OfWrite(folder, error);
        }
        return std::nullopt;
    }
    return target;
}

bool DatabaseBackup::IsSystemDatabase(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec) || !HasSqliteHeader(file)) {
        return false;
    }
    Connection db(file, SQLITE_OPEN_READONLY);
    if (!db) {
        return false;
    }
    auto singleText = [&](const char* sql, const char* table) -> std::optional<std::string> {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db.get(), sql, -1, &stmt, nullptr) != SQLITE_OK) {
            sqlite3_finalize(stmt);
            return std::nullopt;
        }
        if (table != nullptr) {
            sqlite3_bind_text(stmt, 1, table, -1, SQLITE_STATIC);
        }
        std::optional<std::string> first;
        int rows = 0;
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            if (rows++ == 0) {
                const auto* text = sqlite3_column_text(stmt, 0);
                first = text ? reinterpret_cast<const char*>(text) : "";
            }
        }
        sqlite3_finalize(stmt);
        // integrity_check says "ok" in one row; more rows list damage.
        if (rc != SQLITE_DONE || rows != 1) {
            return std::nullopt;
        }
        return first;
    };
    if (singleText("PRAGMA integrity_check", nullptr) != "ok") {
        return false;
    }
    for (const char* table : kSystemTables) {
        if (!singleText("select name from sqlite_master where type='table' and name=? "
                        "collate nocase",
                        table)) {
            return false;
        }
    }
    return true;
}

DatabaseBackup::RestoreResult DatabaseBackup::Restore(const std::filesystem::path& backup,
                                                      const std::filesystem::path& database,
                                                      const std::function<void()>& closeConnection,
                                                      const Actor& actor, const LocalDateTime& at) {
    if (!IsSystemDatabase(backup)) {
        return RestoreResult::Refused;
    }
    std::filesystem::path staged = TemporaryPathBeside(database);
    if (!WriteCopy(backup, staged)) {
        return RestoreResult::Failed;
    }
    if (!CarryOperators(database, staged) || !CarryAuditLog(database, staged, backup, actor, at)) {
        RemoveQuietly(staged);
        return RestoreResult::Failed;
    }
    closeConnection();
    if (Replace(staged, database) != 0) {
        RemoveQuietly(staged);
        return RestoreResult::FailedAfterClosing;
    }
    return RestoreResult::Restored;
}

void DatabaseBackup::RemoveLeftoverStagedCopies(const std::filesystem::path& database) {
    const std::string name = database.filename().string();
    const std::filesystem::path folder =
        database.parent_path().empty() ? "." : database.parent_path();
    RemoveTemporaries(
        folder, [&](const std::string& target) { return target == name; }, std::nullopt);
}

}  // namespace fotodesk
