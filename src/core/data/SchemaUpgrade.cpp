#include "SchemaUpgrade.h"

#include <algorithm>
#include <functional>
#include <iostream>

#include "AccountabilitySchema.h"
#include "Database.h"
#include "common/Prompter.h"
#include "users/PasswordHash.h"
#include "users/RightsSet.h"

namespace fotodesk {
namespace {

bool Probe(Database& db, const char* sql) {
    try {
        db.query(sql);
        return true;
    } catch (const DbError&) {
        return false;
    }
}

bool HasColumn(const Rows& rows, const std::string& name) {
    const auto& columns = rows.columns();
    // The test for an older table compares the name exactly, with case.
    return std::find(columns.begin(), columns.end(), name) != columns.end();
}

// Adds columns one statement each (the engine takes one per ALTER), all or none.
void AddColumns(Database& db, const char* table, std::initializer_list<const char*> columns) {
    Database::Transaction unit(db);
    for (const char* column : columns) {
        db.execute(std::string("alter table ") + table + " add " + column);
    }
    unit.commit();
}

// Lookups by customer and by order number; created quietly, as they only speed things up.
void CreateLookupIndexes(Database& db) {
    static const char* const kIndexes[] = {
        "CREATE INDEX IF NOT EXISTS ix_ywkd_kh ON ywkd(kh)",
        "CREATE INDEX IF NOT EXISTS ix_pmj_kh ON pmj(kh)",
        "CREATE INDEX IF NOT EXISTS ix_lsdj_khmc ON lsdj(khmc)",
        "CREATE INDEX IF NOT EXISTS ix_lsdj_dh ON lsdj(dh)",
        "CREATE INDEX IF NOT EXISTS ix_lsdj_sj ON lsdj(sj)",
        "CREATE INDEX IF NOT EXISTS ix_djmx_dh ON djmx(dh)",
        "CREATE INDEX IF NOT EXISTS ix_yck_kh ON yck(kh)",
        "CREATE INDEX IF NOT EXISTS ix_hxjl_kh ON hxjl(kh)",
    };
    for (const char* sql : kIndexes) {
        try {
            db.execute(sql);
        } catch (const DbError& e) {
            std::cerr << "fotodesk: index not created: " << e.description() << "\n";
        }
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
        step([&] { db.execute(kCreateDeposits); });
    }
    if (!Probe(db, "select * from hxjl limit 0")) {
        step([&] { db.execute(kCreateWriteOffs); });
    }
    step([&] {
        if (!HasColumn(db.query("select * from custominfo limit 0"), "QQ")) {
            AddColumns(db, "custominfo", {"fzr varchar(50)", "QQ varchar(50)", "zjm varchar(50)"});
        }
    });
    step([&] {
        if (!HasColumn(db.query("SELECT * FROM djmx limit 0"), "shuchufei")) {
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
        });
    }
    CreateLookupIndexes(db);
    accountability::Upgrade(db, [&](const std::function<void()>& action) { step(action); });
    return ok;
}

}  // namespace fotodesk
