/*
 * Runs the database layer's calls on one SQLite connection. open checks or creates the file, sets
 * the busy timeout and extended result codes, and switches writable files to durable commits.
 * Every statement goes through prepare, which keeps one persistent prepared statement per SQL text
 * in statements_ and binds the values. query, scan and execute then step that statement, and a
 * StatementReset readies it for its next use whether they return or throw. Result codes become
 * DbError through fail and CodeOf, and units of work nest by depth: depth 1 is a transaction,
 * deeper ones are savepoints named after their depth.
 */
#include "SqliteEngine.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <charconv>

namespace fotodesk {
namespace {

// A Database is used by one thread at a time (its statement cache is not shared either), so
// the connection goes without SQLite's mutex around every call, column reads included.
constexpr int kOpenFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;

// Resets a cached statement when the caller is done with it, also on errors.
class StatementReset {
public:
    // Holds the statement without owning it; finalizing it stays with the engine's cache.
    explicit StatementReset(sqlite3_stmt* stmt) : stmt_(stmt) {}
    // Resetting ends the statement's run so the next call starts again from the first row, and
    // clearing the bindings keeps one call's values from reaching the next call.
    ~StatementReset() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }

private:
    sqlite3_stmt* stmt_;
};

// Every value comes back as text. Integers are written in decimal, so 42 reads "42". Reals use the
// shortest form that to_chars gives that reads back to the same double, so 0.5 reads "0.5", and
// "0" if the 64-char buffer were too small. SQL NULL is an empty optional, and text and blobs keep
// their bytes.
Cell ReadColumn(sqlite3_stmt* stmt, int i) {
    switch (sqlite3_column_type(stmt, i)) {
        case SQLITE_NULL:
            return std::nullopt;
        case SQLITE_INTEGER:
            return std::to_string(sqlite3_column_int64(stmt, i));
        case SQLITE_FLOAT: {
            char buffer[64];
            auto [ptr, ec] =
                std::to_chars(buffer, buffer + sizeof buffer, sqlite3_column_double(stmt, i));
            return ec == std::errc() ? std::string(buffer, ptr) : std::string("0");
        }
        default: {
            // The text is read before the byte count, so the count is that of the text form; a
            // null pointer, as for a zero-length blob, gives an empty string.
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
            int bytes = sqlite3_column_bytes(stmt, i);
            return text ? std::string(text, static_cast<size_t>(bytes)) : std::string();
        }
    }
}

// A commit is on disk when it returns: the rollback journal is synced, then the file, and
// after the journal is deleted its folder too (synchronous=EXTRA); without that last sync a
// power cut can bring the deleted journal back and roll the committed save back with it.
constexpr const char* kDurableWrites = "PRAGMA journal_mode=DELETE; PRAGMA synchronous=EXTRA;";

// Calls wait up to Database::kBusyTimeoutMs for another connection's lock before failing busy, and
// extended codes give fail the detailed code, which CodeOf masks down to its primary one.
void ConfigureConnection(sqlite3* db) {
    sqlite3_busy_timeout(db, Database::kBusyTimeoutMs);
    sqlite3_extended_result_codes(db, 1);
}

// Depth 3 gives "unit3"; begin, commit and rollback of one depth use the same name.
std::string SavepointName(int depth) {
    return "unit" + std::to_string(depth);
}

}  // namespace

// A new file is made with O_EXCL so an existing file is never taken over, and with mode 0600 so
// only the owner can read it. It is closed at once, and SQLite then opens the empty file.
std::unique_ptr<SqliteEngine> SqliteEngine::open(const std::filesystem::path& file, bool create) {
    std::error_code ec;
    if (create) {
        int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            throw DbError(DbError::kCantOpen, "cannot create " + file.string() +
                                                  ": it exists or the "
                                                  "folder is not writable");
        }
        ::close(fd);
    } else {
        // With an error code, is_regular_file returns false on errors too, so a missing path, a
        // folder and an unreadable path all give kCantOpen.
        if (!std::filesystem::is_regular_file(file, ec)) {
            throw DbError(DbError::kCantOpen, "no database file at " + file.string());
        }
        // SQLite would take an empty file for a new database and write into it.
        if (std::filesystem::file_size(file, ec) == 0 || ec) {
            throw DbError(DbError::kNotADatabase, "the file is empty: " + file.string());
        }
    }
    sqlite3* db = nullptr;
    // Without SQLITE_OPEN_CREATE, sqlite3_open_v2 does not create a missing file, so only the file
    // checked or created above is opened.
    int rc = sqlite3_open_v2(file.c_str(), &db, kOpenFlags, nullptr);
    // The engine takes the handle before rc is checked: SQLite can return a handle even on
    // failure. fail reads its error message, and the destructor closes the handle when fail
    // throws.
    std::unique_ptr<SqliteEngine> engine(new SqliteEngine(db));
    if (rc != SQLITE_OK) {
        engine->fail(rc);
    }
    ConfigureConnection(db);
    if (!create) {
        // Reading the schema tells a database from any other file.
        engine->query("select count(*) from sqlite_master", {});
    }
    if (sqlite3_db_readonly(db, "main") == 0) {
        engine->executeScript(kDurableWrites);
    }
    return engine;
}

