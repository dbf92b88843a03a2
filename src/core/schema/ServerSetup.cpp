/*
 * Sets up the shared PostgreSQL database. InitialiseServer writes the initial schema and runs the
 * schema upgrade on it. CopyToServer does the same, clears the template rows and then copies each
 * table of an SQLite file into it, column by column. Both work in one server transaction, and the
 * upgrade's prompter turns any reported failure into a DbError, so the whole result is committed
 * or none of it. ReadLedger reads the file before the copy and the server after it; the two must
 * be equal for the commit to happen.
 */
#include "ServerSetup.h"

#include <algorithm>

#include "InitialDatabase.h"
#include "SchemaUpgrade.h"
#include "common/Money.h"
#include "common/Prompter.h"
#include "data/Database.h"
#include "data/PostgresDialect.h"

namespace fotodesk {
namespace {

// The upgrade's messages become the error of the whole set-up.
class FailingPrompter : public Prompter {
public:
    // Throws instead of showing the message, so the first step the upgrade reports as failed ends
    // the whole set-up and the unit around it is never committed. On an interactive start the
    // upgrade would go on instead.
    void tell(const std::string&, const std::string& text) override {
        throw DbError(DbError::kError, "schema upgrade: " + text);
    }
    // Every question the upgrade asks is answered no.
    bool ask(const std::string&, const std::string&) override { return false; }
};

// Lists the file's tables in the order sqlite_master holds them, leaving out the engine's own
// sqlite-prefixed tables and the version stamp table.
std::vector<std::string> SourceTables(Database& source) {
    std::vector<std::string> tables;
    for (auto row : source.query("select name from sqlite_master where type='table' and "
                                 "name not like 'sqlite%' order by rowid")) {
        // The server's schema is stamped by its own upgrade, not by the file's.
        if (FoldName(row.text("name")) != SchemaUpgrade::kVersionTable) {
            tables.push_back(row.text("name"));
        }
    }
    return tables;
}

void Refuse(const std::string& why) {
    throw DbError(DbError::kError, why);
}

}  // namespace

// Sums je per customer kh and keeps ye of that customer's row with the highest bh as its balance.
// For lsdj it adds up only the negative results of xs − (je − yh): je 100, yh 10, xs 80 gives 80 −
// 90 = −10, which counts, while zero or above adds nothing. Without table yck both maps stay
// empty.
ServerSetup::LedgerFigures ServerSetup::ReadLedger(Database& db) {
    LedgerFigures figures;
    std::map<std::string, Money> sums;
    if (db.hasTable("yck")) {
        for (auto row : db.query("select kh, je, ye from yck order by bh")) {
            const std::string kh = row.text("kh");
            sums[kh] += Money::Read(row.text("je"));
            figures.balances[kh] = row.text("ye");
        }
    }
    for (const auto& [kh, sum] : sums) {
        figures.depositSums[kh] = sum.text();
    }
    Money debt;
    db.scan("select je, yh, xs from lsdj", {}, [&](const RowCursor& row) {
        const Money owed =
            Money::Read(row.text(2)) - (Money::Read(row.text(0)) - Money::Read(row.text(1)));
        if (owed.isNegative()) {
            debt += owed;
        }
    });
    figures.totalDebt = debt.text();
    return figures;
}

void ServerSetup::InitialiseServer(Database& server, const std::string& adminInitialPassword) {
    Database::Transaction unit(server);
    CreateInitialSchema(server);
    FailingPrompter prompter;
    SchemaUpgrade::run(server, prompter, adminInitialPassword);
    unit.commit();
}

ServerSetup::CopyReport ServerSetup::CopyToServer(Database& source, Database& server,
                                                  const std::string& adminInitialPassword) {
    CopyReport report;
    const LedgerFigures before = ReadLedger(source);
    const std::vector<std::string> tables = SourceTables(source);
    auto has = [&](const char* name) {
        return std::any_of(tables.begin(), tables.end(),
                           [&](const std::string& t) { return FoldName(t) == name; });
    };
    // Checked before the server is touched, so a file without these tables leaves the server as it
    // was.
    if (!has("custominfo") || !has("lsdj")) {
        Refuse("the file is not a database of this program");
    }

    Database::Transaction unit(server);
    CreateInitialSchema(server);
    // The copied file brings its own price lists and operators.
    for (const char* table : {"custominfo", "ywkd", "pmj", "lsdj", "djmx"}) {
        server.execute(std::string("delete from ") + table);
    }
    FailingPrompter prompter;
    // The upgrade runs after the deletes and before the copy, so the copied rows land in the
    // program's full schema; it also seeds the administrator account.
    SchemaUpgrade::run(server, prompter, adminInitialPassword);
    // The seeded operators are removed only when the file brings its own operator table; otherwise
    // the server keeps the upgrade's accounts.
    if (has("czqx")) {
        server.execute("delete from czqx");
    }

    for (const std::string& table : tables) {
        const std::string name = FoldName(table);
        // A table the server's schema lacks is listed in the report and not copied.
        if (!server.hasTable(name)) {
            report.skipped.push_back(table);
            continue;
        }
        const std::vector<std::string> serverColumns = server.columnNames(name);
        std::vector<std::string> columns;
        // Only the file's columns whose folded name the server table also has are selected and
        // inserted; the file's other columns are dropped.
        for (const std::string& column : source.columnNames(table)) {
            if (std::find(serverColumns.begin(), serverColumns.end(), FoldName(column)) !=
                serverColumns.end()) {
                columns.push_back(column);
            }
        }
        std::string list;
        for (const std::string& column : columns) {
            list += (list.empty() ? "" : ",") + QuoteIdentifier(column);
        }
        // Rows keep the order they were added in, which the program lists them by.
        const Rows rows =
            source.query("select " + list + " from " + QuoteIdentifier(table) + " order by rowid");
        std::vector<std::pair<std::string, SqlValue>> values(columns.size());
        for (auto row : rows) {
            for (size_t i = 0; i < columns.size(); ++i) {
                const Cell& cell = row.at(i);
                // An empty cell is inserted as SQL NULL, not as an empty text.
                values[i] = {columns[i], cell ? SqlValue(*cell) : SqlValue()};
            }
            server.insert(name, values);
        }
        report.rows.emplace_back(table, static_cast<long long>(rows.size()));
    }

    report.ledger = ReadLedger(server);
    // Any difference, even in a single customer's balance text, throws before the commit, so
    // nothing of the copy is stored.
    if (!(report.ledger == before)) {
        Refuse("the copied deposits or debts do not add up to the file's; nothing was stored");
    }
    unit.commit();
    // A bulk load leaves the server without statistics and with no page known all-visible
    // until autovacuum comes round, and the plans a counter makes in that time may read whole
    // tables. VACUUM cannot run inside a transaction, so it runs after the commit; the copy
    // stands whether or not it succeeds.
    std::string copied;
    // Only tables that were copied are vacuumed; skipped ones are left out.
    for (const auto& [table, rows] : report.rows) {
        copied += (copied.empty() ? "" : ",") + QuoteIdentifier(FoldName(table));
    }
    try {
        if (!copied.empty()) {
            server.execute("vacuum (analyze) " + copied);
        }
    } catch (const DbError&) {
        // Autovacuum does the same later.
    }
    return report;
}

// The closing lines claim equality unconditionally, which holds because CopyToServer returns a
// report only after the ledger check has passed.
void ServerSetup::PrintReport(const CopyReport& report, std::ostream& out) {
    out << "table\trows\n";
    for (const auto& [table, rows] : report.rows) {
        out << table << "\t" << rows << "\n";
    }
    for (const std::string& table : report.skipped) {
        out << table << "\tskipped: the program keeps no such table\n";
    }
    out << "customers with deposits: " << report.ledger.depositSums.size()
        << ", deposits and balances equal before and after\n";
    out << "total debt before = after: " << report.ledger.totalDebt << "\n";
}

}  // namespace fotodesk
