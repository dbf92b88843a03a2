// fotodesk copy-to-server [--data-dir DIR]

#include <iostream>
#include <string>
#include <system_error>

#include "CommandSupport.h"
#include "common/AppSettings.h"
#include "common/CommandLine.h"
#include "common/SingleInstance.h"
#include "data/Database.h"
#include "data/DbError.h"
#include "schema/ServerSetup.h"

namespace fotodesk::commands {
namespace {

int CopyToServer(const DataFolder& data) {
    // ServerOf has already printed why, so this only sets the exit code.
    const std::string server = ServerOf(data, "copy-to-server");
    if (server.empty()) {
        return 1;
    }
    // The success line prints this form and never the raw connection string.
    const std::string shown = ConnectionStringForDisplay(server);
    // The file must not change while it is copied.
    std::error_code reason;
    auto instance = SingleInstance::acquire(data.lockFile(), reason);
    if (!instance) {
        // When RefusedStartMessage has nothing to say, the generic already-running message is
        // printed.
        std::cerr << "fotodesk copy-to-server: "
                  << SingleInstance::RefusedStartMessage(data.lockFile(), reason)
                         .value_or(SingleInstance::kAlreadyRunningMessage)
                  << "\n";
        return 1;
    }
    // Opening the file, connecting and copying share one try, so a DbError at any of these steps
    // gives exit code 1.
    try {
        auto source = Database::open(data.database());
        auto target = Database::connect(server);
        auto report = ServerSetup::CopyToServer(
            *source, *target, AppSettings(data.appSettings()).adminInitialPassword());
        // Printed only when CopyToServer returned without throwing. The lock is still held here
        // and is released on return.
        std::cout << "Copied " << data.database().string() << " to " << shown << "\n";
        ServerSetup::PrintReport(report, std::cout);
    } catch (const DbError& e) {
        std::cerr << "fotodesk copy-to-server: nothing was copied: " << Reason(e) << "\n";
        return 1;
    }
    return 0;
}

int Run(const cli::CommandLine& line) {
    return CopyToServer(DataFolderOf(line));
}

// Run is registered under the command word copy-to-server.
const cli::Registration kRegistration("copy-to-server", Run);

}  // namespace
}  // namespace fotodesk::commands
