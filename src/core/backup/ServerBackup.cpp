#include "ServerBackup.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>

#include "audit/AuditLog.h"
#include "common/EventLog.h"
#include "data/Database.h"
#include "data/PostgresEngine.h"

extern char** environ;

namespace fotodesk {
namespace {

std::string CurrentSchema(const std::string& connectionString) {
    auto db = Database::connect(connectionString);
    return db->query("select current_schema()").front().at(0).value_or("public");
}

// Whether the folder's disk has no room left for this account: less than the little a dump
// still needs.
bool DiskIsFull(const std::filesystem::path& folder) {
    constexpr unsigned long long kLittle = 64 * 1024;
    struct statvfs disk {};
    if (::statvfs(folder.c_str(), &disk) != 0) {
        return false;
    }
    // Root may also fill the blocks the file system keeps back for it.
    const unsigned long long blocks = ::geteuid() == 0 ? disk.f_bfree : disk.f_bavail;
    return blocks * disk.f_frsize < kLittle;
}

// A new empty file only this user can read, made under an unpredictable name in the
// temporary folder, so no other account can plant a link where pg_restore's lists go.
// Empty when it cannot be made.
std::filesystem::path PrivateTempFile(const std::string& prefix) {
    std::error_code ec;
    std::string pattern = (std::filesystem::temp_directory_path(ec) / (prefix + "XXXXXX")).string();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        return {};
    }
    ::close(fd);
    return pattern;
}

// Reads a whole file; empty when it cannot be read.
std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

// The table of contents of an archive, one entry a line ("215; 0 16390 TABLE DATA fotodesk
// custominfo desk", comment lines start with ';'), or nothing when pg_restore cannot list it.
std::optional<std::string> ArchiveList(const std::filesystem::path& archive) {
    const std::filesystem::path list = PrivateTempFile("fotodesk-restore-list-");
    if (list.empty()) {
        return std::nullopt;
    }
    std::error_code ec;
    const bool listed = ServerBackup::Run({"pg_restore", "--list", archive.string()}, list);
    std::string content = ReadAll(list);
    std::filesystem::remove(list, ec);
    if (!listed) {
        return std::nullopt;
    }
    return content;
}

// Whether an entry of the table of contents belongs to the audit log: the table, its data,
// sequence, key, indexes, and the guard trigger with its function all carry its name.
bool IsAuditLogEntry(const std::string& line) {
    std::istringstream words(line);
    std::string word;
    words >> word;  // "215;"
    while (words >> word) {
        if (word.find("czrz") != std::string::npos) {
            return true;
        }
    }
    return false;
}

// Whether an entry is the function the change-notification triggers call
// ("230; 1255 16402 FUNCTION shop fotodesk_changed() owner").
bool IsChangeNotificationFunction(const std::string& line) {
    std::istringstream words(line);
    std::string id, catalog, object, type, schema, name;
    words >> id >> catalog >> object >> type >> schema >> name;
    return type == "FUNCTION" && name == std::string(PostgresEngine::kChangeChannel) + "()";
}

// Whether an entry is the schema itself ("6; 2615 16384 SCHEMA - shop owner").
bool IsSchemaEntry(const std::string& line) {
    std::istringstream words(line);
    std::string id, catalog, object, type;
    words >> id >> catalog >> object >> type;
    return type == "SCHEMA";
}

// The password of the connection, for the tool's environment only.
std::vector<std::string> ToolEnvironment(const PostgresEngine::ToolConnection& tool) {
    if (tool.password.empty()) {
        return {};
    }
    return {"PGPASSWORD=" + tool.password};
}

}  // namespace

bool ServerBackup::Run(const std::vector<std::string>& arguments,
                       const std::filesystem::path& output,
                       const std::vector<std::string>& environment) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& variable : environment) {
        envp.push_back(const_cast<char*>(variable.c_str()));
    }
    for (char** variable = environ; *variable != nullptr; ++variable) {
        // A variable given here replaces the program's own of that name.
        const std::string_view own = *variable;
        const auto named = [&](const std::string& given) {
            const size_t equals = given.find('=');
            return own.substr(0, own.find('=')) == std::string_view(given).substr(0, equals);
        };
        if (std::none_of(environment.begin(), environment.end(), named)) {
            envp.push_back(*variable);
        }
    }
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!output.empty()) {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
    }
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        std::cerr << "fotodesk: cannot start " << arguments.front() << "\n";
        return false;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            return false;
        }
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::optional<std::filesystem::path> ServerBackup::BackUp(const std::string& connectionString,
                                                          const std::filesystem::path& folder,
                                                          const LocalDateTime& at,
                                                          BackupFailure* failure) {
    auto fail = [failure](BackupFailure cause) {
        if (failure != nullptr) {
            *failure = std::move(cause);
        }
        return std::nullopt;
    };
    BackupFailure notMade;
    if (!DatabaseBackup::EnsureFolder(folder, &notMade)) {
        return fail(notMade);
    }
    std::string schema;
    try {
        schema = CurrentSchema(connectionString);
    } catch (const DbError& e) {
        std::cerr << "fotodesk: backup: " << e.description() << "\n";
        return fail({BackupFailure::Cause::ServerNotReached, {}, {}, 0});
    }
    const std::filesystem::path target = folder / DatabaseBackup::FileName(at);
    std::filesystem::path staged = target;
    staged += ".tmp-" + std::to_string(::getpid());
    const auto tool = PostgresEngine::ForTools(connectionString);
    if (!tool) {
        return fail({BackupFailure::Cause::ServerNotReached, {}, {}, 0});
    }
    // Made here first, so that a folder this account may not write into is told as such;
    // pg_dump then writes into it.
    const int fd = ::open(staged.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        return fail(BackupFailure::OfWrite(folder, errno));
    }
    ::close(fd);
    const bool dumped = Run({"pg_dump", "--format=custom", "--no-owner", "--schema=" + schema,
                             "--file=" + staged.string(), "--dbname=" + tool->connectionString},
                            {}, ToolEnvironment(*tool));
    std::error_code ec;
    if (!dumped) {
        // pg_dump says why only in its own words; a disk left without room is the cause that
        // the operator can put right.
        const bool full = DiskIsFull(folder);
        std::filesystem::remove(staged, ec);
        return fail(full ? BackupFailure::OfWrite(folder, ENOSPC)
                         : BackupFailure{BackupFailure::Cause::DumpFailed, {}, {}, 0});
    }
    std::filesystem::permissions(staged, std::filesystem::perms(0600), ec);
    std::filesystem::rename(staged, target, ec);
    if (ec) {
        const int error = ec.value();
        std::filesystem::remove(staged, ec);
        return fail(BackupFailure::OfWrite(folder, error));
    }
    return target;
}

