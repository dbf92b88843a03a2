#include "ServerBackup.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iostream>
#include <sstream>

#include "data/Database.h"

extern char** environ;

namespace fotodesk {
namespace {

std::string CurrentSchema(const std::string& connectionString) {
    auto db = Database::connect(connectionString);
    return db->query("select current_schema()").front().at(0).value_or("public");
}

}  // namespace

bool ServerBackup::Run(const std::vector<std::string>& arguments,
                       const std::filesystem::path& output) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!output.empty()) {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
    }
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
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
                                                          const LocalDateTime& at) {
    if (!DatabaseBackup::EnsureFolder(folder)) {
        return std::nullopt;
    }
    std::string schema;
    try {
        schema = CurrentSchema(connectionString);
    } catch (const DbError& e) {
        std::cerr << "fotodesk: backup: " << e.description() << "\n";
        return std::nullopt;
    }
    const std::filesystem::path target = folder / DatabaseBackup::FileName(at);
    std::filesystem::path staged = target;
    staged += ".tmp-" + std::to_string(::getpid());
    const bool dumped = Run({"pg_dump", "--format=custom", "--no-owner", "--schema=" + schema,
                             "--file=" + staged.string(), "--dbname=" + connectionString});
    std::error_code ec;
    if (!dumped) {
        std::filesystem::remove(staged, ec);
        return std::nullopt;
    }
    std::filesystem::permissions(staged, std::filesystem::perms(0600), ec);
    std::filesystem::rename(staged, target, ec);
    if (ec) {
        std::filesystem::remove(staged, ec);
        return std::nullopt;
    }
    return target;
}

bool ServerBackup::IsSystemBackup(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        return false;
    }
    const std::filesystem::path list = std::filesystem::temp_directory_path(ec) /
                                       ("fotodesk-restore-list-" + std::to_string(::getpid()));
    const bool listed = Run({"pg_restore", "--list", file.string()}, list);
    std::ifstream in(list);
    std::stringstream content;
    content << in.rdbuf();
    std::filesystem::remove(list, ec);
    if (!listed) {
        return false;
    }
    // Lines such as "215; 0 16390 TABLE DATA fotodesk custominfo desk".
    for (const char* table : DatabaseBackup::kSystemTables) {
        if (content.str().find(std::string(" TABLE DATA ")) == std::string::npos ||
            content.str().find(" " + std::string(table) + " ") == std::string::npos) {
            return false;
        }
    }
    return true;
}

DatabaseBackup::RestoreResult ServerBackup::Restore(const std::filesystem::path& backup,
                                                    const std::string& connectionString,
                                                    const std::function<void()>& closeConnection) {
    if (!IsSystemBackup(backup)) {
        return DatabaseBackup::RestoreResult::Refused;
    }
    closeConnection();
    const bool restored =
        Run({"pg_restore", "--clean", "--if-exists", "--single-transaction", "--no-owner",
             "--exit-on-error", "--dbname=" + connectionString, backup.string()});
    return restored ? DatabaseBackup::RestoreResult::Restored
                    : DatabaseBackup::RestoreResult::FailedAfterClosing;
}

}  // namespace fotodesk
