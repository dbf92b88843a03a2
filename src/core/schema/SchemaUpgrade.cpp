#include "SchemaUpgrade.h"

#include <algorithm>
#include <functional>
#include <iostream>
#include <iterator>
#include <optional>
#include <vector>

#include "AccountabilitySchema.h"
#include "common/EventLog.h"
#include "common/NumberText.h"
#include "common/Prompter.h"
#include "data/Database.h"
#include "data/PostgresEngine.h"
#include "users/PasswordHash.h"
#include "users/RightsSet.h"

namespace fotodesk {
namespace {

bool HasColumn(Database& db, const Rows& rows, const std::string& name) {
    const auto& columns = rows.columns();
    // The test for an older table compares the name exactly, with case, as the engine keeps
    // it (a server keeps unquoted names in lower case).
    return std::find(columns.begin(), columns.end(), db.storedName(name)) != columns.end();
}

// Adds columns one statement each (the engine takes one per ALTER), all or none.
void AddColumns(Database& db, const char* table, std::initializer_list<const char*> columns) {
    Database::Transaction unit(db);
    std::string added;
    for (const char* column : columns) {
        db.execute(std::string("alter table ") + table + " add " + column);
        added += std::string(added.empty() ? "" : ", ") + column;
    }
    unit.commit();
    LogEvent(std::string("schema upgrade: table ") + table + " gains " + added);
}

// Lookups by customer and by order number; created quietly, as they only speed things up.
bool CreateLookupIndexes(Database& db) {
    static const char* const kIndexes[] = {
        "CREATE INDEX IF NOT EXISTS ix_custominfo_kh ON custominfo(kh)",
        "CREATE INDEX IF NOT EXISTS ix_ywkd_kh ON ywkd(kh)",
        "CREATE INDEX IF NOT EXISTS ix_pmj_kh ON pmj(kh)",
        "CREATE INDEX IF NOT EXISTS ix_lsdj_khmc ON lsdj(khmc)",
        "CREATE INDEX IF NOT EXISTS ix_lsdj_dh ON lsdj(dh)",
        "CREATE INDEX IF NOT EXISTS ix_lsdj_sj ON lsdj(sj)",
        "CREATE INDEX IF NOT EXISTS ix_djmx_dh ON djmx(dh)",
        "CREATE INDEX IF NOT EXISTS ix_yck_kh ON yck(kh)",
        "CREATE INDEX IF NOT EXISTS ix_hxjl_kh ON hxjl(kh)",
    };
    std::vector<const char*> indexes(std::begin(kIndexes), std::end(kIndexes));
    // Counters that share a server never store one order number twice; the save's write lock
    // sees to that, the index makes it a rule of the database.
    if (db.sharedByCounters()) {
        indexes.push_back("CREATE UNIQUE INDEX IF NOT EXISTS ux_lsdj_dh ON lsdj(dh)");
    }
    std::vector<std::string> statements(indexes.begin(), indexes.end());
    if (db.sharedByCounters()) {
        // SQLite keeps every table in rowid order; the server's rowid column needs an index
        // of its own, or every list in the order rows were added sorts the whole table.
        for (auto row : db.query("select table_name from information_schema.columns where "
                                 "table_schema = current_schema() and column_name = 'rowid'")) {
            const std::string table = row.text("table_name");
            statements.push_back("CREATE UNIQUE INDEX IF NOT EXISTS " +
                                 QuoteIdentifier("ux_" + table + "_rowid") + " ON " +
                                 QuoteIdentifier(table) + "(rowid)");
        }
    }
    return accountability::CreateIndexesQuietly(db, statements);
}

// On a server every table tells the other counters' connections, at the commit of a change,
// that it changed (PostgresEngine::changeStamp), so a search can keep its hits without asking
// the server at every keystroke.
void CreateChangeNotifications(Database& db) {
    if (!db.sharedByCounters()) {
        return;
    }
    const std::string trigger = PostgresEngine::kChangeChannel;
    try {
        const Rows missing = db.query(
            "select t.table_name from information_schema.tables t where t.table_schema = "
            "current_schema() and t.table_type = 'BASE TABLE' and not exists (select 1 from "
            "pg_trigger g where g.tgrelid = to_regclass(quote_ident(t.table_name)) and "
            "g.tgname = ?)",
            {trigger});
        if (missing.empty()) {
            return;
        }
        Database::Transaction unit(db);
        db.executeScript("CREATE OR REPLACE FUNCTION " + trigger +
                         "() RETURNS trigger LANGUAGE plpgsql AS $f$BEGIN PERFORM pg_notify('" +
                         trigger + "', TG_TABLE_SCHEMA); RETURN NULL; END$f$");
        for (auto row : missing) {
            db.executeScript("CREATE TRIGGER " + trigger +
                             " AFTER INSERT OR UPDATE OR DELETE OR TRUNCATE ON " +
                             QuoteIdentifier(row.text("table_name")) +
                             " FOR EACH STATEMENT EXECUTE FUNCTION " + trigger + "()");
        }
        unit.commit();
    } catch (const DbError& e) {
        // Without them the search asks the server at every keystroke, as it did before.
        std::cerr << "fotodesk: change notifications not created: " << e.description() << "\n";
        LogEvent("schema upgrade: change notifications not created: " + e.description());
    }
}

void CreateTable(Database& db, const char* table, const char* create) {
    if (!db.hasTable(table)) {
        db.execute(create);
        LogEvent(std::string("schema upgrade: table ") + table + " created");
    }
}

void CreateOperators(Database& db, const std::string& adminInitialPassword) {
    if (db.hasTable("czqx")) {
        return;
    }
    db.execute(SchemaUpgrade::kCreateOperators);
    std::vector<std::pair<std::string, SqlValue>> row = {
        {"bh", 1LL},
        {"logo", std::string(SchemaUpgrade::kAdministratorName)},
        {"zsxm", std::string(SchemaUpgrade::kAdministratorName)},
        {"tel", std::string("010")},
        {"psw", HashPassword(adminInitialPassword)},
    };
    for (const RightInfo& right : AllRights()) {
        row.emplace_back(right.column, std::string("1"));
    }
    db.insert("czqx", row);
    LogEvent("schema upgrade: table czqx created with the administrator");
}

void AddDrawerRight(Database& db) {
    const char* drawerRight = InfoOf(Right::OpenCashDrawer).column;
    if (!db.hasTable("czqx") ||
        HasColumn(db, db.query("select * from czqx limit 0"), drawerRight)) {
        return;
    }
    // The right is new to an older table: the administrators get it, everyone else is
    // granted it in 权限设置.
    db.execute(std::string("alter table czqx add ") + drawerRight + " varchar(1)");
    // Read as every right column is read, so a text that is not a number counts as "no" on
    // every engine.
    for (auto row : db.query("select bh, gly from czqx")) {
        if (ReadInt(row.text("gly")) != 0) {
            db.execute(std::string("update czqx set ") + drawerRight + "=? where bh=?",
                       {std::string("1"), row.text("bh")});
        }
    }
    LogEvent(std::string("schema upgrade: table czqx gains ") + drawerRight);
}

// One step of the upgrade. A loud step throws DbError, which the operator is shown; a quiet
// one (indexes and guards, which only speed things up or add a second line of defence) says
// false and is tried again at the next start.
struct Step {
    std::function<void(Database&)> loud;
    std::function<bool(Database&)> quiet;
};

// The steps in their order; step n is the n-th. A new step goes at the end, and a step once
// released is never changed, since the stamp of a database says it was taken.
std::vector<Step> Steps(const std::string& adminInitialPassword) {
    using accountability::AddNewerColumns;
    std::vector<Step> steps = {
        {[](Database& db) { CreateTable(db, "yck", SchemaUpgrade::kCreateDeposits); }, {}},
        {[](Database& db) { CreateTable(db, "hxjl", SchemaUpgrade::kCreateWriteOffs); }, {}},
        {[](Database& db) {
             if (!HasColumn(db, db.query("select * from custominfo limit 0"), "QQ")) {
                 AddColumns(db, "custominfo",
                            {"fzr varchar(50)", "QQ varchar(50)", "zjm varchar(50)"});
             }
         },
         {}},
        {[](Database& db) {
             if (!HasColumn(db, db.query("SELECT * FROM djmx limit 0"), "shuchufei")) {
                 AddColumns(db, "djmx", {"shuchufei varchar(50)", "xiangcefei varchar(50)"});
             }
         },
         {}},
        {[adminInitialPassword](Database& db) { CreateOperators(db, adminInitialPassword); }, {}},
        {AddDrawerRight, {}},
        {{}, CreateLookupIndexes},
    };
    for (std::string_view table : accountability::TablesWithNewerColumns()) {
        steps.push_back({[table](Database& db) { AddNewerColumns(db, table); }, {}});
    }
    steps.push_back({accountability::CreateAuditLog, {}});
    steps.push_back({accountability::CreateShiftCloses, {}});
    steps.push_back({accountability::CreateOperatorRenames, {}});
    steps.push_back({{}, accountability::ProtectAuditLog});
    steps.push_back({{}, accountability::CreateIndexes});
    return steps;
}

// The tables the steps create.
const char* const kStepTables[] = {"yck", "hxjl", "czqx", "czrz", "jbjz", "czygm"};

void Stamp(Database& db, int version) {
    db.execute(std::string("delete from ") + SchemaUpgrade::kVersionTable);
    db.execute(std::string("insert into ") + SchemaUpgrade::kVersionTable + "(version) values(?)",
               {static_cast<long long>(version)});
}

}  // namespace

int SchemaUpgrade::LatestVersion() {
    return static_cast<int>(Steps({}).size());
}

namespace {

// The stamp of a database whose version table exists.
int ReadStamp(Database& db) {
    const Rows rows =
        db.query(std::string("select max(version) as v from ") + SchemaUpgrade::kVersionTable);
    return rows.empty() ? 0 : ReadInt(rows.front().text("v"));
}

}  // namespace

int SchemaUpgrade::StoredVersion(Database& db) {
    return db.hasTable(kVersionTable) ? ReadStamp(db) : 0;
}

bool SchemaUpgrade::run(Database& db, Prompter& prompter, const std::string& adminInitialPassword) {
    bool ok = true;
    // Until a step fails, each step's unit stamps it; after a failure the stamp stays where it
    // is, and the later steps, which find their own work done, run again at the next start.
    bool stamping = true;
    int stored = 0;
    try {
        const bool stamped = db.hasTable(kVersionTable);
        stored = stamped ? ReadStamp(db) : 0;
        // A table of the steps that is gone (dropped by hand, or a file put together from
        // parts) sends the database through every step again: they find what is there and
        // add only what is missing.
        if (stored > 0 && std::any_of(std::begin(kStepTables), std::end(kStepTables),
                                      [&](const char* table) { return !db.hasTable(table); })) {
            LogEvent("schema upgrade: a table is missing, every step runs again");
            stored = 0;
        }
        if (!stamped) {
            db.execute(kCreateVersion);
        }
    } catch (const DbError& e) {
        prompter.tell(kTitleApplication, e.description());
        ok = false;
        stamping = false;
    }

    const std::vector<Step> steps = Steps(adminInitialPassword);
    int reached = stored;
    for (int number = stored + 1; number <= static_cast<int>(steps.size()); ++number) {
        const Step& step = steps[static_cast<std::size_t>(number - 1)];
        try {
            Database::Transaction unit(db);
            if (step.loud) {
                step.loud(db);
            } else if (!step.quiet(db)) {
                stamping = false;
            }
            if (stamping) {
                Stamp(db, number);
            }
            unit.commit();
            if (stamping) {
                reached = number;
            }
        } catch (const DbError& e) {
            if (step.loud) {
                prompter.tell(kTitleApplication, e.description());
                ok = false;
            } else {
                std::cerr << "fotodesk: schema upgrade step " << number
                          << " not taken: " << e.description() << "\n";
            }
            stamping = false;
        }
    }
    if (stored < static_cast<int>(steps.size())) {
        LogEvent("schema upgrade: from step " + std::to_string(stored) + " to " +
                 std::to_string(reached));
    }
    CreateChangeNotifications(db);
    return ok;
}

}  // namespace fotodesk
