#pragma once

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <stdexcept>
#include <string>

#include "data/Database.h"

namespace fotodesk::testing {

// The PostgreSQL server the tests may use: the connection string in FOTODESK_TEST_PG, which
// scripts/test sets after starting a throwaway cluster of its own.
inline std::optional<std::string> TestServer() {
    const char* value = std::getenv("FOTODESK_TEST_PG");
    if (value == nullptr || *value == '\0') {
        return std::nullopt;
    }
    return std::string(value);
}

inline constexpr const char* kNoServerMessage =
    "FOTODESK_TEST_PG is not set: no PostgreSQL server to run the server case on "
    "(./scripts/test starts one)";

// A schema of its own on the test server for one test, so tests run side by side; dropped
// with everything in it at the end.
class ServerSchema {
public:
    explicit ServerSchema(const std::string& server) : server_(server) {
        static std::atomic<int> counter{0};
        name_ = "fotodesk_t" + std::to_string(::getpid()) + "_" + std::to_string(++counter) + "_" +
                std::to_string(std::time(nullptr) % 100000);
        auto admin = Database::connect(server_);
        admin->execute("DROP SCHEMA IF EXISTS " + QuoteIdentifier(name_) + " CASCADE");
        admin->execute("CREATE SCHEMA " + QuoteIdentifier(name_));
    }
    ~ServerSchema() {
        try {
            auto admin = Database::connect(server_);
            admin->execute("DROP SCHEMA IF EXISTS " + QuoteIdentifier(name_) + " CASCADE");
        } catch (const DbError&) {
        }
    }
    ServerSchema(const ServerSchema&) = delete;
    ServerSchema& operator=(const ServerSchema&) = delete;

    const std::string& name() const { return name_; }
    // The connection string that works in this schema.
    std::string connectionString() const {
        return server_ + " options='-c search_path=" + name_ + "'";
    }

private:
    std::string server_;
    std::string name_;
};

// Makes writes fail as a full disk or a broken statement would: one or more SQLite triggers
// "CREATE TRIGGER name BEFORE INSERT|UPDATE|DELETE ON table [WHEN condition] BEGIN SELECT
// RAISE(ABORT, 'message'); END", created as written on the file and as the same PL/pgSQL
// trigger on a server.
inline std::map<std::string, std::string>& TestTriggerTables() {
    static std::map<std::string, std::string> tables;
    return tables;
}

inline void CreateTestTrigger(Database& db, const std::string& sqliteTriggers) {
    if (db.kind() == Database::Kind::Sqlite) {
        db.executeScript(sqliteTriggers);
        return;
    }
    static const std::regex trigger(
        R"(CREATE TRIGGER (\w+) BEFORE (INSERT|UPDATE|DELETE) ON (\w+)(?: WHEN (.*?))? BEGIN )"
        R"(SELECT RAISE\(ABORT, ?'([^']*)'\); ?END;?)",
        std::regex::icase);
    auto begin = std::sregex_iterator(sqliteTriggers.begin(), sqliteTriggers.end(), trigger);
    if (begin == std::sregex_iterator()) {
        throw std::invalid_argument("not a test trigger: " + sqliteTriggers);
    }
    for (auto it = begin; it != std::sregex_iterator(); ++it) {
        const std::string name = (*it)[1], event = (*it)[2], table = (*it)[3];
        const std::string condition = (*it)[4], message = (*it)[5];
        db.executeScript("CREATE OR REPLACE FUNCTION " + name +
                         "_raise() RETURNS trigger LANGUAGE plpgsql AS $f$BEGIN RAISE EXCEPTION "
                         "'%', '" +
                         message + "'; END$f$; CREATE TRIGGER " + name + " BEFORE " + event +
                         " ON " + table + " FOR EACH ROW" +
                         (condition.empty() ? "" : " WHEN (" + condition + ")") +
                         " EXECUTE FUNCTION " + name + "_raise()");
        TestTriggerTables()[name] = table;
    }
}

inline void DropTestTrigger(Database& db, const std::string& name) {
    if (db.kind() == Database::Kind::Sqlite) {
        db.executeScript("DROP TRIGGER " + name);
    } else {
        db.executeScript("DROP TRIGGER " + name + " ON " + TestTriggerTables()[name]);
    }
}

}  // namespace fotodesk::testing
