/*
 * Opens the server named in the application settings, or the data folder's own database when that
 * setting is empty.
 */
#include "ShopDatabase.h"

#include "common/AppSettings.h"
#include "common/DataFolder.h"

namespace fotodesk {

std::string ShopDatabase::ServerOf(const DataFolder& data) {
    return AppSettings(data.appSettings()).server();
}

std::unique_ptr<Database> ShopDatabase::Open(const DataFolder& data) {
    const std::string server = ServerOf(data);
    return server.empty() ? Database::open(data.database()) : Database::connect(server);
}

std::string ShopDatabase::ConnectFailedMessage(const DataFolder& data, const DbError& error) {
    if (ServerOf(data).empty()) {
        return Database::kConnectFailedMessage;
    }
    // For a server, the error's own description follows the fixed message on a line of its own.
    return std::string(kServerConnectFailedMessage) + "\n" + error.description();
}

}  // namespace fotodesk
