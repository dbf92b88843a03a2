#include "PostgresEngine.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <functional>
#include <limits>

#include "PostgresDialect.h"

namespace fotodesk {
namespace {

constexpr const char* kConnectionLost =
    "与数据库服务器的连接已中断，本次操作没有保存。请检查网络和数据库服务器后重试。";
constexpr const char* kCommitAnswerLost =
    "与数据库服务器的连接在提交时中断，不确定本次操作是否已保存。"
    "请重新连接后查看数据，再决定是否重做。";
constexpr const char* kCannotConnect = "无法连接数据库服务器";

// The write lock of a unit: one per schema, so test schemas side by side do not wait for
// each other while counters on one shop's schema do.
constexpr const char* kBeginUnit =
    "BEGIN; SELECT pg_advisory_xact_lock(20060, hashtext(current_schema()))";

std::string SavepointName(int depth) {
    return "unit" + std::to_string(depth);
}

std::string Trimmed(const char* text) {
    std::string s = text ? text : "";
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) {
        s.pop_back();
    }
    return s;
}

// The engine's result code for a server error, in the codes DbError carries.
int CodeOf(const char* sqlstate) {
    if (sqlstate == nullptr) {
        return SQLITE_ERROR;
    }
    std::string_view state(sqlstate);
    if (state.starts_with("23")) {
        return SQLITE_CONSTRAINT;
    }
    if (state.starts_with("08")) {
        return SQLITE_CANTOPEN;
    }
    if (state == "57014") {
        return SQLITE_INTERRUPT;  // statement timeout
    }
    if (state == "55P03" || state == "40P01" || state == "40001") {
        return SQLITE_BUSY;  // lock timeout, deadlock, serialisation
    }
    if (state == "42501") {
        return SQLITE_PERM;
    }
    if (state == "53100") {
        return SQLITE_FULL;
    }
    return SQLITE_ERROR;
}

// The options fotodesk adds to the operator's connection string, unless it sets them: a dead
// server or network is noticed within seconds instead of the operating system's minutes.
const std::pair<const char*, std::string> kDefaults[] = {
    {"connect_timeout", std::to_string(PostgresEngine::kConnectTimeoutSeconds)},
    {"keepalives", "1"},
    {"keepalives_idle", "5"},
    {"keepalives_interval", "2"},
    {"keepalives_count", "2"},
    {"tcp_user_timeout", "8000"},
    {"application_name", "fotodesk"},
};

}  // namespace

std::string ConnectionStringForDisplay(const std::string& connectionString) {
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(connectionString.c_str(), &error);
    PQfreemem(error);
    if (options == nullptr) {
        return "(连接串无法读取)";
    }
    std::string shown;
    for (PQconninfoOption* o = options; o->keyword != nullptr; ++o) {
        if (o->val == nullptr || std::strcmp(o->keyword, "password") == 0) {
            continue;
        }
        if (!shown.empty()) {
            shown += ' ';
        }
        shown += std::string(o->keyword) + "=" + o->val;
    }
    PQconninfoFree(options);
    return shown;
}

std::unique_ptr<PostgresEngine> PostgresEngine::connect(const std::string& connectionString) {
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(connectionString.c_str(), &error);
    if (options == nullptr) {
        std::string why = error ? Trimmed(error) : "out of memory";
        PQfreemem(error);
        throw DbError(SQLITE_CANTOPEN, std::string(kCannotConnect) + ": " + why);
    }
    std::vector<const char*> keywords;
    std::vector<const char*> values;
    for (PQconninfoOption* o = options; o->keyword != nullptr; ++o) {
        if (o->val != nullptr) {
            keywords.push_back(o->keyword);
            values.push_back(o->val);
        }
    }
    for (const auto& [key, value] : kDefaults) {
        bool given = false;
        for (const char* k : keywords) {
            given = given || std::strcmp(k, key) == 0;
        }
        if (!given) {
            keywords.push_back(key);
            values.push_back(value.c_str());
        }
    }
    keywords.push_back("client_encoding");
    values.push_back("UTF8");
    keywords.push_back(nullptr);
    values.push_back(nullptr);
    pg_conn* conn = PQconnectdbParams(keywords.data(), values.data(), 0);
    PQconninfoFree(options);
    std::unique_ptr<PostgresEngine> engine(new PostgresEngine(conn));
    if (conn == nullptr || PQstatus(conn) != CONNECTION_OK) {
        std::string why = conn ? Trimmed(PQerrorMessage(conn)) : "out of memory";
        throw DbError(SQLITE_CANTOPEN, std::string(kCannotConnect) + " " +
                                           ConnectionStringForDisplay(connectionString) + ": " +
                                           why);
    }
    engine->setUpSession();
    return engine;
}

