// fotodesk: the counter and cash desk of a photo studio or print shop.
//
// This small program runs the command-line commands, which need the core alone, and starts
// the desktop program (fotodesk-desktop beside it, which loads Qt) for everything else, so
// that `fotodesk measure` and `fotodesk scan` start in a few milliseconds.

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "area/AreaCommands.h"
#include "common/AppSettings.h"
#include "common/Clock.h"
#include "common/CommandLine.h"
#include "common/DataFolder.h"
#include "common/SingleInstance.h"
#include "data/Database.h"
#include "data/DbError.h"
#include "data/ShopDatabase.h"
#include "legacy/LegacyMove.h"
#include "schema/InitialDatabase.h"
#include "schema/ServerSetup.h"

namespace {

using fotodesk::DataFolder;

constexpr const char* kDesktopProgram = "fotodesk-desktop";

int RunInit(const DataFolder& data) {
    std::error_code ec;
    std::filesystem::create_directories(data.folder(), ec);
    // Init writes the folder's database and settings: not while a program works on them.
    std::error_code reason;
    auto instance = fotodesk::SingleInstance::acquire(data.lockFile(), reason);
    if (!instance) {
        if (auto refused = fotodesk::SingleInstance::RefusedStartMessage(data.lockFile(), reason)) {
            std::cerr << "fotodesk init: " << *refused << "\n";
        } else {
            std::cerr << "fotodesk init: cannot create " << data.database().string() << ": "
                      << reason.message() << "\n";
        }
        return 1;
    }
    if (std::filesystem::exists(data.database(), ec)) {
        std::cerr << "fotodesk init: " << data.database().string()
                  << " already exists; an existing database is never touched.\n";
        return 1;
    }
    try {
        fotodesk::CreateInitialDatabase(data.database());
    } catch (const fotodesk::DbError& e) {
        std::cerr << "fotodesk init: cannot create " << data.database().string() << ": "
                  << e.description() << "\n";
        return 1;
    }
    if (auto refused = fotodesk::RefusedSettingsFileMessage(data.appSettings())) {
        std::cerr << "fotodesk init: " << *refused << "\n";
    } else if (!fotodesk::AppSettings(data.appSettings()).writeMissingDefaults() ||
               !fotodesk::AppSettings(data.appSettings()).markShopSetupPending()) {
        std::cerr << "fotodesk init: note: " << data.appSettings().string()
                  << " could not be written; the defaults apply.\n";
    }
    std::cout << "Created " << data.database().string() << "\n";
    return 0;
}

// Why a server command failed: the description, and the server library's own account, which
// an administrator needs (a refused password, an unknown database). Neither holds a password.
std::string Reason(const fotodesk::DbError& e) {
    return e.detail().empty() ? e.description() : e.description() + " (" + e.detail() + ")";
}

// The server of the data folder's fotodesk.ini; empty (with a message) when it names none.
std::string ServerOf(const DataFolder& data, const char* command) {
    std::string server = fotodesk::ShopDatabase::ServerOf(data);
    if (server.empty()) {
        std::cerr << "fotodesk " << command << ": " << data.appSettings().string()
                  << " names no server: set Server in its section [Database] to a connection "
                     "string such as host=db.shop dbname=fotodesk user=desk (the password "
                     "belongs in ~/.pgpass)\n";
    }
    return server;
}

int RunInitServer(const DataFolder& data) {
    const std::string server = ServerOf(data, "init --server");
    if (server.empty()) {
        return 1;
    }
    const std::string shown = fotodesk::ConnectionStringForDisplay(server);
    std::unique_ptr<fotodesk::Database> db;
    try {
        db = fotodesk::Database::connect(server);
    } catch (const fotodesk::DbError& e) {
        // The reason names the server already.
        std::cerr << "fotodesk init --server: " << Reason(e) << "\n";
        return 1;
    }
    try {
        fotodesk::ServerSetup::InitialiseServer(
            *db, fotodesk::AppSettings(data.appSettings()).adminInitialPassword());
    } catch (const fotodesk::DbError& e) {
        std::cerr << "fotodesk init --server: " << shown << ": " << Reason(e) << "\n";
        return 1;
    }
    std::cout << "Created the shop's tables on " << shown << "\n";
    return 0;
}

int RunCopyToServer(const DataFolder& data) {
    const std::string server = ServerOf(data, "copy-to-server");
    if (server.empty()) {
        return 1;
    }
    const std::string shown = fotodesk::ConnectionStringForDisplay(server);
    // The file must not change while it is copied.
    std::error_code reason;
    auto instance = fotodesk::SingleInstance::acquire(data.lockFile(), reason);
    if (!instance) {
        std::cerr << "fotodesk copy-to-server: "
                  << fotodesk::SingleInstance::RefusedStartMessage(data.lockFile(), reason)
                         .value_or(fotodesk::SingleInstance::kAlreadyRunningMessage)
                  << "\n";
        return 1;
    }
    try {
        auto source = fotodesk::Database::open(data.database());
        auto target = fotodesk::Database::connect(server);
        auto report = fotodesk::ServerSetup::CopyToServer(
            *source, *target, fotodesk::AppSettings(data.appSettings()).adminInitialPassword());
        std::cout << "Copied " << data.database().string() << " to " << shown << "\n";
        fotodesk::ServerSetup::PrintReport(report, std::cout);
    } catch (const fotodesk::DbError& e) {
        std::cerr << "fotodesk copy-to-server: nothing was copied: " << Reason(e) << "\n";
        return 1;
    }
    return 0;
}

int RunImportLegacy(const DataFolder& data, const fotodesk::cli::CommandLine& line) {
    // The import writes the folder's database: not while a program works on it. A dry run
    // writes nothing there.
    std::unique_ptr<fotodesk::SingleInstance> instance;
    if (!line.dryRun) {
        std::error_code ec;
        std::filesystem::create_directories(data.folder(), ec);
        std::error_code reason;
        instance = fotodesk::SingleInstance::acquire(data.lockFile(), reason);
        if (!instance) {
            std::cerr << "fotodesk import-legacy: "
                      << fotodesk::SingleInstance::RefusedStartMessage(data.lockFile(), reason)
                             .value_or(reason.message())
                      << "\n";
            return 1;
        }
    }
    fotodesk::SystemClock clock;
    const fotodesk::LegacyMove move(data, fotodesk::LegacyReaderProcess::BesideExecutable(), clock);
    const fotodesk::LegacyMove::Outcome outcome =
        move.run(line.operand(), {.dryRun = line.dryRun, .replace = line.replace});
    if (outcome.report) {
        std::cout << outcome.report->text();
    }
    if (!outcome.imported) {
        std::cerr << "fotodesk import-legacy: " << outcome.message << "\n";
        return 1;
    }
    if (line.dryRun) {
        std::cout << "试运行：没有写入任何文件。\n";
        return 0;
    }
    if (!outcome.backup.empty()) {
        std::cout << "原数据库已备份为 " << outcome.backup.string() << "\n";
    }
    if (!outcome.keptJetFile.empty()) {
        std::cout << "原Access数据库已改名为 " << outcome.keptJetFile.string() << "\n";
    }
    std::cout << "已导入到 " << data.database().string() << "\n";
    return 0;
}

// Replaces this process by the desktop program with the same arguments; returns only when
// it cannot be started.
int StartDesktop(char** argv) {
    const std::filesystem::path program = fotodesk::ExecutableFolder() / kDesktopProgram;
    ::execv(program.c_str(), argv);
    std::cerr << "fotodesk: cannot start " << program.string() << ": " << std::strerror(errno)
              << "\n";
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    // A line that is wrong ends here, before any command runs or the window starts.
    const fotodesk::cli::CommandLine line = fotodesk::cli::Parse(argc, argv);
    if (auto exitCode = fotodesk::cli::AnswerErrorOrHelp(line)) {
        return *exitCode;
    }
    if (line.version) {
        std::cout << "fotodesk " << FOTODESK_VERSION << "\n";
        return 0;
    }
    if (line.command == "measure") {
        return fotodesk::RunMeasureCommand(line, std::cout);
    }
    if (line.command == "scan") {
        return fotodesk::RunScanCommand(line, std::cout);
    }
    if (line.command == "init" && line.server) {
        return RunInitServer(
            DataFolder(fotodesk::ResolveDataFolder(line.dataDir, fotodesk::ExecutableFolder())));
    }
    if (line.command == "copy-to-server") {
        return RunCopyToServer(
            DataFolder(fotodesk::ResolveDataFolder(line.dataDir, fotodesk::ExecutableFolder())));
    }
    if (line.command == "init") {
        return RunInit(
            DataFolder(fotodesk::ResolveDataFolder(line.dataDir, fotodesk::ExecutableFolder())));
    }
    if (line.command == "import-legacy") {
        return RunImportLegacy(
            DataFolder(fotodesk::ResolveDataFolder(line.dataDir, fotodesk::ExecutableFolder())),
            line);
    }
    // The first start of an installed program sets up the user's data folder as init does.
    if (line.command.empty()) {
        const DataFolder data(
            fotodesk::ResolveDataFolder(line.dataDir, fotodesk::ExecutableFolder()));
        std::error_code ec;
        if (data.folder() == fotodesk::UserDataFolder() &&
            !std::filesystem::exists(data.database(), ec) && RunInit(data) != 0) {
            return 1;
        }
    }
    return StartDesktop(argv);
}
