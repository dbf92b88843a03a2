#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Database.h"

struct sqlite3;

namespace fotodesk {

// What Database asks of the engine behind it: the embedded SQLite file or a PostgreSQL
// server. Features write one SQL dialect (SQLite's, with ? placeholders); an engine turns it
// into its own and keeps its locking, change detection and ids to itself.
class DatabaseEngine {
public:
    virtual ~DatabaseEngine() = default;

    virtual Database::Kind kind() const = 0;
    virtual Rows query(std::string_view sql, const SqlParams& params) = 0;
    virtual void scan(std::string_view sql, const SqlParams& params,
                      const std::function<void(const RowCursor&)>& visit) = 0;
    virtual long long execute(std::string_view sql, const SqlParams& params) = 0;
    virtual void executeScript(std::string_view sql) = 0;
    virtual long long insert(std::string_view table,
                             const std::vector<std::pair<std::string, SqlValue>>& values) = 0;
    virtual bool hasTable(std::string_view table) = 0;
    virtual Database::ChangeStamp changeStamp() = 0;
    virtual size_t likePatternLimit() const = 0;
    // The name under which the engine keeps a column created unquoted as name.
    virtual std::string storedName(std::string_view name) const { return std::string(name); }

    // Transactions: depth 1 is the outermost unit, deeper ones are savepoints.
    virtual void begin(int depth) = 0;
    virtual void commit(int depth) = 0;
    // Never throws: called from destructors.
    virtual void rollback(int depth) noexcept = 0;

    virtual sqlite3* sqliteHandle() const { return nullptr; }
};

// The SQL of an insert of the named columns, with ? placeholders.
std::string InsertStatement(std::string_view table,
                            const std::vector<std::pair<std::string, SqlValue>>& values,
                            std::string (*name)(std::string_view));

// The values of an insert in the order of its placeholders.
SqlParams InsertValues(const std::vector<std::pair<std::string, SqlValue>>& values);

}  // namespace fotodesk
