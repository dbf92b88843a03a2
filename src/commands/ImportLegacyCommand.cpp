// fotodesk import-legacy OLD.mdb [--data-dir DIR] [--dry-run] [--replace]

#include <filesystem>
#include <iostream>
#include <memory>
#include <system_error>

#include "CommandSupport.h"
#include "common/Clock.h"
#include "common/CommandLine.h"
#include "common/SingleInstance.h"
#include "legacy/LegacyMove.h"

namespace fotodesk::commands {
namespace {

int ImportLegacy(const DataFolder& data, const cli::CommandLine& line) {
    // The import writes the folder's database: not while a program works on it. A dry run
    // writes nothing there.
    std::unique_ptr<SingleInstance> instance;
    // A dry run takes no lock and creates no folder, so it can run while a program works on the
    // folder.
    if (!line.dryRun) {
        std::error_code ec;
        // The folder is created first so a new data folder can hold the lock file. Errors are
        // ignored here; a folder that cannot be made shows up as a failed acquire.
        std::filesystem::create_directories(data.folder(), ec);
        std::error_code reason;
        instance = SingleInstance::acquire(data.lockFile(), reason);
        if (!instance) {
            std::cerr << "fotodesk import-legacy: "
                      << SingleInstance::RefusedStartMessage(data.lockFile(), reason)
                             .value_or(reason.message())
                      << "\n";
            return 1;
        }
    }
    // The lock, when taken, stays held in instance until return, for the whole move.
    SystemClock clock;
    const LegacyMove move(data, LegacyReaderProcess::BesideExecutable(), clock);
    const LegacyMove::Outcome outcome =
        move.run(line.operand(), {.dryRun = line.dryRun, .replace = line.replace});
    // The report is printed whenever there is one, so a failed or dry run still shows what was
    // read.
    if (outcome.report) {
        std::cout << outcome.report->text();
    }
    // A failure gives exit code 1 on a dry run too.
    if (!outcome.imported) {
        std::cerr << "fotodesk import-legacy: " << outcome.message << "\n";
        return 1;
    }
    if (line.dryRun) {
        std::cout << "试运行：没有写入任何文件。\n";
        return 0;
    }
    // Each of these lines is printed only when the move filled in the path.
    if (!outcome.backup.empty()) {
        std::cout << "原数据库已备份为 " << outcome.backup.string() << "\n";
    }
    if (!outcome.keptJetFile.empty()) {
        std::cout << "原Access数据库已改名为 " << outcome.keptJetFile.string() << "\n";
    }
    std::cout << "已导入到 " << data.database().string() << "\n";
    return 0;
}

int Run(const cli::CommandLine& line) {
    return ImportLegacy(DataFolderOf(line), line);
}

const cli::Registration kRegistration("import-legacy", Run);

}  // namespace
}  // namespace fotodesk::commands
