// fotodesk init --server [--data-dir DIR]

#include <iostream>
#include <memory>
#include <string>

#include "CommandSupport.h"
#include "InitCommand.h"
#include "common/AppSettings.h"
#include "data/Database.h"
#include "data/DbError.h"
#include "schema/ServerSetup.h"

namespace fotodesk::commands {

// Exit code 1 for every failure and 0 only after the tables were created. The connection and the
// setup are caught separately, because the connection's reason already names the server.
int InitServer(const DataFolder& data) {
    const std::string server = ServerOf(data, "init --server");
    if (server.empty()) {
        return 1;
    }
    // The display form of the connection string is used in the later messages in place of the raw
    // one.
    const std::string shown = ConnectionStringForDisplay(server);
    std::unique_ptr<Database> db;
    try {
        db = Database::connect(server);
    } catch (const DbError& e) {
        // The reason names the server already.
        std::cerr << "fotodesk init --server: " << Reason(e) << "\n";
        return 1;
    }
    try {
        // The admin's initial password is read from the data folder's application settings, and
        // only once the connection has succeeded.
        ServerSetup::InitialiseServer(*db, AppSettings(data.appSettings()).adminInitialPassword());
    } catch (const DbError& e) {
        std::cerr << "fotodesk init --server: " << shown << ": " << Reason(e) << "\n";
        return 1;
    }
    std::cout << "Created the shop's tables on " << shown << "\n";
    return 0;
}

}  // namespace fotodesk::commands
