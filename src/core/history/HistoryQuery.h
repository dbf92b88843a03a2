#pragma once

#include <string>
#include <vector>

#include "common/Clock.h"
#include "data/Database.h"

namespace fotodesk {

// What the operator asks the order history for. Empty texts do not filter.
struct HistoryFilter {
    bool dateRange = true;  // "时间范围"
    LocalDateTime from;     // only the date counts
    LocalDateTime to;       // only the date counts
    std::string orderNumber;
    std::string customer;  // found anywhere in the customer name
    std::string phone;
    std::string operatorName;  // who saved the order, exactly
};

// A statement with its bound values.
struct HistoryStatement {
    // dh, khmc, lxdh, sj, je, yh, xs, bz, czy
    static constexpr size_t kColumns = 9;
    std::string sql;
    SqlParams params;
};

// The operators who saved orders, for the operator filter. Throws DbError.
std::vector<std::string> OrderOperators(Database& db);

// The order-header query for a filter: the date range covers whole days as ISO texts, every
// typed text is a bound value, and rows come in the order they were stored.
HistoryStatement BuildHistoryQuery(const HistoryFilter& filter);

}  // namespace fotodesk