// Cached statements are finalized before the connection is closed; sqlite3_close_v2 would
// otherwise keep the connection alive until they were.
SqliteEngine::~SqliteEngine() {
    for (auto& [sql, stmt] : statements_) {
        sqlite3_finalize(stmt);
    }
    sqlite3_close_v2(db_);
}

// For example, SQLITE_BUSY_SNAPSHOT keeps SQLITE_BUSY in its low byte and maps to kBusy; codes
// without their own entry, such as SQLITE_ERROR, map to kError.
DbError::Code SqliteEngine::CodeOf(int rc) {
    switch (rc & 0xff) {  // the primary code of an extended one
        case SQLITE_INTERNAL:
            return DbError::kInternal;
        case SQLITE_PERM:
            return DbError::kPermission;
        case SQLITE_ABORT:
            return DbError::kAborted;
        case SQLITE_BUSY:
            return DbError::kBusy;
        case SQLITE_LOCKED:
            return DbError::kLocked;
        case SQLITE_NOMEM:
            return DbError::kNoMemory;
        case SQLITE_READONLY:
            return DbError::kReadOnly;
        case SQLITE_INTERRUPT:
            return DbError::kInterrupted;
        case SQLITE_IOERR:
            return DbError::kIoError;
        case SQLITE_CORRUPT:
            return DbError::kCorrupt;
        case SQLITE_NOTFOUND:
            return DbError::kNotFound;
        case SQLITE_FULL:
            return DbError::kFull;
        case SQLITE_CANTOPEN:
            return DbError::kCantOpen;
        case SQLITE_PROTOCOL:
            return DbError::kProtocol;
        case SQLITE_EMPTY:
            return DbError::kEmpty;
        case SQLITE_SCHEMA:
            return DbError::kSchemaChanged;
        case SQLITE_TOOBIG:
            return DbError::kTooBig;
        case SQLITE_CONSTRAINT:
            return DbError::kConstraint;
        case SQLITE_MISMATCH:
            return DbError::kMismatch;
        case SQLITE_MISUSE:
            return DbError::kMisuse;
        case SQLITE_NOLFS:
            return DbError::kNoLargeFiles;
        case SQLITE_AUTH:
            return DbError::kAuthorization;
        case SQLITE_FORMAT:
            return DbError::kFormat;
        case SQLITE_RANGE:
            return DbError::kRange;
        case SQLITE_NOTADB:
            return DbError::kNotADatabase;
        default:
            return DbError::kError;
    }
}

// With a handle, the connection's last error message describes the failure; with a null db_ the
// generic text of the code is used.
void SqliteEngine::fail(int code) const {
    throw DbError(CodeOf(code), db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code));
}

// The SQL text itself is the cache key, so one text run with different values reuses one prepared
// statement. Only the first statement of the text is compiled; scripts with several statements go
// through executeScript.
sqlite3_stmt* SqliteEngine::prepare(std::string_view sql, const SqlParams& params) {
    std::string key(sql);
    sqlite3_stmt* stmt = nullptr;
    if (auto it = statements_.find(key); it != statements_.end()) {
        stmt = it->second;
    } else {
        const char* tail = nullptr;
        int rc = sqlite3_prepare_v3(db_, key.c_str(), static_cast<int>(key.size()),
                                    SQLITE_PREPARE_PERSISTENT, &stmt, &tail);
        if (rc != SQLITE_OK) {
            fail(rc);
        }
        // Text with only whitespace or comments prepares to a null statement, which is refused
        // here and never cached.
        if (stmt == nullptr) {
            throw DbError(DbError::kMisuse, "empty statement");
        }
        statements_.emplace(std::move(key), stmt);
    }
    // The number of values must match the placeholders: "dh = ?" given two values fails with
    // kRange before anything is bound.
    if (static_cast<int>(params.size()) != sqlite3_bind_parameter_count(stmt)) {
        throw DbError(DbError::kRange, "the statement takes " +
                                           std::to_string(sqlite3_bind_parameter_count(stmt)) +
                                           " values, " + std::to_string(params.size()) + " given");
    }
    // SQLite numbers parameters from 1, so params[0] binds to index 1.
    for (size_t i = 0; i < params.size(); ++i) {
        int index = static_cast<int>(i) + 1;
        int rc = SQLITE_OK;
        const SqlValue& value = params[i];
        if (std::holds_alternative<std::monostate>(value)) {
            rc = sqlite3_bind_null(stmt, index);
        } else if (const auto* text = std::get_if<std::string>(&value)) {
            // SQLITE_TRANSIENT makes SQLite copy the text, so the binding does not depend on
            // params outliving the call.
            rc = sqlite3_bind_text64(stmt, index, text->data(), text->size(), SQLITE_TRANSIENT,
                                     SQLITE_UTF8);
        } else if (const auto* integer = std::get_if<long long>(&value)) {
            rc = sqlite3_bind_int64(stmt, index, *integer);
        } else {
            rc = sqlite3_bind_double(stmt, index, std::get<double>(value));
        }
        if (rc != SQLITE_OK) {
            // No StatementReset exists yet at this point, so the bindings of the failed call are
            // cleared here by hand.
            sqlite3_clear_bindings(stmt);
            fail(rc);
        }
    }
    return stmt;
}

