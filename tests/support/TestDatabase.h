#pragma once

#include <initializer_list>
#include <memory>
#include <string>

#include "ScriptedPrompter.h"
#include "TempFolder.h"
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

class TestDatabase {
public:
    TestDatabase() {
        CreateInitialDatabase(file());
        db_ = Database::open(file());
        ScriptedPrompter quiet;
        SchemaUpgrade::run(*db_, quiet, kTestAdminPassword);
    }

    std::filesystem::path file() const { return folder_ / "mydb.mdb"; }
    const TempFolder& folder() const { return folder_; }
    DataFolder dataFolder() const { return DataFolder(folder_.path()); }
    Database& db() { return *db_; }
    void close() { db_.reset(); }

private:
    TempFolder folder_;
    std::unique_ptr<Database> db_;
};

}  // namespace fotodesk::testing
