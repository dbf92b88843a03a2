#pragma once

#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "LegacyTableSource.h"
#include "common/Money.h"

namespace fotodesk {

class Database;

// The shop's tables an import carries over, in the order they are written.
inline constexpr const char* kLegacyShopTables[] = {"custominfo", "ywkd", "pmj",  "lsdj",
                                                    "djmx",       "yck",  "hxjl", "czqx"};

// The money a shop's books show, taken the way the program takes it: a customer's deposit
// balance is the balance of the latest movement, a customer's debt the sum of the debts of
// its orders. Before and after an import they must be the same.
struct LedgerFigures {
    std::map<std::string, Money> balances;  // deposit balance per customer
    std::map<std::string, Money> debts;     // order debt per customer (zero or below)
    Money totalBalance;
    Money totalDebt;

    bool operator==(const LedgerFigures&) const = default;

    // The figures of a database of this program.
    static LedgerFigures Of(Database& db);
};

struct LegacySkippedRow {
    std::string table;
    long long row = 0;  // 1-based, in the file's order
    std::string reason;
};

// What an import found and did, for the operator and the command's output.
struct LegacyImportReport {
    struct ShopTable {
        std::string table;
        long long read = 0;
        long long written = 0;
        std::vector<std::string> columnsLeftOut;  // columns of the file this program has not
    };

    std::string file;
    std::string format;
    std::vector<LegacyTableInfo> fileTables;
    std::vector<ShopTable> shopTables;
    std::vector<LegacySkippedRow> skipped;
    LedgerFigures before;
    LedgerFigures after;
    bool written = false;
    std::vector<std::string> upgradeMessages;

    long long rowsWritten() const;
    std::string text() const;
};

// The figures after the import differ from those before: nothing is kept.
class LedgerMismatch : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Carries the shop's tables of an Access file into a new database of this program: every
// column keeps its text, passwords are stored as hashes, the lines of orders that do not
// exist are left out (and reported), and the ledger is checked before and after.
class LegacyImport {
public:
    static constexpr const char* kMissingOrderReason = "订单不存在";
    static constexpr const char* kNoColumnsReason = "没有可导入的列";

    explicit LegacyImport(const LegacyTableSource& source);

    // Whether the file holds any of the shop's tables.
    bool holdsShopTables() const { return !tables_.empty(); }

    const LegacyImportReport& report() const { return report_; }

    // Writes the new database file, which must not exist: a new installation's database
    // brought to the full schema, whose tables that the file holds get the file's rows
    // instead of their own. Throws DbError, or LedgerMismatch; the caller removes the file
    // then.
    void write(const std::filesystem::path& file, const std::string& adminInitialPassword);

private:
    struct Table {
        std::string name;  // the program's name
        LegacyTable rows;  // as the file holds them, skipped rows removed
    };
    std::vector<Table> tables_;
    LegacyImportReport report_;
};

}  // namespace fotodesk
