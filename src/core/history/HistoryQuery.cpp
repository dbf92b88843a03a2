/*
 * Builds the order-history SQL from a filter with one bound condition per field that is set, and
 * lists the operators' names for the operator filter.
 */
#include "HistoryQuery.h"

namespace fotodesk {

std::vector<std::string> OrderOperators(Database& db) {
    std::vector<std::string> names;
    // Names come sorted and without repeats; NULL and empty names are left out.
    db.scan("SELECT DISTINCT czy FROM lsdj WHERE czy IS NOT NULL AND czy <> '' ORDER BY czy", {},
            [&](const RowCursor& row) { names.emplace_back(row.text(0)); });
    return names;
}

HistoryStatement BuildHistoryQuery(const HistoryFilter& filter) {
    HistoryStatement statement;
    statement.sql = "SELECT dh, khmc, lxdh, sj, je, yh, xs, bz, czy FROM lsdj";
    bool first = true;
    // The first condition opens WHERE and each later one joins with AND; params are pushed in the
    // same order as their placeholders.
    auto append = [&](const char* condition) {
        statement.sql += first ? " WHERE " : " AND ";
        statement.sql += condition;
        first = false;
    };
    // BETWEEN compares ISO texts, which sort in time order; a range of one date covers 00:00:00 to
    // 23:59:59 of that date.
    if (filter.dateRange) {
        append("sj BETWEEN ? AND ?");
        const LocalDateTime& from = filter.from;
        const LocalDateTime& to = filter.to;
        statement.params.emplace_back(
            LocalDateTime{from.year, from.month, from.day, 0, 0, 0}.isoText());
        statement.params.emplace_back(
            LocalDateTime{to.year, to.month, to.day, 23, 59, 59}.isoText());
    }
    if (!filter.orderNumber.empty()) {
        append("dh = ?");
        statement.params.emplace_back(filter.orderNumber);
    }
    if (!filter.customer.empty()) {
        // The pattern is bound whole, not put together for every row.
        append("khmc LIKE ?");
        // For example, the customer text "Li" binds "%Li%".
        statement.params.emplace_back("%" + filter.customer + "%");
    }
    if (!filter.phone.empty()) {
        append("lxdh = ?");
        statement.params.emplace_back(filter.phone);
    }
    if (!filter.operatorName.empty()) {
        append("czy = ?");
        statement.params.emplace_back(filter.operatorName);
    }
    // The table's own order is the order in which the orders were saved.
    statement.sql += " ORDER BY rowid";
    return statement;
}

}  // namespace fotodesk
