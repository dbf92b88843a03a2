#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "DatabaseEngine.h"
#include "PostgresDialect.h"

struct pg_conn;
struct pg_result;

namespace fotodesk {

// The shared engine: a PostgreSQL database that several counters use at once. Statements are
// translated once (PostgresDialect) and kept prepared; a write unit holds the database's
// write lock (an advisory lock) from its start, as BEGIN IMMEDIATE does for the file, so a
// balance read in it cannot change before the unit books the next one.
//
// A broken connection (a server restart ends every session) is opened again without a word
// before the next statement outside a unit, and a statement outside a unit that met it is run
// once more when it surely stored nothing: one that only reads, or one found broken before it
// went out. Inside a unit the unit is lost with the connection and nothing of it is stored.
// What the operator reads is one sentence (DbError::ConnectionLost); the server library's own
// account goes to the event log, without passwords.
class PostgresEngine final : public DatabaseEngine {
public:
    // How long a dead peer and a statement may take before the operator is told.
    static constexpr int kStatementTimeoutMs = 20000;
    static constexpr int kLockTimeoutMs = 15000;
    // The channel on which the tables of a schema tell that a transaction changed them (the
    // payload is the schema's name); the schema upgrade makes the triggers that send it.
    static constexpr const char* kChangeChannel = "fotodesk_changed";

    static std::unique_ptr<PostgresEngine> connect(
        const std::string& connectionString,
        std::chrono::milliseconds maxConnectTime = Database::kMaxConnectTime);
    ~PostgresEngine() override;

    // How the server's own programs (pg_dump, pg_restore) connect: the operator's connection
    // string without its password, with the connect time bounded as the program's own, and
    // the password apart, for the programs' environment (PGPASSWORD) instead of a command
    // line that every user of the machine can read. Nothing when the string cannot be read.
    struct ToolConnection {
        std::string connectionString;
        std::string password;  // empty when the string gives none
    };
    static std::optional<ToolConnection> ForTools(const std::string& connectionString);

    // The time a connect may take: the string's connect_timeout (given: its text, empty when
    // it has none), within maxConnectTime; 0 or less ("wait forever") and more than the
    // limit wait the limit, an absent or unreadable one Database::kDefaultConnectTime.
    static std::chrono::milliseconds ConnectTimeLimit(std::string_view given,
                                                      std::chrono::milliseconds maxConnectTime);

    Database::Kind kind() const override { return Database::Kind::Postgres; }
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
    std::string storedName(std::string_view name) const override;
    void begin(int depth) override;
    void commit(int depth) override;
    void rollback(int depth) noexcept override;

private:
    using Result = std::unique_ptr<pg_result, void (*)(pg_result*)>;

    PostgresEngine(pg_conn* conn, std::chrono::milliseconds connectTime)
        : conn_(conn), connectTime_(connectTime) {}
    void setUpSession();
    // Drives a connect (or a reset of the connection) to its end within the connect time.
    bool finishConnect(bool reset);
    // The server library's account of the last failure, with the server's farewell when it
    // sent one; without passwords.
    std::string failureDetail(const pg_result* result = nullptr);
    // Whether the connection still stands, read from what has arrived without a round trip:
    // a server that ended the session has said so and closed it.
    bool connectionStands();
    // Before a statement: outside a unit a broken connection is opened again; inside one the
    // unit is lost with it.
    void ensureConnected();
    void reconnect();
    // Prepares a statement in the server's dialect under a new name, which it returns.
    std::string prepare(const std::string& translated);
    Result run(std::string_view sql, const SqlParams& params);
    Result runOnce(std::string_view sql, const SqlParams& params);
    // ifBroken: what a broken connection leaves of the statement's work.
    Result runScript(const std::string& sql,
                     DbError::Outcome ifBroken = DbError::Outcome::NotStored);
    bool isConnectionFailure(const Result& result) const;
    void check(const Result& result, DbError::Outcome ifBroken = DbError::Outcome::NotStored);
    [[noreturn]] void loseConnection(DbError::Outcome outcome, const std::string& detail);
    std::string identityColumn(std::string_view table);
    void takeNotifications();

    pg_conn* conn_;
    std::chrono::milliseconds connectTime_;
    bool connectTimedOut_ = false;
    // A statement met a broken connection that the server library may not know of yet.
    bool broken_ = false;
    // The last message of a server ending the session ("FATAL: terminating connection ...").
    std::string farewell_;
    bool inTransaction_ = false;
    long long ownChanges_ = 0;
    // Changes committed by other connections, as their notifications arrive; a reconnection
    // counts as one, since notifications sent meanwhile are lost.
    long long othersChanges_ = 0;
    // The schema whose changes concern this connection, and whether every table of it
    // notifies its changes (then the stamp needs no statement).
    std::string schema_;
    bool tablesNotify_ = false;
    // A statement's prepared forms: like folding ASCII case, for bound texts with an ASCII
    // letter, and plain like (LikeCase::Exact) for the others, prepared when first needed.
    struct Prepared {
        std::string name;
        std::string exactName;
        bool onlyReads = false;  // runs twice without harm
    };
    std::unordered_map<std::string, Prepared> prepared_;  // statement -> its prepared forms
    long long preparedCount_ = 0;
    std::unordered_map<std::string, std::string> identities_;  // table -> identity column
};

}  // namespace fotodesk
