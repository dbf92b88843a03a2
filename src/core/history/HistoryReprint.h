#pragma once

#include <optional>
#include <string>
#include <vector>

#include "HistoryOrder.h"
#include "data/Database.h"
#include "order/OrderLine.h"
#include "print/ReceiptData.h"

namespace fotodesk {

// What the receipt of a stored order is made from: the cells of its order row as the history
// shows them, its lines, and the total quantity and area of those lines.
struct HistoryReprintInput {
    std::string orderNumber;  // 单号
    std::string customer;     // 客户名称
    std::string time;         // 时间, as shown
    std::string amount;       // 金额
    std::string discount;     // 优惠金额
    std::string cash;         // 现收
    std::vector<ReceiptLine> lines;
    std::string totalQuantity;  // "%d"
    std::string totalArea;      // "%.4lf"
};

// The printed texts of a grid line (序号 and 单位 are not printed).
ReceiptLine ToReceiptLine(const OrderLine& line);

HistoryReprintInput MakeReprintInput(const HistoryOrder& order,
                                     const std::vector<OrderLine>& lines);

// The stored order row of an order number, as the history grid shows it; none when there
// is no such order. The first stored row wins if the number was ever saved twice.
std::optional<HistoryOrder> LoadHistoryOrder(Database& db, const std::string& orderNumber);

// The reprint input of a stored order, loaded by its number; none when there is no such order.
std::optional<HistoryReprintInput> LoadReprintInput(Database& db, const std::string& orderNumber);

}  // namespace fotodesk
