#include "SchemaUpgrade.h"

#include <algorithm>
#include <functional>
#include <iostream>
#include <iterator>
#include <optional>
#include <vector>

#include "AccountabilitySchema.h"
#include "Database.h"
#include "PostgresEngine.h"
#include "common/EventLog.h"
#include "common/NumberText.h"
#include "common/Prompter.h"
#include "users/PasswordHash.h"
#include "users/RightsSet.h"

namespace fotodesk {
namespace {

bool Probe(Database& db, const char* sql) {
    try {
        // On a server a failed statement spoils the unit around it: there the probe gets a
        // unit of its own, which it leaves without a trace.
        std::optional<Database::Transaction> probe;
        if (db.sharedByCounters()) {
            probe.emplace(db);
        }
        db.query(sql);
        return true;
    } catch (const DbError&) {
        return false;
    }
}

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
void CreateLookupIndexes(Database& db) {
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
    for (const std::string& sql : statements) {
        try {
            db.execute(sql);
        } catch (const DbError& e) {
            std::cerr << "fotodesk: index not created: " << e.description() << "\n";
            LogEvent("schema upgrade: index not created: " + e.description());
        }
    }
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

}  // namespace

bool SchemaUpgrade::run(Database& db, Prompter& prompter, const std::string& adminInitialPassword) {
    bool ok = true;
    auto step = [&](auto&& action) {
        try {
            action();
        } catch (const DbError& e) {
            prompter.tell(kTitleApplication, e.description());
            ok = false;
        }
    };

    if (!Probe(db, "select * from yck limit 0")) {
        step([&] {
            db.execute(kCreateDeposits);
            LogEvent("schema upgrade: table yck created");
        });
    }
    if (!Probe(db, "select * from hxjl limit 0")) {
        step([&] {
            db.execute(kCreateWriteOffs);
            LogEvent("schema upgrade: table hxjl created");
        });
    }
    step([&] {
        if (!HasColumn(db, db.query("select * from custominfo limit 0"), "QQ")) {
            AddColumns(db, "custominfo", {"fzr varchar(50)", "QQ varchar(50)", "zjm varchar(50)"});
        }
    });
    step([&] {
        if (!HasColumn(db, db.query("SELECT * FROM djmx limit 0"), "shuchufei")) {
            AddColumns(db, "djmx", {"shuchufei varchar(50)", "xiangcefei varchar(50)"});
        }
    });
    if (!Probe(db, "select * from czqx limit 0")) {
        step([&] {
            Database::Transaction unit(db);
            db.execute(kCreateOperators);
            std::vector<std::pair<std::string, SqlValue>> row = {
                {"bh", 1LL},
                {"logo", std::string(kAdministratorName)},
                {"zsxm", std::string(kAdministratorName)},
                {"tel", std::string("010")},
                {"psw", HashPassword(adminInitialPassword)},
            };
            for (const RightInfo& right : AllRights()) {
                row.emplace_back(right.column, std::string("1"));
            }
            db.insert("czqx", row);
            unit.commit();
            LogEvent("schema upgrade: table czqx created with the administrator");
        });
    }
    const char* drawerRight = InfoOf(Right::OpenCashDrawer).column;
    if (Probe(db, "select * from czqx limit 0")) {
        step([&] {
            if (HasColumn(db, db.query("select * from czqx limit 0"), drawerRight)) {
                return;
            }
            // The right is new to an older table: the administrators get it, everyone else
            // is granted it in 权限设置.
            Database::Transaction unit(db);
            db.execute(std::string("alter table czqx add ") + drawerRight + " varchar(1)");
            // Read as every right column is read, so a text that is not a number counts as
            // "no" on every engine.
            for (auto row : db.query("select bh, gly from czqx")) {
                if (ReadInt(row.text("gly")) != 0) {
                    db.execute(std::string("update czqx set ") + drawerRight + "=? where bh=?",
                               {std::string("1"), row.text("bh")});
                }
            }
            unit.commit();
            LogEvent(std::string("schema upgrade: table czqx gains ") + drawerRight);
        });
    }
    CreateLookupIndexes(db);
    accountability::Upgrade(db, [&](const std::function<void()>& action) { step(action); });
    CreateChangeNotifications(db);
    return ok;
}

}  // namespace fotodesk
