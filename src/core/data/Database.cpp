/*
 * Forwards each Database call to the engine chosen at opening: SQLite for a file or PostgreSQL for
 * a server. Database itself keeps the state the engines share, which is the nesting depth of units
 * of work and the actions deferred until the outermost unit ends. Transaction raises the depth
 * when it begins and lowers it on commit or rollback, and only depth 1 runs the deferred actions.
 * RowCursor reads a cell from whichever result it holds.
 */
#include "Database.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include "DatabaseEngine.h"
#include "PostgresEngine.h"
#include "SqliteEngine.h"

namespace fotodesk {

std::string_view RowCursor::text(int column) const {
    // A cursor built from a libpq result reads that result; otherwise it reads the SQLite
    // statement.
    if (result_ != nullptr) {
        const char* text = PQgetvalue(result_, row_, column);
        return {text, static_cast<size_t>(PQgetlength(result_, row_, column))};
    }
    // Two calls per cell, without asking the type: a long result has hundreds of thousands.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    if (text == nullptr) {
        // NULL comes back as an empty view, the same as an empty text.
        return {};
    }
    return {text, static_cast<size_t>(sqlite3_column_bytes(stmt_, column))};
}

std::string QuoteIdentifier(std::string_view name) {
    std::string quoted = "\"";
    for (char c : name) {
        // A double quote inside the name is doubled, so a"b becomes "a""b".
        if (c == '"') {
            quoted += '"';
        }
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

std::string InsertStatement(std::string_view table,
                            const std::vector<std::pair<std::string, SqlValue>>& values,
                            std::string (*name)(std::string_view)) {
    // The caller passes the quoting function, so table and column names go through it. Every value
    // becomes a ? placeholder, bound in the same order by InsertValues.
    std::string sql = "insert into " + name(table) + "(";
    std::string placeholders;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i > 0) {
            sql += ",";
            placeholders += ",";
        }
        sql += name(values[i].first);
        placeholders += "?";
    }
    sql += ") values(" + placeholders + ")";
    return sql;
}

SqlParams InsertValues(const std::vector<std::pair<std::string, SqlValue>>& values) {
    SqlParams params;
    params.reserve(values.size());
    for (const auto& value : values) {
        params.push_back(value.second);
    }
    return params;
}

Database::Database(std::unique_ptr<DatabaseEngine> engine, std::filesystem::path file,
                   std::string location)
    : engine_(std::move(engine)), file_(std::move(file)), location_(std::move(location)) {}

Database::~Database() = default;

std::unique_ptr<Database> Database::open(const std::filesystem::path& file) {
    return std::unique_ptr<Database>(
        new Database(SqliteEngine::open(file, false), file, file.string()));
}

std::unique_ptr<Database> Database::create(const std::filesystem::path& file) {
    return std::unique_ptr<Database>(
        new Database(SqliteEngine::open(file, true), file, file.string()));
}

std::unique_ptr<Database> Database::connect(const std::string& connectionString,
                                            std::chrono::milliseconds maxConnectTime) {
    return std::unique_ptr<Database>(
        new Database(PostgresEngine::connect(connectionString, maxConnectTime), {},
                     ConnectionStringForDisplay(connectionString)));
}

Database::Kind Database::kind() const {
    return engine_->kind();
}

sqlite3* Database::handle() const {
    return engine_->sqliteHandle();
}

Rows Database::query(std::string_view sql, const SqlParams& params) {
    return engine_->query(sql, params);
}

void Database::scan(std::string_view sql, const SqlParams& params,
                    const std::function<void(const RowCursor&)>& visit) {
    engine_->scan(sql, params, visit);
}

long long Database::execute(std::string_view sql, const SqlParams& params) {
    return engine_->execute(sql, params);
}

void Database::executeScript(std::string_view sql) {
    engine_->executeScript(sql);
}

long long Database::insert(std::string_view table,
                           const std::vector<std::pair<std::string, SqlValue>>& values) {
    return engine_->insert(table, values);
}

std::vector<std::string> Database::columnNames(std::string_view table) {
    // limit 0 returns no rows but still reports the column list. The table name is first mapped to
    // its stored form and then quoted.
    return query("select * from " + QuoteIdentifier(storedName(table)) + " limit 0").columns();
}

bool Database::hasTable(std::string_view table) {
    return engine_->hasTable(table);
}

std::string Database::storedName(std::string_view name) const {
    return engine_->storedName(name);
}

Database::ChangeStamp Database::changeStamp() {
    return engine_->changeStamp();
}

size_t Database::likePatternLimit() const {
    return engine_->likePatternLimit();
}

bool Database::LikeMatches(const std::string& pattern, const std::string& text, char escape) {
    // sqlite3_strlike is the matcher behind the built-in like() of a connection that has not
    // turned on case_sensitive_like; the server's like on this program's columns (collation
    // "C", ASCII letters without case) compares the same way.
    return sqlite3_strlike(pattern.c_str(), text.c_str(), static_cast<unsigned char>(escape)) == 0;
}

void Database::afterUnit(std::function<void()> action) {
    // Outside any unit, the action runs at once, inside this call.
    if (!inUnit()) {
        action();
        return;
    }
    afterUnit_.push_back(std::move(action));
}

void Database::runAfterUnit() noexcept {
    // An action may open a unit of its own, which then runs what it defers itself.
    std::vector<std::function<void()>> actions;
    // Swapping first empties the list, so anything deferred by a unit that an action opens goes to
    // a fresh list instead of this loop.
    actions.swap(afterUnit_);
    for (auto& action : actions) {
        try {
            action();
        } catch (...) {
            // Called where the unit ends, also from a destructor: nothing may escape.
        }
    }
}

Database::Transaction::Transaction(Database& db) : db_(db), depth_(++db.savepointDepth_) {
    // The depth is raised before begin, so the engine receives the new level. If begin throws, the
    // depth is lowered again, because no destructor runs for an object whose constructor failed.
    try {
        db_.engine_->begin(depth_);
    } catch (...) {
        --db_.savepointDepth_;
        throw;
    }
}

void Database::Transaction::commit() {
    db_.engine_->commit(depth_);
    // If the engine's commit throws, done_ stays false, and the destructor then rolls this level
    // back and lowers the depth.
    done_ = true;
    --db_.savepointDepth_;
    if (depth_ == 1) {
        db_.runAfterUnit();
    }
}

Database::Transaction::~Transaction() {
    if (done_) {
        return;
    }
    // An uncommitted unit, including one left by an exception, is rolled back at its own depth.
    db_.engine_->rollback(depth_);
    --db_.savepointDepth_;
    if (depth_ == 1) {
        db_.runAfterUnit();
    }
}

}  // namespace fotodesk
