#pragma once

#include <unistd.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

#include "ScriptedPrompter.h"
#include "TempFolder.h"
#include "TestServer.h"
#include "common/AppSettings.h"
#include "common/DataFolder.h"
#include "common/ProfileFile.h"
#include "data/Database.h"
#include "schema/InitialDatabase.h"
#include "schema/SchemaUpgrade.h"

namespace fotodesk::testing {

inline constexpr const char* kTestAdminPassword = "888";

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

// A data folder with the database of a new installation, opened and upgraded as the first
// start does it. On a server (kind Postgres with FOTODESK_TEST_PG set) the database is a fresh
// schema of its own; without a server it falls back to the file, and the test skips in its
// SetUp (EngineTest).
class TestDatabase {
public:
    explicit TestDatabase(Database::Kind kind = Database::Kind::Sqlite) {
        const auto server = TestServer();
        if (kind == Database::Kind::Postgres && server) {
            schema_ = std::make_unique<ServerSchema>(*server);
            db_ = Database::connect(schema_->connectionString());
            CreateInitialSchema(*db_);
            ScriptedPrompter quiet;
            SchemaUpgrade::run(*db_, quiet, kTestAdminPassword);
            // The data folder names the schema, so windows that open the shop's database from
            // the folder work on it, as a counter set up for a server does.
            ProfileFile(dataFolder().appSettings())
                .writeString(AppSettings::kDatabaseSection, AppSettings::kServerKey,
                             schema_->connectionString());
        } else {
            std::filesystem::copy_file(UpgradedTemplate(), file());
            std::filesystem::permissions(
                file(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
            db_ = Database::open(file());
        }
    }
    ~TestDatabase() {
        db_.reset();  // before its schema goes
    }
    bool onServer() const { return schema_ != nullptr; }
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
    // The new installation is made and upgraded once per build of the test program and kept
    // beside the program, in the build folder; each test copies it. Making it costs a password
    // hash and the syncs of a few hundred statements, and ctest starts a process for every
    // test. A template older than the program is made again.
    static const std::filesystem::path& UpgradedTemplate() {
        static const std::filesystem::path made = [] {
            const auto program = std::filesystem::read_symlink("/proc/self/exe");
            const std::filesystem::path file = program.string() + ".template.mdb";
            std::error_code ec;
            const auto templateTime = std::filesystem::last_write_time(file, ec);
            if (!ec && templateTime > std::filesystem::last_write_time(program)) {
                return file;
            }
            TempFolder scratch;
            CreateInitialDatabase(scratch / "mydb.mdb");
            {
                auto db = Database::open(scratch / "mydb.mdb");
                ScriptedPrompter quiet;
                SchemaUpgrade::run(*db, quiet, kTestAdminPassword);
            }
            // Another test process may be making it too: the rename puts a whole file in place.
            const std::filesystem::path staged = file.string() + "." + std::to_string(::getpid());
            std::filesystem::copy_file(scratch / "mydb.mdb", staged,
                                       std::filesystem::copy_options::overwrite_existing);
            std::filesystem::rename(staged, file);
            return file;
        }();
        return made;
    }

    TempFolder folder_;
    std::unique_ptr<ServerSchema> schema_;
    std::unique_ptr<Database> db_;
};

}  // namespace fotodesk::testing