PostgresEngine::~PostgresEngine() {
    PQfinish(conn_);
}

void PostgresEngine::setUpSession() {
    // Messages about notices would go to stderr; the program reports errors itself.
    PQsetNoticeProcessor(
        conn_, [](void*, const char*) {}, nullptr);
    Result schema = runScript("SET statement_timeout = " + std::to_string(kStatementTimeoutMs) +
                              "; SET lock_timeout = " + std::to_string(kLockTimeoutMs) +
                              "; SET idle_in_transaction_session_timeout = 60000"
                              "; SET standard_conforming_strings = on; LISTEN " +
                              kChangeChannel + "; SELECT current_schema()");
    schema_ = PQntuples(schema.get()) > 0 ? PQgetvalue(schema.get(), 0, 0) : "";
    // Whatever other counters committed while this connection was away went unnoticed.
    ++othersChanges_;
}

void PostgresEngine::failConnection() {
    std::string why = Trimmed(PQerrorMessage(conn_));
    prepared_.clear();
    throw DbError(SQLITE_CANTOPEN, std::string(kConnectionLost) + (why.empty() ? "" : "\n" + why));
}

void PostgresEngine::ensureConnected() {
    if (PQstatus(conn_) == CONNECTION_OK) {
        return;
    }
    prepared_.clear();
    if (inTransaction_) {
        failConnection();  // the unit is gone with the connection
    }
    PQreset(conn_);
    if (PQstatus(conn_) != CONNECTION_OK) {
        failConnection();
    }
    setUpSession();
}

void PostgresEngine::check(const Result& result) {
    ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
        return;
    }
    if (PQstatus(conn_) != CONNECTION_OK) {
        failConnection();
    }
    const char* state = result ? PQresultErrorField(result.get(), PG_DIAG_SQLSTATE) : nullptr;
    std::string message = result
                              ? Trimmed(PQresultErrorField(result.get(), PG_DIAG_MESSAGE_PRIMARY))
                              : Trimmed(PQerrorMessage(conn_));
    if (message.empty()) {
        message = Trimmed(PQerrorMessage(conn_));
    }
    if (state != nullptr && std::string_view(state).starts_with("08")) {
        failConnection();
    }
    throw DbError(CodeOf(state), message);
}

PostgresEngine::Result PostgresEngine::runScript(const std::string& sql) {
    Result result(PQexec(conn_, sql.c_str()), PQclear);
    check(result);
    return result;
}

std::string PostgresEngine::prepare(const std::string& translated) {
    std::string name = "s" + std::to_string(++preparedCount_);
    Result prepared(PQprepare(conn_, name.c_str(), translated.c_str(), 0, nullptr), PQclear);
    check(prepared);
    return name;
}

PostgresEngine::Result PostgresEngine::run(std::string_view sql, const SqlParams& params) {
    ensureConnected();
    std::vector<std::string> texts(params.size());
    std::vector<const char*> values(params.size(), nullptr);
    std::vector<int> lengths(params.size(), 0);
    for (size_t i = 0; i < params.size(); ++i) {
        const SqlValue& value = params[i];
        if (const auto* text = std::get_if<std::string>(&value)) {
            values[i] = text->c_str();
            lengths[i] = static_cast<int>(text->size());
            continue;
        }
        if (const auto* integer = std::get_if<long long>(&value)) {
            texts[i] = std::to_string(*integer);
        } else if (const auto* real = std::get_if<double>(&value)) {
            char buffer[64];
            auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, *real);
            texts[i] = ec == std::errc() ? std::string(buffer, ptr) : "0";
        } else {
            continue;  // NULL
        }
        values[i] = texts[i].c_str();
        lengths[i] = static_cast<int>(texts[i].size());
    }
    const int count = static_cast<int>(params.size());
    auto it = prepared_.find(std::string(sql));
    if (it == prepared_.end()) {
        // Translated and prepared once per connection, when first seen; the server keeps it.
        const std::string translated = TranslateForPostgres(sql);
        // Schema changes run unprepared and drop the prepared statements, whose result
        // columns they may change.
        const size_t start = translated.find_first_not_of(" \t\r\n");
        const std::string first = FoldName(
            std::string_view(translated).substr(start == std::string::npos ? 0 : start, 6));
        if (first.starts_with("create") || first.starts_with("alter") ||
            first.starts_with("drop")) {
            Result result(PQexecParams(conn_, translated.c_str(), count, nullptr, values.data(),
                                       lengths.data(), nullptr, 0),
                          PQclear);
            check(result);
            if (!prepared_.empty()) {
                runScript("DEALLOCATE ALL");
                prepared_.clear();
            }
            return result;
        }
        Prepared statement;
        statement.name = prepare(translated);
        // A statement without a like reads the same either way and is prepared once.
        if (TranslateForPostgres(sql, LikeCase::Exact) == translated) {
            statement.exactName = statement.name;
        }
        it = prepared_.emplace(std::string(sql), std::move(statement)).first;
    }
    Prepared& statement = it->second;
    std::string* name = &statement.name;
    // With a like, and no bound text with an ASCII letter, the plain like finds the same rows.
    if (statement.exactName != statement.name &&
        std::none_of(params.begin(), params.end(), [](const SqlValue& value) {
            const auto* text = std::get_if<std::string>(&value);
            return text && HasAsciiLetter(*text);
        })) {
        name = &statement.exactName;
        if (name->empty()) {
            *name = prepare(TranslateForPostgres(sql, LikeCase::Exact));
        }
    }
    Result result(
        PQexecPrepared(conn_, name->c_str(), count, values.data(), lengths.data(), nullptr, 0),
        PQclear);
    check(result);
    return result;
}

