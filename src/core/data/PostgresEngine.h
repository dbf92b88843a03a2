#pragma once

#include <memory>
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
// balance read in it cannot change before the unit books the next one. A connection that
// broke is opened again before the next statement outside a unit.
class PostgresEngine final : public DatabaseEngine {
public:
    // How long a connection attempt, a dead peer and a statement may take before the
    // operator is told.
    static constexpr int kConnectTimeoutSeconds = 5;
    static constexpr int kStatementTimeoutMs = 20000;
    static constexpr int kLockTimeoutMs = 15000;
    // The channel on which the tables of a schema tell that a transaction changed them (the
    // payload is the schema's name); the schema upgrade makes the triggers that send it.
    static constexpr const char* kChangeChannel = "fotodesk_changed";

    static std::unique_ptr<PostgresEngine> connect(const std::string& connectionString);
    ~PostgresEngine() override;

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

    explicit PostgresEngine(pg_conn* conn) : conn_(conn) {}
    void setUpSession();
    void ensureConnected();
    // Prepares a statement in the server's dialect under a new name, which it returns.
    std::string prepare(const std::string& translated);
    Result run(std::string_view sql, const SqlParams& params);
    Result runScript(const std::string& sql);
    void check(const Result& result);
    [[noreturn]] void failConnection();
    std::string identityColumn(std::string_view table);
    void takeNotifications();

    pg_conn* conn_;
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
    };
    std::unordered_map<std::string, Prepared> prepared_;  // statement -> its prepared forms
    long long preparedCount_ = 0;
    std::unordered_map<std::string, std::string> identities_;  // table -> identity column
};

}  // namespace fotodesk
