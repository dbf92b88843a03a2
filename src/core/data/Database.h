#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "Actor.h"
#include "DbError.h"
#include "Rows.h"

struct sqlite3;
struct sqlite3_stmt;
struct pg_result;

namespace fotodesk {

// A value bound to a statement parameter: NULL, text, integer or real.
using SqlValue = std::variant<std::monostate, std::string, long long, double>;
using SqlParams = std::vector<SqlValue>;

// One row of a query that Database::scan is stepping through, read in place.
class RowCursor {
public:
    explicit RowCursor(sqlite3_stmt* stmt) : stmt_(stmt) {}
    RowCursor(const pg_result* result, int row) : result_(result), row_(row) {}
    // The column (by its position in the select list) as text, numbers converted by the
    // engine; empty for NULL. Valid until the cursor moves to the next row.
    std::string_view text(int column) const;

private:
    sqlite3_stmt* stmt_ = nullptr;
    const pg_result* result_ = nullptr;
    int row_ = 0;
};

class DatabaseEngine;

// The one connection to the shop's database: the file mydb.mdb (SQLite), or a PostgreSQL
// server that several counters share. Every value goes into a statement as a bound
// parameter; results come back materialised. Writes are durable when a statement or
// transaction ends (for the file: rollback journal, synced with its deletion), so the
// database is always complete.
class Database {
public:
    enum class Kind { Sqlite, Postgres };

    // How long a statement waits for another connection's lock (a backup copying the file).
    static constexpr int kBusyTimeoutMs = 5000;
    static constexpr const char* kConnectFailedMessage =
        "数据库连接失败，确认数据库mydb.mdb是否在当前路径下!";

    // Opens an existing database file. A missing file, or one that is not a database, throws
    // DbError and is left untouched.
    static std::unique_ptr<Database> open(const std::filesystem::path& file);

    // Creates a new, empty database file (mode 0600); throws DbError when the file exists.
    static std::unique_ptr<Database> create(const std::filesystem::path& file);

    // How long connecting to a server may take: the connect_timeout of the connection string
    // within the limit (0, "wait forever", waits the limit), else the default. The limit holds
    // for the whole connect, over every host and address the string names.
    static constexpr std::chrono::seconds kDefaultConnectTime{5};
    static constexpr std::chrono::seconds kMaxConnectTime{10};

    // Connects to a PostgreSQL database given by a libpq connection string ("host=...
    // dbname=... user=..."; the password comes from ~/.pgpass or the libpq environment).
    // Throws DbError when the server cannot be reached within the connect time, which is
    // never longer than maxConnectTime; so do later reconnections after a broken connection.
    static std::unique_ptr<Database> connect(
        const std::string& connectionString,
        std::chrono::milliseconds maxConnectTime = kMaxConnectTime);

    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // The database file; empty on a server.
    const std::filesystem::path& file() const { return file_; }
    Kind kind() const;
    // Whether other counters work on the same data at the same time (a server).
    bool sharedByCounters() const { return kind() == Kind::Postgres; }
    // The file, or the connection string without its password: for messages.
    const std::string& location() const { return location_; }

    // Runs a statement and returns all its rows.
    Rows query(std::string_view sql, const SqlParams& params = {});

    // Runs a statement and hands each row to visit as it is read, without materialising the
    // result: for long results whose columns the caller knows by position.
    void scan(std::string_view sql, const SqlParams& params,
              const std::function<void(const RowCursor&)>& visit);

    // Runs a statement that returns no rows of interest; returns the number of changed rows.
    long long execute(std::string_view sql, const SqlParams& params = {});

    // Runs several statements without parameters (schema scripts).
    void executeScript(std::string_view sql);

    // Adds one row, each value set by its column name; returns the new row's id.
    long long insert(std::string_view table,
                     const std::vector<std::pair<std::string, SqlValue>>& values);

    // Column names of a table in order; throws DbError when the table is missing.
    std::vector<std::string> columnNames(std::string_view table);

    bool hasTable(std::string_view table);

    // The name under which a column created unquoted as name is stored (a server folds
    // unquoted names to lower case).
    std::string storedName(std::string_view name) const;

    // The operator and counter this connection works for, recorded with what it writes.
    void setActor(Actor actor) { actor_ = std::move(actor); }
    const Actor& actor() const { return actor_; }

    // The SQLite connection; null on a server.
    sqlite3* handle() const;

    // Changes when rows may have changed since an earlier call, written by this connection or
    // committed by another one: tells whether rows read earlier are still what a query gives.
    // On a server, outside a unit, another connection's commit shows once its notification
    // has arrived, a moment after the commit; asking costs no round trip then.
    struct ChangeStamp {
        long long own = 0;
        long long others = 0;
        bool operator==(const ChangeStamp&) const = default;
    };
    ChangeStamp changeStamp();

    // The longest pattern, in bytes, that like accepts; with a longer one a statement fails.
    size_t likePatternLimit() const;

    // Whether "text like pattern escape 'c'" holds (no escape character for 0): the comparison
    // of the built-in like, '%' any run of characters, '_' one character, ASCII letters without
    // case, both texts read up to their first NUL.
    static bool LikeMatches(const std::string& pattern, const std::string& text, char escape = 0);

    // Whether a unit of work is open (it holds the write lock on a server or the file).
    bool inUnit() const { return savepointDepth_ > 0; }

    // Runs action once the outermost unit of work has ended, committed or rolled back; at once
    // when none is open. For what must not keep the write lock, as a message box the operator
    // reads. Actions run in the order given; one that throws does not stop the others.
    void afterUnit(std::function<void()> action);

    // One unit of work: everything between construction and commit() is stored together or
    // not at all. Destroying an uncommitted transaction rolls it back. Transactions nest.
    class Transaction {
    public:
        explicit Transaction(Database& db);
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
        void commit();

    private:
        Database& db_;
        int depth_ = 0;
        bool done_ = false;
    };

private:
    Database(std::unique_ptr<DatabaseEngine> engine, std::filesystem::path file,
             std::string location);

    void runAfterUnit() noexcept;

    std::unique_ptr<DatabaseEngine> engine_;
    std::filesystem::path file_;
    std::string location_;
    int savepointDepth_ = 0;
    std::vector<std::function<void()>> afterUnit_;
    Actor actor_;
};

// The connection string without a password, for messages and logs; a fixed text when the
// string cannot be read, as the server library's account of it may repeat it whole.
std::string ConnectionStringForDisplay(const std::string& connectionString);
inline constexpr const char* kUnreadableConnectionString = "连接串无法读取";

// Quotes an identifier (a table or column name written by the program) for a statement.
std::string QuoteIdentifier(std::string_view name);

}  // namespace fotodesk