Rows PostgresEngine::query(std::string_view sql, const SqlParams& params) {
    Result result = run(sql, params);
    const int columns = PQnfields(result.get());
    std::vector<std::string> names;
    names.reserve(static_cast<size_t>(columns));
    for (int c = 0; c < columns; ++c) {
        names.emplace_back(PQfname(result.get(), c));
    }
    Rows rows(std::move(names));
    const int count = PQntuples(result.get());
    for (int r = 0; r < count; ++r) {
        for (int c = 0; c < columns; ++c) {
            if (PQgetisnull(result.get(), r, c)) {
                rows.appendCell(std::nullopt);
            } else {
                rows.appendCell(std::string(PQgetvalue(result.get(), r, c),
                                            static_cast<size_t>(PQgetlength(result.get(), r, c))));
            }
        }
    }
    return rows;
}

void PostgresEngine::scan(std::string_view sql, const SqlParams& params,
                          const std::function<void(const RowCursor&)>& visit) {
    Result result = run(sql, params);
    const int count = PQntuples(result.get());
    for (int r = 0; r < count; ++r) {
        visit(RowCursor(result.get(), r));
    }
}

long long PostgresEngine::execute(std::string_view sql, const SqlParams& params) {
    Result result = run(sql, params);
    const char* tuples = PQcmdTuples(result.get());
    long long changed = tuples && *tuples ? std::atoll(tuples) : 0;
    ownChanges_ += changed;
    return changed;
}

void PostgresEngine::executeScript(std::string_view sql) {
    ensureConnected();
    runScript(TranslateForPostgres(sql));
    if (!prepared_.empty()) {
        runScript("DEALLOCATE ALL");
        prepared_.clear();
    }
    ++ownChanges_;
}

std::string PostgresEngine::identityColumn(std::string_view table) {
    std::string key(table);
    if (auto it = identities_.find(key); it != identities_.end()) {
        return it->second;
    }
    Rows rows = query(
        "select a.attname from pg_attribute a where a.attrelid = to_regclass(?) and "
        "a.attnum > 0 and not a.attisdropped and a.attidentity <> '' order by a.attnum limit 1",
        {QuoteIdentifier(FoldName(table))});
    std::string column = rows.empty() ? std::string() : rows.front().at(0).value_or("");
    identities_.emplace(std::move(key), column);
    return column;
}

long long PostgresEngine::insert(std::string_view table,
                                 const std::vector<std::pair<std::string, SqlValue>>& values) {
    const SqlParams params = InsertValues(values);
    auto name = [](std::string_view n) { return QuoteIdentifier(FoldName(n)); };
    std::string sql = InsertStatement(table, values, +name);
    const std::string identity = identityColumn(table);
    if (identity.empty()) {
        execute(sql, params);
        return 0;
    }
    Rows rows = query(sql + " returning " + QuoteIdentifier(identity), params);
    ++ownChanges_;
    const bool numbered = std::any_of(values.begin(), values.end(), [&](const auto& value) {
        return FoldName(value.first) == identity;
    });
    if (numbered) {
        // A row that brought its own number: later rows are numbered after the highest one.
        query("select setval(pg_get_serial_sequence(?, ?), greatest(coalesce((select max(" +
                  QuoteIdentifier(identity) + ") from " + name(table) + "), 0), 1))",
              {name(table), identity});
    }
    return rows.empty() ? 0 : std::stoll(rows.front().at(0).value_or("0"));
}

