/*
 * Helpers the commands share. They resolve the line's data folder, join a DbError's description
 * with its detail in parentheses when the detail is not empty, and read the server from
 * fotodesk.ini, printing how to set it when none is named.
 */
#include "CommandSupport.h"

#include <iostream>

#include "data/ShopDatabase.h"

namespace fotodesk::commands {

DataFolder DataFolderOf(const cli::CommandLine& line) {
    return DataFolder(ResolveDataFolder(line.dataDir, ExecutableFolder()));
}

std::string Reason(const DbError& e) {
    return e.detail().empty() ? e.description() : e.description() + " (" + e.detail() + ")";
}

std::string ServerOf(const DataFolder& data, const char* command) {
    std::string server = ShopDatabase::ServerOf(data);
    // Callers take the empty result as failure, so the message printed here is the only one the
    // user sees.
    if (server.empty()) {
        std::cerr << "fotodesk " << command << ": " << data.appSettings().string()
                  << " names no server: set Server in its section [Database] to a connection "
                     "string such as host=db.shop dbname=fotodesk user=desk (the password "
                     "belongs in ~/.pgpass)\n";
    }
    return server;
}

}  // namespace fotodesk::commands