// Reads the whole result into Rows, cell by cell in column order. The column names are taken even
// when no row comes back.
Rows SqliteEngine::query(std::string_view sql, const SqlParams& params) {
    sqlite3_stmt* stmt = prepare(sql, params);
    StatementReset reset(stmt);
    // The first step re-prepares a cached statement after a schema change, so the columns
    // are read after it.
    int rc = sqlite3_step(stmt);
    int columnCount = sqlite3_column_count(stmt);
    std::vector<std::string> columns;
    columns.reserve(static_cast<size_t>(columnCount));
    for (int i = 0; i < columnCount; ++i) {
        columns.emplace_back(sqlite3_column_name(stmt, i));
    }
    Rows rows(std::move(columns));
    // rc holds the first step's result, so that row is read before the next step. Any result other
    // than a row or done ends the loop and fails.
    for (; rc == SQLITE_ROW; rc = sqlite3_step(stmt)) {
        for (int i = 0; i < columnCount; ++i) {
            rows.appendCell(ReadColumn(stmt, i));
        }
    }
    if (rc != SQLITE_DONE) {
        fail(rc);
    }
    return rows;
}

// Steps through the result without keeping it. The one cursor reads the statement's current row,
// so visit must take a row's values during its own call. An exception from visit still resets the
// statement through StatementReset.
void SqliteEngine::scan(std::string_view sql, const SqlParams& params,
                        const std::function<void(const RowCursor&)>& visit) {
    sqlite3_stmt* stmt = prepare(sql, params);
    StatementReset reset(stmt);
    const RowCursor cursor(stmt);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        visit(cursor);
    }
    if (rc != SQLITE_DONE) {
        fail(rc);
    }
}

Database::ChangeStamp SqliteEngine::changeStamp() {
    // data_version moves when another connection commits; this connection's own writes are
    // counted by total_changes.
    Rows version = query("PRAGMA data_version", {});
    // A NULL data_version reads as 0. The stamp changes when either this connection or another one
    // has committed writes since the last stamp was taken.
    return {sqlite3_total_changes64(db_), std::stoll(version.front().at(0).value_or("0"))};
}

// Passing -1 to sqlite3_limit reads the limit without changing it.
size_t SqliteEngine::likePatternLimit() const {
    return static_cast<size_t>(sqlite3_limit(db_, SQLITE_LIMIT_LIKE_PATTERN_LENGTH, -1));
}

// Steps past any rows to the statement's end and returns the count of rows changed by the
// connection's most recent insert, update or delete.
long long SqliteEngine::execute(std::string_view sql, const SqlParams& params) {
    sqlite3_stmt* stmt = prepare(sql, params);
    StatementReset reset(stmt);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) {
        fail(rc);
    }
    return sqlite3_changes64(db_);
}

// Runs one or more semicolon-separated statements without caching or bound values. The copy gives
// sqlite3_exec a terminated string, and SQLite's own error text is preferred, copied, then freed.
void SqliteEngine::executeScript(std::string_view sql) {
    std::string text(sql);
    char* error = nullptr;
    int rc = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        std::string description = error ? error : sqlite3_errstr(rc);
        sqlite3_free(error);
        throw DbError(CodeOf(rc), description);
    }
}

// execute throws before the row id is read if the insert fails, so the id returned is that of this
// insert.
long long SqliteEngine::insert(std::string_view table,
                               const std::vector<std::pair<std::string, SqlValue>>& values) {
    execute(InsertStatement(table, values, QuoteIdentifier), InsertValues(values));
    return sqlite3_last_insert_rowid(db_);
}

// The name is matched without case, so "LSDJ" finds lsdj; views and indexes do not count.
bool SqliteEngine::hasTable(std::string_view table) {
    return !query("select 1 from sqlite_master where type='table' and name=? collate nocase",
                  {std::string(table)})
                .empty();
}

void SqliteEngine::begin(int depth) {
    // The outermost unit takes the write lock before its first read, so a balance read in it
    // cannot be changed by another connection before the unit writes the next one.
    executeScript(depth == 1 ? "BEGIN IMMEDIATE" : "SAVEPOINT " + SavepointName(depth));
}

// Releasing a savepoint merges its changes into the enclosing unit; only depth 1 writes them to
// the file.
void SqliteEngine::commit(int depth) {
    executeScript(depth == 1 ? "COMMIT" : "RELEASE " + SavepointName(depth));
}

// Rolling back to a savepoint keeps it open, so it is released afterwards, leaving the savepoint
// stack as it was before begin. Errors are dropped, as this runs on paths that are already failing
// and is noexcept.
void SqliteEngine::rollback(int depth) noexcept {
    char* error = nullptr;
    std::string name = SavepointName(depth);
    std::string sql =
        depth == 1 ? std::string("ROLLBACK") : "ROLLBACK TO " + name + "; RELEASE " + name + ";";
    sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error);
    sqlite3_free(error);
}

}  // namespace fotodesk
