/*
 * Carries the shop tables that a LegacyTableSource yields into a freshly created database and
 * checks that the money figures survive the move. The constructor takes each table of
 * kLegacyShopTables that the file holds. It drops djmx rows whose dh names no order in lsdj,
 * records them as skipped, and computes the before figures from the file's own yck and lsdj rows.
 * write then creates the database, runs the schema upgrade and replaces each held table's rows in
 * one transaction. It computes the after figures through the program's ledger code. The report
 * collects counts, skipped rows, left-out columns and upgrade messages from both steps, and text
 * renders it as tab-separated lines.
 */
#include "LegacyImport.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <sstream>

#include "LegacyStream.h"
#include "common/Prompter.h"
#include "customer/DepositLedger.h"
#include "customer/OrderDebt.h"
#include "data/Database.h"
#include "schema/InitialDatabase.h"
#include "schema/SchemaUpgrade.h"
#include "users/PasswordHash.h"

namespace fotodesk {
namespace {

// The upgrade's messages go into the report instead of a message box.
class CollectingPrompter final : public Prompter {
public:
    // Holds a reference, so the vector must outlive the prompter; write passes
    // report_.upgradeMessages.
    explicit CollectingPrompter(std::vector<std::string>& into) : into_(into) {}
    void tell(const std::string&, const std::string& text) override { into_.push_back(text); }
    // A question is recorded like a message and answered no, so every choice the upgrade offers
    // takes its negative branch without an operator.
    bool ask(const std::string&, const std::string& text) override {
        into_.push_back(text);
        return false;
    }

private:
    std::vector<std::string>& into_;
};

// Matches by SameTableName and returns -1 when the table has no such column; CellOf and IsNull
// treat -1 as a null cell, so a missing column reads as empty in every row.
int ColumnIndex(const LegacyTable& table, std::string_view name) {
    for (size_t i = 0; i < table.columns.size(); ++i) {
        if (SameTableName(table.columns[i].name, name)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Empty text for an absent column or a null cell; a non-negative index must lie within the row.
std::string CellOf(const std::vector<LegacyCell>& row, int index) {
    return index >= 0 && row[static_cast<size_t>(index)] ? *row[static_cast<size_t>(index)]
                                                         : std::string();
}

bool IsNull(const std::vector<LegacyCell>& row, int index) {
    return index < 0 || !row[static_cast<size_t>(index)];
}

// The figures of the file's rows, read as the program reads its own tables.
LedgerFigures FiguresOfRows(const LegacyTable* deposits, const LegacyTable* orders) {
    LedgerFigures figures;
    if (deposits) {
        const int kh = ColumnIndex(*deposits, "kh");
        const int ye = ColumnIndex(*deposits, "ye");
        // Rows are written in the file's order, so the file's last row is the latest.
        for (const auto& row : deposits->rows) {
            // Rows with a null kh or ye are passed over, as LedgerFigures::Of only picks customers
            // whose kh and ye are not null; a later row for the same customer overwrites the
            // earlier balance.
            if (!IsNull(row, kh) && !IsNull(row, ye)) {
                figures.balances[CellOf(row, kh)] = Money::Read(CellOf(row, ye));
            }
        }
    }
    if (orders) {
        const int khmc = ColumnIndex(*orders, "khmc");
        const int je = ColumnIndex(*orders, "je");
        const int yh = ColumnIndex(*orders, "yh");
        const int xs = ColumnIndex(*orders, "xs");
        for (const auto& row : orders->rows) {
            // Only a negative amount counts as debt. An order with an owed amount of -30 adds -30
            // to the total and to its customer; a positive amount adds zero. The customer's entry
            // is still created with zero, as Of lists every non-null khmc, so both maps have the
            // same keys.
            const Money owed = OrderBalance(CellOf(row, je), CellOf(row, yh), CellOf(row, xs));
            const Money debt = owed.isNegative() ? owed : Money();
            figures.totalDebt += debt;
            // An order without a customer counts in the total only, as it does in the
            // program.
            if (!IsNull(row, khmc)) {
                figures.debts[CellOf(row, khmc)] += debt;
            }
        }
    }
    // Summed after the loop so each customer counts once, with its last balance, rather than once
    // per movement.
    for (const auto& [customer, balance] : figures.balances) {
        figures.totalBalance += balance;
    }
    return figures;
}

// ASCII-only lowercasing so that write matches column names without regard to case; bytes outside
// A–Z, UTF-8 included, are left unchanged.
std::string Lower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

}  // namespace

// Reads the figures back through DepositLedger and CustomerDebt, so they are what the program
// itself shows. The two queries choose the same customers as FiguresOfRows, which keeps the map
// keys comparable under operator==.
LedgerFigures LedgerFigures::Of(Database& db) {
    LedgerFigures figures;
    DepositLedger ledger(db);
    for (const auto& row : db.query("select distinct kh from yck where kh is not null and "
                                    "ye is not null")) {
        const std::string customer = row.text("kh");
        figures.balances[customer] = ledger.balance(customer);
        figures.totalBalance += figures.balances[customer];
    }
    for (const auto& row : db.query("select distinct khmc from lsdj where khmc is not null")) {
        const std::string customer = row.text("khmc");
        figures.debts[customer] = CustomerDebt(db, customer);
    }
    // Every order counts toward the total, those without khmc included, but only its negative
    // amounts, matching FiguresOfRows.
    db.scan("select je,yh,xs from lsdj", {}, [&](const RowCursor& row) {
        const Money owed = OrderBalance(row.text(0), row.text(1), row.text(2));
        if (owed.isNegative()) {
            figures.totalDebt += owed;
        }
    });
    return figures;
}

long long LegacyImportReport::rowsWritten() const {
    long long total = 0;
    for (const ShopTable& t : shopTables) {
        total += t.written;
    }
    return total;
}

// Per customer, each figure appears before and after the import; the after columns show "-" until
// write has run.
std::string LegacyImportReport::text() const {
    std::ostringstream out;
    out << "文件\t" << file << "\n";
    out << "格式\t" << format << "\n";
    out << "文件中的表（" << fileTables.size() << "）:\n";
    for (const LegacyTableInfo& t : fileTables) {
        out << "表\t" << t.name << "\t" << t.rows << "\n";
    }
    out << "导入的表（读出/写入）:\n";
    if (shopTables.empty()) {
        out << "（文件中没有本软件的数据表）\n";
    }
    for (const ShopTable& t : shopTables) {
        out << "导入\t" << t.table << "\t" << t.read << "\t" << t.written << "\n";
        for (const std::string& column : t.columnsLeftOut) {
            out << "未导入的列\t" << t.table << "\t" << column << "\n";
        }
    }
    out << "跳过的行（" << skipped.size() << "）:\n";
    for (const LegacySkippedRow& s : skipped) {
        out << "跳过\t" << s.table << "\t第" << s.row << "行\t" << s.reason << "\n";
    }
    out << "账目核对（导入前/导入后）:\n";
    // The union of customers from both sides, so a customer found on one side only still gets a
    // line, with zero from Money() on the other.
    std::set<std::string> customers;
    for (const auto* figures : {&before, &after}) {
        for (const auto& [name, money] : figures->balances) {
            customers.insert(name);
        }
        for (const auto& [name, money] : figures->debts) {
            customers.insert(name);
        }
    }
    auto figure = [](const std::map<std::string, Money>& m, const std::string& key) {
        auto it = m.find(key);
        return it == m.end() ? Money().text() : it->second.text();
    };
    for (const std::string& name : customers) {
        out << "客户\t" << name << "\t预存款余额\t" << figure(before.balances, name) << "\t"
            << (written ? figure(after.balances, name) : "-") << "\t欠款\t"
            << figure(before.debts, name) << "\t" << (written ? figure(after.debts, name) : "-")
            << "\n";
    }
    out << "合计\t预存款余额\t" << before.totalBalance.text() << "\t"
        << (written ? after.totalBalance.text() : "-") << "\t欠款总额\t" << before.totalDebt.text()
        << "\t" << (written ? after.totalDebt.text() : "-") << "\n";
    // The verdict is only printed once write has produced after figures to compare.
    if (written) {
        out << (before == after ? "账目一致\n" : "账目不一致\n");
    }
    for (const std::string& message : upgradeMessages) {
        out << "升级\t" << message << "\n";
    }
    return out.str();
}

// Builds tables_ in the order of kLegacyShopTables, not the file's order. Only the first file
// table matching a name is taken, and a table the source does not yield is left out without a
// report entry.
LegacyImport::LegacyImport(const LegacyTableSource& source) {
    report_.format = source.format();
    report_.fileTables = source.tables();
    for (const char* name : kLegacyShopTables) {
        for (const LegacyTableInfo& info : report_.fileTables) {
            if (!SameTableName(info.name, name)) {
                continue;
            }
            std::optional<LegacyTable> rows = source.table(info.name);
            if (rows) {
                tables_.push_back({name, std::move(*rows)});
            }
            break;
        }
    }
    auto held = [this](std::string_view name) -> const LegacyTable* {
        for (const Table& t : tables_) {
            if (t.name == name) {
                return &t.rows;
            }
        }
        return nullptr;
    };
    // Lines of an order that the file does not hold cannot be shown or settled: left out.
    std::set<std::string> orderNumbers;
    // Without an lsdj table the set stays empty, and every djmx row is skipped as missing its
    // order.
    if (const LegacyTable* orders = held("lsdj")) {
        const int dh = ColumnIndex(*orders, "dh");
        for (const auto& row : orders->rows) {
            if (!IsNull(row, dh)) {
                orderNumbers.insert(CellOf(row, dh));
            }
        }
    }
    for (Table& t : tables_) {
        // read counts the rows before filtering. One ShopTable is pushed per entry of tables_, in
        // the same order, which write relies on when it indexes report_.shopTables[n].
        LegacyImportReport::ShopTable counts{
            t.name, static_cast<long long>(t.rows.rows.size()), 0, {}};
        if (t.name == "djmx") {
            const int dh = ColumnIndex(t.rows, "dh");
            std::vector<std::vector<LegacyCell>> kept;
            for (size_t i = 0; i < t.rows.rows.size(); ++i) {
                auto& row = t.rows.rows[i];
                // For example, the file's first row with a dh that lsdj lacks is reported as row 1
                // with that number in the reason, or with 空 when dh is null.
                if (IsNull(row, dh) || !orderNumbers.contains(CellOf(row, dh))) {
                    report_.skipped.push_back({t.name, static_cast<long long>(i + 1),
                                               std::string(kMissingOrderReason) + "（单号 " +
                                                   (IsNull(row, dh) ? "空" : CellOf(row, dh)) +
                                                   "）"});
                } else {
                    // Moving out of t.rows.rows is harmless because the moved-from rows are all
                    // replaced by kept below.
                    kept.push_back(std::move(row));
                }
            }
            t.rows.rows = std::move(kept);
        }
        report_.shopTables.push_back(std::move(counts));
    }
    report_.before = FiguresOfRows(held("yck"), held("lsdj"));
}

void LegacyImport::write(const std::filesystem::path& file,
                         const std::string& adminInitialPassword) {
    // The path must not exist yet; the caller passes a staging name it has just cleared.
    CreateInitialDatabase(file);
    auto db = Database::open(file);
    CollectingPrompter prompter(report_.upgradeMessages);
    // The full schema first, so the newer columns a file already has find their place.
    SchemaUpgrade::run(*db, prompter, adminInitialPassword);
    {
        // The inserts of all tables are committed together, only after the last table is written.
        Database::Transaction unit(*db);
        for (size_t n = 0; n < tables_.size(); ++n) {
            const Table& t = tables_[n];
            LegacyImportReport::ShopTable& counts = report_.shopTables[n];
            // Recomputed on each write against the database's actual columns.
            counts.columnsLeftOut.clear();
            // The numbering of the file's rows (bh) is given anew in the file's order: the
            // program takes the highest number as the latest, the file took its last row.
            std::map<std::string, std::string> target;
            // Maps lowercase names to the database's spelling, so a file column KH finds a
            // database column kh. bh is left out so the database numbers the rows itself.
            for (const std::string& column : db->columnNames(t.name)) {
                if (column != "bh") {
                    target[Lower(column)] = column;
                }
            }
            std::vector<std::pair<int, std::string>> mapped;
            for (size_t c = 0; c < t.rows.columns.size(); ++c) {
                auto it = target.find(Lower(t.rows.columns[c].name));
                if (it != target.end()) {
                    mapped.emplace_back(static_cast<int>(c), it->second);
                } else {
                    counts.columnsLeftOut.push_back(t.rows.columns[c].name);
                }
            }
            // The installation's own rows go first, even when no column matches. A table with no
            // matching column therefore ends up empty, and each of its rows is reported as
            // skipped.
            db->execute("delete from " + QuoteIdentifier(t.name));
            if (mapped.empty()) {
                for (size_t i = 0; i < t.rows.rows.size(); ++i) {
                    report_.skipped.push_back(
                        {t.name, static_cast<long long>(i + 1), kNoColumnsReason});
                }
                continue;
            }
            for (const auto& row : t.rows.rows) {
                std::vector<std::pair<std::string, SqlValue>> values;
                for (const auto& [index, column] : mapped) {
                    const LegacyCell& cell = row[static_cast<size_t>(index)];
                    // A null cell stays SQL null (monostate), not empty text.
                    if (!cell) {
                        values.emplace_back(column, std::monostate{});
                    } else if (t.name == "czqx" && column == "psw" && !IsPasswordHash(*cell)) {
                        values.emplace_back(column, HashPassword(*cell));
                    } else {
                        values.emplace_back(column, *cell);
                    }
                }
                db->insert(t.name, values);
                ++counts.written;
            }
        }
        unit.commit();
    }
    // Taken after commit, from what the database now holds.
    report_.after = LedgerFigures::Of(*db);
    // Set before the comparison so that, even when the throw follows, text() shows the after
    // figures.
    report_.written = true;
    if (!(report_.before == report_.after)) {
        throw LedgerMismatch("the ledger figures differ after the import");
    }
}

}  // namespace fotodesk
