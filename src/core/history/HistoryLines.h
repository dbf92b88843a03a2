#pragma once

#include <string>
#include <vector>

#include "data/Database.h"
#include "order/OrderLine.h"

namespace fotodesk {

// The lines of a stored order as the line grid shows them: the 序号 column holds the running
// number, the other columns the stored texts (NULL as empty), in the order they were saved.
std::vector<OrderLine> LoadOrderLines(Database& db, const std::string& orderNumber);

// Total quantity (integer parts, "%d") and total area ("%.4lf") of a set of lines.
struct LineTotals {
    std::string quantity = "0";
    std::string area = "0.0000";
};

LineTotals SumLineTotals(const std::vector<OrderLine>& lines);

}  // namespace fotodesk
