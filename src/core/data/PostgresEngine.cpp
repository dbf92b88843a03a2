#include "PostgresEngine.h"

#include <libpq-fe.h>
#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <functional>
#include <limits>

#include "PostgresDialect.h"
#include "common/EventLog.h"
#include "common/SecretText.h"

namespace fotodesk {
namespace {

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

// The database layer's code for a server error's SQLSTATE.
DbError::Code CodeOf(const char* sqlstate) {
    if (sqlstate == nullptr) {
        return DbError::kError;
    }
    std::string_view state(sqlstate);
    if (state.starts_with("23")) {
        return DbError::kConstraint;
    }
    if (state.starts_with("08")) {
        return DbError::kCantOpen;
    }
    if (state == "57014") {
        return DbError::kInterrupted;  // statement timeout
    }
    if (state == "55P03" || state == "40P01" || state == "40001") {
        return DbError::kBusy;  // lock timeout, deadlock, serialisation
    }
    if (state == "42501") {
        return DbError::kPermission;
    }
    if (state == "53100") {
        return DbError::kFull;
    }
    return DbError::kError;
}

// Whether a server error ends the session: a connection exception, or the server shutting
// down, crashing, still starting, or ending an idle session.
bool EndsTheSession(std::string_view state) {
    return state.starts_with("08") || state == "57P01" || state == "57P02" || state == "57P03" ||
           state == "57P05" || state == "25P03";
}

// Whether the statement only reads, so that running it twice does no harm.
bool OnlyReads(std::string_view translated) {
    const size_t start = translated.find_first_not_of(" \t\r\n(");
    if (start == std::string_view::npos) {
        return false;
    }
    return FoldName(translated.substr(start, 7)) == "select ";
}

// The options fotodesk adds to the operator's connection string, unless it sets them: a dead
// server or network is noticed within seconds instead of the operating system's minutes.
// connect_timeout is always fotodesk's own (ConnectTimeLimit).
const std::pair<const char*, const char*> kDefaults[] = {
    {"keepalives", "1"},       {"keepalives_idle", "5"},     {"keepalives_interval", "2"},
    {"keepalives_count", "2"}, {"tcp_user_timeout", "8000"}, {"application_name", "fotodesk"},
};

}  // namespace

std::string ConnectionStringForDisplay(const std::string& connectionString) {
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(connectionString.c_str(), &error);
    // The parser's account may repeat the string, password and all: it is never shown.
    PQfreemem(error);
    if (options == nullptr) {
        return kUnreadableConnectionString;
    }
    std::string shown;
    for (PQconninfoOption* o = options; o->keyword != nullptr; ++o) {
        if (o->val == nullptr || std::strcmp(o->keyword, "password") == 0 ||
            std::strcmp(o->keyword, "sslpassword") == 0) {
            continue;
        }
        if (!shown.empty()) {
            shown += ' ';
        }
        shown += std::string(o->keyword) + "=" + o->val;
    }
    PQconninfoFree(options);
    return WithoutPasswords(shown);
}

std::chrono::milliseconds PostgresEngine::ConnectTimeLimit(
    std::string_view given, std::chrono::milliseconds maxConnectTime) {
    std::chrono::milliseconds limit = Database::kDefaultConnectTime;
    long long seconds = 0;
    const char* end = given.data() + given.size();
    const auto [ptr, ec] = std::from_chars(given.data(), end, seconds);
    if (!given.empty() && ec == std::errc() && ptr == end) {
        // 0 (and less) waits for ever in the server library: here it waits the limit.
        limit = seconds <= 0 || seconds > maxConnectTime.count() / 1000
                    ? maxConnectTime
                    : std::chrono::milliseconds(std::chrono::seconds(seconds));
    } else if (ec == std::errc::result_out_of_range) {
        limit = maxConnectTime;
    }
    return std::min(limit, maxConnectTime);
}

std::optional<PostgresEngine::ToolConnection> PostgresEngine::ForTools(
    const std::string& connectionString) {
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(connectionString.c_str(), &error);
    PQfreemem(error);
    if (options == nullptr) {
        return std::nullopt;
    }
    ToolConnection tool;
    std::string givenTimeout;
    for (PQconninfoOption* o = options; o->keyword != nullptr; ++o) {
        if (o->val == nullptr) {
            continue;
        }
        const std::string_view key = o->keyword;
        if (key == "password") {
            tool.password = o->val;
            continue;
        }
        if (key == "connect_timeout") {
            givenTimeout = o->val;
            continue;
        }
        // key='value', with the quote and the backslash escaped as the library reads them.
        std::string value;
        for (const char* c = o->val; *c != '\0'; ++c) {
            if (*c == '\'' || *c == '\\') {
                value += '\\';
            }
            value += *c;
        }
        tool.connectionString += std::string(key) + "='" + value + "' ";
    }
    PQconninfoFree(options);
    const auto limit = ConnectTimeLimit(givenTimeout, Database::kMaxConnectTime);
    tool.connectionString +=
        "connect_timeout=" + std::to_string(std::max<long long>(1, (limit.count() + 999) / 1000));
    return tool;
}

std::unique_ptr<PostgresEngine> PostgresEngine::connect(const std::string& connectionString,
                                                        std::chrono::milliseconds maxConnectTime) {
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(connectionString.c_str(), &error);
    // The parser's account may repeat the string, password and all: neither shown nor logged.
    PQfreemem(error);
    if (options == nullptr) {
        LogEvent(std::string("cannot connect to the server: ") + kUnreadableConnectionString);
        throw DbError(DbError::kCantOpen,
                      std::string(kCannotConnect) + "：" + kUnreadableConnectionString);
    }
    std::vector<const char*> keywords;
    std::vector<const char*> values;
    std::string givenTimeout;
    for (PQconninfoOption* o = options; o->keyword != nullptr; ++o) {
        if (o->val == nullptr) {
            continue;
        }
        if (std::strcmp(o->keyword, "connect_timeout") == 0) {
            givenTimeout = o->val;
            continue;
        }
        keywords.push_back(o->keyword);
        values.push_back(o->val);
    }
    for (const auto& [key, value] : kDefaults) {
        bool given = false;
        for (const char* k : keywords) {
            given = given || std::strcmp(k, key) == 0;
        }
        if (!given) {
            keywords.push_back(key);
            values.push_back(value);
        }
    }
    const std::chrono::milliseconds connectTime = ConnectTimeLimit(givenTimeout, maxConnectTime);
    // The connect is driven here against one deadline; the library's own connect_timeout,
    // which it applies per host and address, is set to the same bound for its other uses.
    const std::string timeoutSeconds =
        std::to_string(std::max<long long>(1, (connectTime.count() + 999) / 1000));
    keywords.push_back("connect_timeout");
    values.push_back(timeoutSeconds.c_str());
    keywords.push_back("client_encoding");
    values.push_back("UTF8");
    keywords.push_back(nullptr);
    values.push_back(nullptr);
    pg_conn* conn = PQconnectStartParams(keywords.data(), values.data(), 0);
    PQconninfoFree(options);
    std::unique_ptr<PostgresEngine> engine(new PostgresEngine(conn, connectTime));
    if (conn == nullptr || !engine->finishConnect(false)) {
        const std::string shown =
            std::string(kCannotConnect) + " " + ConnectionStringForDisplay(connectionString);
        const std::string why = conn ? engine->failureDetail() : "out of memory";
        LogEvent(shown + ": " + why);
        throw DbError::WithDetail(DbError::kCantOpen, shown, why);
    }
    engine->setUpSession();
    return engine;
}

PostgresEngine::~PostgresEngine() {
    PQfinish(conn_);
}

bool PostgresEngine::finishConnect(bool reset) {
    connectTimedOut_ = false;
    if (reset ? PQresetStart(conn_) == 0 : PQstatus(conn_) == CONNECTION_BAD) {
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + connectTime_;
    // As the library asks: start as if it had asked to write, then wait for what it asks.
    PostgresPollingStatusType status = PGRES_POLLING_WRITING;
    for (;;) {
        if (status == PGRES_POLLING_OK) {
            return true;
        }
        if (status == PGRES_POLLING_FAILED) {
            return false;
        }
        const int socket = PQsocket(conn_);
        if (socket < 0) {
            return false;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        pollfd wait{socket, static_cast<short>(status == PGRES_POLLING_READING ? POLLIN : POLLOUT),
                    0};
        const int ready = left > 0 ? ::poll(&wait, 1, static_cast<int>(left)) : 0;
        if (ready == 0) {
            connectTimedOut_ = true;
            return false;
        }
        if (ready < 0 && errno != EINTR) {
            return false;
        }
        if (ready > 0) {
            status = reset ? PQresetPoll(conn_) : PQconnectPoll(conn_);
        }
    }
}

std::string PostgresEngine::failureDetail(const pg_result* result) {
    std::string detail = result ? Trimmed(PQresultErrorMessage(result)) : std::string();
    if (detail.empty()) {
        detail = Trimmed(PQerrorMessage(conn_));
    }
    if (connectTimedOut_) {
        detail += (detail.empty() ? "" : " / ") + std::string("no answer within ") +
                  std::to_string(connectTime_.count()) + " ms";
    }
    if (!farewell_.empty() && detail.find(farewell_) == std::string::npos) {
        detail = farewell_ + (detail.empty() ? "" : " / " + detail);
    }
    farewell_.clear();
    return WithoutPasswords(detail);
}

void PostgresEngine::setUpSession() {
    // Notices would go to stderr; the program reports errors itself. A server that ends the
    // session while it idles says so in one (an error or a warning that the session ends):
    // the connection is over, whether or not its end has arrived yet, and the log of the
    // broken connection keeps why.
    PQsetNoticeReceiver(
        conn_,
        [](void* self, const pg_result* notice) {
            const char* severity = PQresultErrorField(notice, PG_DIAG_SEVERITY_NONLOCALIZED);
            const char* state = PQresultErrorField(notice, PG_DIAG_SQLSTATE);
            const bool ends = (severity != nullptr && (std::strcmp(severity, "FATAL") == 0 ||
                                                       std::strcmp(severity, "PANIC") == 0)) ||
                              (state != nullptr && EndsTheSession(state));
            if (ends) {
                static_cast<PostgresEngine*>(self)->farewell_ =
                    Trimmed(PQresultErrorMessage(notice));
            }
        },
        this);
    broken_ = false;
    farewell_.clear();
    Result schema = runScript("SET statement_timeout = " + std::to_string(kStatementTimeoutMs) +
                              "; SET lock_timeout = " + std::to_string(kLockTimeoutMs) +
                              "; SET idle_in_transaction_session_timeout = 60000"
                              "; SET standard_conforming_strings = on; LISTEN " +
                              kChangeChannel + "; SELECT current_schema()");
    schema_ = PQntuples(schema.get()) > 0 ? PQgetvalue(schema.get(), 0, 0) : "";
    // Whatever other counters committed while this connection was away went unnoticed.
    ++othersChanges_;
}

void PostgresEngine::loseConnection(DbError::Outcome outcome, const std::string& detail) {
    broken_ = true;
    prepared_.clear();
    LogEvent(std::string("server connection broken") +
             (outcome == DbError::Outcome::Unknown ? " (the outcome of the work is unknown)" : "") +
             ": " + detail);
    throw DbError::ConnectionLost(outcome, detail);
}

bool PostgresEngine::connectionStands() {
    // Reads without waiting what has arrived: notifications, or the server's farewell and the
    // end of the connection. The library reads one batch a call and notices the end only on
    // the next, so it reads while there is something to read.
    for (int reads = 0; reads < 8; ++reads) {
        if (broken_ || PQstatus(conn_) != CONNECTION_OK || !farewell_.empty()) {
            return false;
        }
        pollfd arrived{PQsocket(conn_), POLLIN, 0};
        if (::poll(&arrived, 1, 0) <= 0) {
            break;
        }
        if (PQconsumeInput(conn_) == 0) {
            return false;
        }
    }
    return !broken_ && PQstatus(conn_) == CONNECTION_OK && farewell_.empty();
}

void PostgresEngine::ensureConnected() {
    if (connectionStands()) {
        return;
    }
    if (inTransaction_) {
        // The unit is gone with the connection: the server rolls back what it had.
        loseConnection(DbError::Outcome::NotStored, failureDetail());
    }
    reconnect();
}

void PostgresEngine::reconnect() {
    prepared_.clear();
    const std::string before = failureDetail();
    if (!finishConnect(true)) {
        loseConnection(DbError::Outcome::NotStored, failureDetail());
    }
    LogEvent("server connection opened again" + (before.empty() ? "" : " after: " + before));
    setUpSession();
}

bool PostgresEngine::isConnectionFailure(const Result& result) const {
    if (broken_ || !result || PQstatus(conn_) != CONNECTION_OK) {
        return true;
    }
    const char* state = PQresultErrorField(result.get(), PG_DIAG_SQLSTATE);
    // A failure the library reports itself, without a server's error code, is one of the
    // exchange with the server: it may not have noticed yet that the connection is gone.
    return state == nullptr || EndsTheSession(state);
}

void PostgresEngine::check(const Result& result, DbError::Outcome ifBroken) {
    ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
        return;
    }
    if (isConnectionFailure(result)) {
        loseConnection(ifBroken, failureDetail(result.get()));
    }
    const char* state = PQresultErrorField(result.get(), PG_DIAG_SQLSTATE);
    std::string message = Trimmed(PQresultErrorField(result.get(), PG_DIAG_MESSAGE_PRIMARY));
    if (message.empty()) {
        message = Trimmed(PQerrorMessage(conn_));
    }
    throw DbError(CodeOf(state), WithoutPasswords(message));
}

PostgresEngine::Result PostgresEngine::runScript(const std::string& sql,
                                                 DbError::Outcome ifBroken) {
    Result result(PQexec(conn_, sql.c_str()), PQclear);
    check(result, ifBroken);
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
    if (inTransaction_) {
        return runOnce(sql, params);
    }
    try {
        return runOnce(sql, params);
    } catch (const DbError& e) {
        // After a server restart, the first statement of every counter meets the connection
        // the restart ended. Outside a unit, one that surely stored nothing runs once more on
        // a new connection, and the operator notices nothing; one that may have written is
        // told, never repeated: it could be stored twice.
        if (!e.connectionLost() || e.outcomeUnknown()) {
            throw;
        }
    }
    reconnect();
    return runOnce(sql, params);
}

PostgresEngine::Result PostgresEngine::runOnce(std::string_view sql, const SqlParams& params) {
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
            check(result, inTransaction_ ? DbError::Outcome::NotStored : DbError::Outcome::Unknown);
            if (!prepared_.empty()) {
                runScript("DEALLOCATE ALL");
                prepared_.clear();
            }
            return result;
        }
        Prepared statement;
        statement.name = prepare(translated);
        statement.onlyReads = OnlyReads(translated);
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
    // Inside a unit a broken connection takes the whole unit with it; outside one, a write
    // that went out may have been stored before the connection broke.
    const DbError::Outcome ifBroken = inTransaction_ || statement.onlyReads
                                          ? DbError::Outcome::NotStored
                                          : DbError::Outcome::Unknown;
    Result result(
        PQexecPrepared(conn_, name->c_str(), count, values.data(), lengths.data(), nullptr, 0),
        PQclear);
    check(result, ifBroken);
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
    runScript(TranslateForPostgres(sql),
              inTransaction_ ? DbError::Outcome::NotStored : DbError::Outcome::Unknown);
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
    if (depth != 1) {
        runScript("SAVEPOINT " + SavepointName(depth));
        return;
    }
    try {
        runScript(kBeginUnit);
    } catch (const DbError& e) {
        if (!e.connectionLost()) {
            // The BEGIN stands when the lock failed (a lock timeout): end the failed block, or
            // every later statement of this connection would be refused.
            if (connectionStands()) {
                PQclear(PQexec(conn_, "ROLLBACK"));
            }
            throw;
        }
        // Nothing was begun on the connection that broke: begin on a new one.
        reconnect();
        runScript(kBeginUnit);
    }
    inTransaction_ = true;
}

void PostgresEngine::commit(int depth) {
    if (depth != 1) {
        runScript("RELEASE SAVEPOINT " + SavepointName(depth));
        return;
    }
    // A connection found broken before the COMMIT goes out took the unit with it: the server
    // rolled it back.
    if (!connectionStands()) {
        inTransaction_ = false;
        loseConnection(DbError::Outcome::NotStored, failureDetail());
    }
    // One that breaks while the COMMIT is on its way leaves open whether the server stored the
    // unit, whatever came back: even an error may follow the commit's own answer.
    Result result(PQexec(conn_, "COMMIT"), PQclear);
    inTransaction_ = false;
    check(result, DbError::Outcome::Unknown);
    // A unit that had a failed statement ends in a rollback: nothing of it is stored.
    if (std::strcmp(PQcmdStatus(result.get()), "ROLLBACK") == 0) {
        throw DbError(DbError::kAborted,
                      "the unit was rolled back after an error; nothing was stored");
    }
}

void PostgresEngine::rollback(int depth) noexcept {
    if (broken_ || PQstatus(conn_) != CONNECTION_OK) {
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
