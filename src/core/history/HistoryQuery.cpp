#include "HistoryQuery.h"

#include <cstdio>

namespace fotodesk {
namespace {

std::string DayText(const LocalDateTime& day, const char* time) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %s", day.year, day.month, day.day, time);
    return text;
}

}  // namespace

HistoryStatement BuildHistoryQuery(const HistoryFilter& filter) {
    HistoryStatement statement;
    statement.sql = "SELECT dh, khmc, lxdh, sj, je, yh, xs, bz FROM lsdj";
    bool first = true;
    auto append = [&](const char* condition) {
        statement.sql += first ? " WHERE " : " AND ";
        statement.sql += condition;
        first = false;
    };
    if (filter.dateRange) {
        append("sj BETWEEN ? AND ?");
        statement.params.emplace_back(DayText(filter.from, "00:00:00"));
        statement.params.emplace_back(DayText(filter.to, "23:59:59"));
    }
    if (!filter.orderNumber.empty()) {
        append("dh = ?");
        statement.params.emplace_back(filter.orderNumber);
    }
    if (!filter.customer.empty()) {
        append("khmc LIKE '%' || ? || '%'");
        statement.params.emplace_back(filter.customer);
    }
    if (!filter.phone.empty()) {
        append("lxdh = ?");
        statement.params.emplace_back(filter.phone);
    }
    // The table's own order is the order in which the orders were saved.
    statement.sql += " ORDER BY rowid";
    return statement;
}

}  // namespace fotodesk