bool ServerBackup::IsSystemBackup(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        return false;
    }
    const auto content = ArchiveList(file);
    if (!content) {
        return false;
    }
    // Lines such as "215; 0 16390 TABLE DATA fotodesk custominfo desk".
    for (const char* table : DatabaseBackup::kSystemTables) {
        if (content->find(std::string(" TABLE DATA ")) == std::string::npos ||
            content->find(" " + std::string(table) + " ") == std::string::npos) {
            return false;
        }
    }
    return true;
}

DatabaseBackup::RestoreResult ServerBackup::Restore(const std::filesystem::path& backup,
                                                    const std::string& connectionString,
                                                    const std::function<void()>& closeConnection,
                                                    const Actor& actor, const LocalDateTime& at) {
    if (!IsSystemBackup(backup)) {
        return DatabaseBackup::RestoreResult::Refused;
    }
    // The audit log is append-only, so a restore must not take rows away: the database keeps
    // its own log, which holds every row of an earlier backup and the rows written since, and
    // the restore leaves it out. The schema stays too, as the log lives in it.
    // The kept log's change-notification trigger needs the function that every table's
    // trigger calls, so a database that has the function keeps it too (the archive's copy is
    // the same function) instead of having the restore try to drop it.
    bool keepLog = false;
    bool keepNotificationFunction = false;
    try {
        auto db = Database::connect(connectionString);
        keepLog = db->hasTable("czrz");
        keepNotificationFunction =
            keepLog && !db->query(
                              "select 1 from pg_proc p join pg_namespace n on n.oid = "
                              "p.pronamespace where n.nspname = current_schema() and "
                              "p.proname = ?",
                              {std::string(PostgresEngine::kChangeChannel)})
                            .empty();
    } catch (const DbError& e) {
        std::cerr << "fotodesk: restore: " << e.description() << "\n";
        return DatabaseBackup::RestoreResult::Failed;
    }
    const auto list = ArchiveList(backup);
    if (!list) {
        return DatabaseBackup::RestoreResult::Refused;
    }
    const std::filesystem::path chosen = PrivateTempFile("fotodesk-restore-use-");
    if (chosen.empty()) {
        return DatabaseBackup::RestoreResult::Failed;
    }
    std::error_code ec;
    {
        std::ofstream out(chosen, std::ios::trunc);
        std::istringstream lines(*list);
        std::string line;
        while (std::getline(lines, line)) {
            const bool skip = !line.empty() && line.front() != ';' &&
                              (IsSchemaEntry(line) || (keepLog && IsAuditLogEntry(line)) ||
                               (keepNotificationFunction && IsChangeNotificationFunction(line)));
            out << (skip ? ";" : "") << line << "\n";
        }
        if (!out.flush()) {
            std::filesystem::remove(chosen, ec);
            return DatabaseBackup::RestoreResult::Failed;
        }
    }
    const auto tool = PostgresEngine::ForTools(connectionString);
    if (!tool) {
        std::filesystem::remove(chosen, ec);
        return DatabaseBackup::RestoreResult::Failed;
    }
    closeConnection();
    const bool restored = Run({"pg_restore", "--clean", "--if-exists", "--single-transaction",
                               "--no-owner", "--exit-on-error", "--use-list=" + chosen.string(),
                               "--dbname=" + tool->connectionString, backup.string()},
                              {}, ToolEnvironment(*tool));
    std::filesystem::remove(chosen, ec);
    if (!restored) {
        return DatabaseBackup::RestoreResult::FailedAfterClosing;
    }
    try {
        auto db = Database::connect(connectionString);
        db->setActor(actor);
        Database::Transaction unit(*db);
        AuditLog::Record(
            *db, at, AuditLog::kRestore, backup.filename().string(),
            AuditLog::Fields({{"数据库", ConnectionStringForDisplay(connectionString)}}),
            AuditLog::Fields({{"备份文件", backup.string()}}));
        unit.commit();
    } catch (const DbError& e) {
        // The data are back; only the row saying so is missing.
        std::cerr << "fotodesk: restore not recorded in the audit log: " << e.description() << "\n";
        LogEvent("restore not recorded in the audit log: " + e.description());
    }
    return DatabaseBackup::RestoreResult::Restored;
}

}  // namespace fotodesk