bool PostgresEngine::hasTable(std::string_view table) {
    return !query(
                "select 1 from information_schema.tables where table_schema = current_schema() "
                "and lower(table_name) = lower(?)",
                {std::string(table)})
                .empty();
}

void PostgresEngine::takeNotifications() {
    while (PGnotify* notify = PQnotifies(conn_)) {
        if (schema_ == notify->extra) {
            ++othersChanges_;
        }
        PQfreemem(notify);
    }
}

Database::ChangeStamp PostgresEngine::changeStamp() {
    ensureConnected();
    if (!tablesNotify_) {
        // Every table of the schema has the trigger that notifies its changes (the schema
        // upgrade makes them); until then, ask the server each time.
        tablesNotify_ =
            query(
                "select count(*) from information_schema.tables t where t.table_schema = "
                "current_schema() and t.table_type = 'BASE TABLE' and not exists (select 1 "
                "from pg_trigger g where g.tgrelid = to_regclass(quote_ident(t.table_name)) "
                "and g.tgname = ?)",
                {std::string(kChangeChannel)})
                .front()
                .text("count") == "0";
    }
    if (!tablesNotify_ || inTransaction_) {
        // The snapshot names every transaction that was running and the next one to come:
        // while it stays the same, no other connection has committed a change since.
        Rows snapshot = query("select pg_current_snapshot()::text", {});
        return {ownChanges_, static_cast<long long>(
                                 std::hash<std::string>{}(snapshot.front().at(0).value_or("")))};
    }
    // Between transactions the server passes on the notifications of other connections'
    // commits as they come; reading what has arrived on the socket needs no round trip.
    if (PQconsumeInput(conn_) == 0) {
        ++othersChanges_;  // the connection broke; the next statement says so
    }
    takeNotifications();
    return {ownChanges_, othersChanges_};
}

size_t PostgresEngine::likePatternLimit() const {
    return std::numeric_limits<size_t>::max();
}

std::string PostgresEngine::storedName(std::string_view name) const {
    return FoldName(name);
}

void PostgresEngine::begin(int depth) {
    ensureConnected();
    if (depth == 1) {
        runScript(kBeginUnit);
        inTransaction_ = true;
    } else {
        runScript("SAVEPOINT " + SavepointName(depth));
    }
}

void PostgresEngine::commit(int depth) {
    if (depth != 1) {
        runScript("RELEASE SAVEPOINT " + SavepointName(depth));
        return;
    }
    // A connection that broke before the COMMIT went out took the unit with it; one that
    // breaks while the COMMIT is on its way leaves open whether the server stored the unit.
    const bool sent = PQstatus(conn_) == CONNECTION_OK;
    Result result(PQexec(conn_, "COMMIT"), PQclear);
    inTransaction_ = false;
    if (sent && PQstatus(conn_) != CONNECTION_OK) {
        const std::string why = Trimmed(PQerrorMessage(conn_));
        prepared_.clear();
        throw DbError(SQLITE_CANTOPEN,
                      std::string(kCommitAnswerLost) + (why.empty() ? "" : "\n" + why),
                      DbError::Outcome::Unknown);
    }
    check(result);
    // A unit that had a failed statement ends in a rollback: nothing of it is stored.
    if (std::strcmp(PQcmdStatus(result.get()), "ROLLBACK") == 0) {
        throw DbError(SQLITE_ABORT, "the unit was rolled back after an error; nothing was stored");
    }
}

void PostgresEngine::rollback(int depth) noexcept {
    if (PQstatus(conn_) != CONNECTION_OK) {
        if (depth == 1) {
            inTransaction_ = false;
        }
        return;
    }
    std::string name = SavepointName(depth);
    const std::string sql = depth == 1
                                ? std::string("ROLLBACK")
                                : "ROLLBACK TO SAVEPOINT " + name + "; RELEASE SAVEPOINT " + name;
    PQclear(PQexec(conn_, sql.c_str()));
    if (depth == 1) {
        inTransaction_ = false;
    }
}

}  // namespace fotodesk
