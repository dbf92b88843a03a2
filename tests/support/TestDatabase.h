#pragma once

#include <initializer_list>
#include <memory>
#include <string>

#include "ScriptedPrompter.h"
#include "TempFolder.h"
#include "TestServer.h"
#include "common/DataFolder.h"
#include "data/Database.h"
#include "data/InitialDatabase.h"
#include "data/SchemaUpgrade.h"

namespace fotodesk::testing {

inline constexpr const char* kTestAdminPassword = "888";

// A data folder with the database of a new installation, opened and upgraded as the first
// start does it.
// Every row of the tables as text, NULL shown as "<null>": compared before and after an
// action that must change nothing.
inline std::string DumpTables(Database& db, std::initializer_list<const char*> tables) {
    std::string out;
    for (const char* table : tables) {
        const Rows rows = db.query(std::string("select * from ") + table);
        for (auto row : rows) {
            for (size_t i = 0; i < rows.columns().size(); ++i) {
                out += row.at(i).value_or("<null>") + "|";
            }
            out += "\n";
        }
    }
    return out;
}

// On a server (kind Postgres with FOTODESK_TEST_PG set) the database is a fresh schema of its
// own; without a server it falls back to the file, and the test skips in its SetUp
// (EngineTest).
class TestDatabase {
public:
    explicit TestDatabase(Database::Kind kind = Database::Kind::Sqlite) {
        const auto server = TestServer();
        if (kind == Database::Kind::Postgres && server) {
            schema_ = std::make_unique<ServerSchema>(*server);
            db_ = Database::connect(schema_->connectionString());
            CreateInitialSchema(*db_);
        } else {
            CreateInitialDatabase(file());
            db_ = Database::open(file());
        }
        ScriptedPrompter quiet;
        SchemaUpgrade::run(*db_, quiet, kTestAdminPassword);
    }
    ~TestDatabase() {
        db_.reset();  // before its schema goes
    }
    // A second connection to the same database, as another counter has it.
    std::unique_ptr<Database> openAnother() const {
        return schema_ ? Database::connect(schema_->connectionString()) : Database::open(file());
    }
    // The connection string of the schema on the server; empty for the file.
    std::string connectionString() const {
        return schema_ ? schema_->connectionString() : std::string();
    }

    std::filesystem::path file() const { return folder_ / "mydb.mdb"; }
    const TempFolder& folder() const { return folder_; }
    DataFolder dataFolder() const { return DataFolder(folder_.path()); }
    Database& db() { return *db_; }
    void close() { db_.reset(); }

private:
    TempFolder folder_;
    std::unique_ptr<ServerSchema> schema_;
    std::unique_ptr<Database> db_;
};

}  // namespace fotodesk::testing
