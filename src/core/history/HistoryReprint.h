#pragma once

#include <optional>
#include <string>
#include <vector>

#include "HistoryOrder.h"
#include "data/Database.h"
#include "order/OrderLine.h"
#include "print/MakeReprintReceipt.h"
#include "print/ReceiptData.h"

namespace fotodesk {

// What the receipt of a stored order is made from: the cells of its order row as the history
// shows them, its lines, and the total quantity and area of those lines.
StoredOrderCells MakeReprintInput(const HistoryOrder& order, const std::vector<OrderLine>& lines);

// The stored order row of an order number, as the history grid shows it; none when there
// is no such order. The first stored row wins if the number was ever saved twice.
std::optional<HistoryOrder> LoadHistoryOrder(Database& db, const std::string& orderNumber);

// The reprint input of a stored order, loaded by its number; none when there is no such order.
std::optional<StoredOrderCells> LoadReprintInput(Database& db, const std::string& orderNumber);

}  // namespace fotodesk
