#pragma once

#include <memory>
#include <string>

#include "Database.h"

namespace fotodesk {

class DataFolder;

// The shop's database as the data folder's fotodesk.ini chooses it: the server named in
// [Database] Server, or else the file mydb.mdb of the folder.
class ShopDatabase {
public:
    static constexpr const char* kServerConnectFailedMessage =
        "数据库服务器连接失败，请检查 fotodesk.ini 中 [Database] 的 Server 设置、网络和服务器！";

    // The connection string of the server; empty for the file.
    static std::string ServerOf(const DataFolder& data);

    // Opens the file or connects to the server; throws DbError.
    static std::unique_ptr<Database> Open(const DataFolder& data);

    // The message for an operator when Open failed: the file's message, or the server's with
    // the reason (the connection string shown without a password).
    static std::string ConnectFailedMessage(const DataFolder& data, const DbError& error);
};

}  // namespace fotodesk
