#include "AccountabilitySchema.h"

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "common/EventLog.h"
#include "data/Database.h"

namespace fotodesk::accountability {
namespace {

struct TableColumns {
    const char* table;
    std::vector<std::pair<const char*, const char*>> columns;  // name, type
};

const std::vector<TableColumns>& AddedColumns() {
    static const std::vector<TableColumns> columns = {
        {"lsdj",
         {{"czy", "varchar(40)"},
          {"jqm", "varchar(64)"},
          {"zffs", "varchar(20)"},
          {"ssje", "varchar(30)"}}},
        // khrq: the date the customer's own paper gives a deposit movement, shown only; the
        // movement's sj stays the moment it was booked.
        {"yck", {{"czy", "varchar(40)"}, {"jqm", "varchar(64)"}, {"khrq", "DATETIME"}}},
        {"hxjl", {{"czy", "varchar(40)"}, {"jqm", "varchar(64)"}, {"fs", "varchar(20)"}}},
        // Shift closes stored before the deposit lines were kept read them as 0.
        {"jbjz", {{"yckhx", "varchar(30)"}, {"sctyck", "varchar(30)"}}},
    };
    return columns;
}

void AddMissing(Database& db, const TableColumns& spec) {
    if (!db.hasTable(spec.table)) {
        return;
    }
    const std::vector<std::string> present = db.columnNames(spec.table);
    Database::Transaction unit(db);
    for (const auto& [name, type] : spec.columns) {
        if (std::find(present.begin(), present.end(), name) == present.end()) {
            db.execute(std::string("alter table ") + spec.table + " add " + name + " " + type);
        }
    }
    unit.commit();
}

}  // namespace

// Refuses every change and deletion of an audit row at the engine, and every insert of a row
// whose number is already taken, so that not even a statement outside the program's windows
// can rewrite the log. The insert guard is what stops SQLite's INSERT OR REPLACE and REPLACE
// INTO: their conflict handling deletes the old row without firing a delete trigger (while
// recursive triggers are off), but the insert trigger runs before the conflict is resolved.
// Every guard names czrz, so the server's restore keeps it with the log.
bool ProtectAuditLog(Database& db) {
    static const char* const kSqliteTriggers[] = {
        "CREATE TRIGGER IF NOT EXISTS czrz_no_update BEFORE UPDATE ON czrz "
        "BEGIN SELECT RAISE(ABORT, 'audit log rows cannot be changed'); END",
        "CREATE TRIGGER IF NOT EXISTS czrz_no_delete BEFORE DELETE ON czrz "
        "BEGIN SELECT RAISE(ABORT, 'audit log rows cannot be deleted'); END",
        "CREATE TRIGGER IF NOT EXISTS czrz_no_replace BEFORE INSERT ON czrz "
        "WHEN EXISTS (SELECT 1 FROM czrz WHERE bh = NEW.bh) "
        "BEGIN SELECT RAISE(ABORT, 'audit log rows cannot be replaced'); END",
    };
    static const char* const kServerTriggers[] = {
        "CREATE OR REPLACE FUNCTION czrz_append_only() RETURNS trigger LANGUAGE plpgsql AS "
        "'BEGIN RAISE EXCEPTION ''audit log rows cannot be changed or deleted''; END'",
        "DROP TRIGGER IF EXISTS czrz_append_only ON czrz",
        "CREATE TRIGGER czrz_append_only BEFORE UPDATE OR DELETE ON czrz "
        "FOR EACH ROW EXECUTE FUNCTION czrz_append_only()",
        // The log is named through the trigger's own table, whatever the search path.
        "CREATE OR REPLACE FUNCTION czrz_no_replace() RETURNS trigger LANGUAGE plpgsql AS "
        "'DECLARE taken boolean; BEGIN EXECUTE format(''SELECT EXISTS (SELECT 1 FROM %I.%I "
        "WHERE bh = $1)'', TG_TABLE_SCHEMA, TG_TABLE_NAME) INTO taken USING NEW.bh; IF taken "
        "THEN RAISE EXCEPTION ''audit log rows cannot be replaced''; END IF; RETURN NEW; END'",
        "DROP TRIGGER IF EXISTS czrz_no_replace ON czrz",
        "CREATE TRIGGER czrz_no_replace BEFORE INSERT ON czrz "
        "FOR EACH ROW EXECUTE FUNCTION czrz_no_replace()",
    };
    const bool server = db.kind() == Database::Kind::Postgres;
    // In a unit of its own, so a guard the engine refuses leaves the upgrade's work intact.
    try {
        Database::Transaction unit(db);
        if (server) {
            for (const char* sql : kServerTriggers) {
                db.executeScript(sql);
            }
        } else {
            for (const char* sql : kSqliteTriggers) {
                db.execute(sql);
            }
        }
        unit.commit();
        return true;
    } catch (const DbError& e) {
        std::cerr << "fotodesk: audit log guard not created: " << e.description() << "\n";
        return false;
    }
}

// The shift close and the reports select by operator and time.
bool CreateIndexes(Database& db) {
    static const char* const kIndexes[] = {
        "CREATE INDEX IF NOT EXISTS ix_lsdj_czy_sj ON lsdj(czy,sj)",
        "CREATE INDEX IF NOT EXISTS ix_yck_czy_sj ON yck(czy,sj)",
        "CREATE INDEX IF NOT EXISTS ix_yck_sj ON yck(sj)",
        "CREATE INDEX IF NOT EXISTS ix_hxjl_czy_sj ON hxjl(czy,sj)",
        "CREATE INDEX IF NOT EXISTS ix_czrz_sj ON czrz(sj)",
        "CREATE INDEX IF NOT EXISTS ix_jbjz_czy_js ON jbjz(czy,js)",
    };
    return CreateIndexesQuietly(db, {std::begin(kIndexes), std::end(kIndexes)});
}

bool CreateIndexesQuietly(Database& db, const std::vector<std::string>& statements) {
    bool created = true;
    for (const std::string& sql : statements) {
        try {
            Database::Transaction unit(db);
            db.execute(sql);
            unit.commit();
        } catch (const DbError& e) {
            std::cerr << "fotodesk: index not created: " << e.description() << "\n";
            LogEvent("schema upgrade: index not created: " + e.description());
            created = false;
        }
    }
    return created;
}

const std::vector<std::string_view>& TablesWithNewerColumns() {
    static const std::vector<std::string_view> tables = [] {
        std::vector<std::string_view> names;
        for (const TableColumns& spec : AddedColumns()) {
            names.emplace_back(spec.table);
        }
        return names;
    }();
    return tables;
}

void AddNewerColumns(Database& db, std::string_view table) {
    for (const TableColumns& spec : AddedColumns()) {
        if (table == spec.table) {
            AddMissing(db, spec);
        }
    }
}

void CreateAuditLog(Database& db) {
    if (!db.hasTable("czrz")) {
        db.execute(kCreateAuditLog);
    }
}

void CreateShiftCloses(Database& db) {
    if (!db.hasTable("jbjz")) {
        db.execute(kCreateShiftCloses);
    }
}

void CreateOperatorRenames(Database& db) {
    if (!db.hasTable("czygm")) {
        db.execute(kCreateOperatorRenames);
    }
}

}  // namespace fotodesk::accountability
