#pragma once

#include <string>
#include <vector>

#include "print/ReceiptData.h"

namespace fotodesk {

// The cells of a stored order as the history window shows them.
struct StoredOrderCells {
    std::string orderNumber;    // 单号
    std::string customer;       // 客户名称
    std::string time;           // 时间, as stored
    std::string amount;         // 金额
    std::string discount;       // 优惠金额
    std::string cashReceived;   // 现收
    std::string totalQuantity;  // the order's total quantity
    std::string totalArea;      // the order's total area
    std::vector<ReceiptLine> lines;
};

// The receipt of a stored order printed again: the receivable is worked out from the amount
// and discount, the cash line shows either the receivable taken in full or what is still owed,
// there is no balance line, and the remark says it is a reprint.
ReceiptData MakeReprintReceipt(const StoredOrderCells& order);

}  // namespace fotodesk
