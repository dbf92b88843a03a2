// fotodesk init [--server] [--data-dir DIR]

#include "InitCommand.h"

#include <filesystem>
#include <iostream>
#include <system_error>

#include "CommandSupport.h"
#include "common/AppSettings.h"
#include "common/CommandLine.h"
#include "common/SingleInstance.h"
#include "data/DbError.h"
#include "schema/InitialDatabase.h"

namespace fotodesk::commands {
namespace {

// Both branches get the same folder, resolved from --data-dir, the environment or the defaults.
int Run(const cli::CommandLine& line) {
    return line.server ? InitServer(DataFolderOf(line)) : InitDataFolder(DataFolderOf(line));
}

const cli::Registration kRegistration("init", Run);

}  // namespace

int InitDataFolder(const DataFolder& data) {
    std::error_code ec;
    // Created first so a new data folder can hold the lock file. An error is ignored here and
    // shows up as a failed acquire.
    std::filesystem::create_directories(data.folder(), ec);
    // Init writes the folder's database and settings: not while a program works on them.
    std::error_code reason;
    auto instance = SingleInstance::acquire(data.lockFile(), reason);
    if (!instance) {
        // When there is no refusal message, the failure is reported as being unable to create the
        // database, with the system's reason.
        if (auto refused = SingleInstance::RefusedStartMessage(data.lockFile(), reason)) {
            std::cerr << "fotodesk init: " << *refused << "\n";
        } else {
            std::cerr << "fotodesk init: cannot create " << data.database().string() << ": "
                      << reason.message() << "\n";
        }
        return 1;
    }
    // Checked only once the lock is held. If exists reports an error, the database counts as
    // absent.
    if (std::filesystem::exists(data.database(), ec)) {
        std::cerr << "fotodesk init: " << data.database().string()
                  << " already exists; an existing database is never touched.\n";
        return 1;
    }
    try {
        CreateInitialDatabase(data.database());
    } catch (const DbError& e) {
        std::cerr << "fotodesk init: cannot create " << data.database().string() << ": "
                  << e.description() << "\n";
        return 1;
    }
    // A problem with the settings file never fails init: the database already exists and the exit
    // code stays 0. A refused file is only reported and never written. markShopSetupPending runs
    // only when writeMissingDefaults succeeded, and a failure of either prints the note.
    if (auto refused = RefusedSettingsFileMessage(data.appSettings())) {
        std::cerr << "fotodesk init: " << *refused << "\n";
    } else if (!AppSettings(data.appSettings()).writeMissingDefaults() ||
               !AppSettings(data.appSettings()).markShopSetupPending()) {
        std::cerr << "fotodesk init: note: " << data.appSettings().string()
                  << " could not be written; the defaults apply.\n";
    }
    std::cout << "Created " << data.database().string() << "\n";
    return 0;
}

}  // namespace fotodesk::commands
