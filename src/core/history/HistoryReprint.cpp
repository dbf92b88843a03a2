/*
 * Loads a stored order header and its lines by order number and turns them into the input of a
 * reprinted receipt.
 */
#include "HistoryReprint.h"

#include "HistoryLines.h"
#include "OrderHistory.h"
#include "order/OrderReceipt.h"

namespace fotodesk {

// Totals are summed from the lines passed in rather than read back, so the receipt's totals match
// the lines it lists.
StoredOrderCells MakeReprintInput(const HistoryOrder& order, const std::vector<OrderLine>& lines) {
    StoredOrderCells input;
    input.orderNumber = order[HistoryOrder::kOrder];
    input.customer = order[HistoryOrder::kCustomer];
    input.time = order[HistoryOrder::kTime];
    input.amount = order[HistoryOrder::kAmount];
    input.discount = order[HistoryOrder::kDiscount];
    input.cashReceived = order[HistoryOrder::kCash];
    input.lines.reserve(lines.size());
    for (const OrderLine& line : lines) {
        input.lines.push_back(ToReceiptLine(line));
    }
    LineTotals totals = SumLineTotals(lines);
    input.totalQuantity = totals.quantity;
    input.totalArea = totals.area;
    return input;
}

// The number passed is 1, so the 序号 cell reads "1". The select list has no czy, so with eight
// columns the operator cell stays empty.
std::optional<HistoryOrder> LoadHistoryOrder(Database& db, const std::string& orderNumber) {
    Rows rows = db.query(
        "SELECT dh, khmc, lxdh, sj, je, yh, xs, bz FROM lsdj WHERE dh = ? ORDER BY rowid LIMIT 1",
        {orderNumber});
    if (rows.empty()) {
        return std::nullopt;
    }
    return MakeHistoryOrder(rows, 0, 1);
}

// The header is read first, and the lines only when a header was found.
std::optional<StoredOrderCells> LoadReprintInput(Database& db, const std::string& orderNumber) {
    std::optional<HistoryOrder> order = LoadHistoryOrder(db, orderNumber);
    if (!order) {
        return std::nullopt;
    }
    return MakeReprintInput(*order, LoadOrderLines(db, orderNumber));
}

}  // namespace fotodesk
