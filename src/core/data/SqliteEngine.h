#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>

#include "DatabaseEngine.h"

struct sqlite3;
struct sqlite3_stmt;

namespace fotodesk {

// The embedded engine: the SQLite file mydb.mdb, one writer at a time (BEGIN IMMEDIATE).
class SqliteEngine final : public DatabaseEngine {
public:
    // Opens an existing file, or (create) a new empty file that must not exist yet.
    static std::unique_ptr<SqliteEngine> open(const std::filesystem::path& file, bool create);
    ~SqliteEngine() override;

    Database::Kind kind() const override { return Database::Kind::Sqlite; }
    Rows query(std::string_view sql, const SqlParams& params) override;
    void scan(std::string_view sql, const SqlParams& params,
              const std::function<void(const RowCursor&)>& visit) override;
    long long execute(std::string_view sql, const SqlParams& params) override;
    void executeScript(std::string_view sql) override;
    long long insert(std::string_view table,
                     const std::vector<std::pair<std::string, SqlValue>>& values) override;
    bool hasTable(std::string_view table) override;
    Database::ChangeStamp changeStamp() override;
    size_t likePatternLimit() const override;
    void begin(int depth) override;
    void commit(int depth) override;
    void rollback(int depth) noexcept override;
    sqlite3* sqliteHandle() const override { return db_; }

private:
    explicit SqliteEngine(sqlite3* db) : db_(db) {}
    sqlite3_stmt* prepare(std::string_view sql, const SqlParams& params);
    [[noreturn]] void fail(int code) const;
    // The database layer's code for an SQLite result code.
    static DbError::Code CodeOf(int rc);

    sqlite3* db_;
    std::unordered_map<std::string, sqlite3_stmt*> statements_;
};

}  // namespace fotodesk
