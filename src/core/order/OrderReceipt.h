#pragma once

#include "common/Clock.h"
#include "order/OrderLine.h"
#include "print/ReceiptData.h"

namespace fotodesk {

class OrderSheet;
struct CounterFields;

// The printed texts of an order line (序号 and 单位 are not printed).
ReceiptLine ToReceiptLine(const OrderLine& line);

// The receipt of the order on screen: the lines and the texts of the cash desk as they
// stand, with the given time stamp.
ReceiptData MakeOrderReceipt(const OrderSheet& sheet, const CounterFields& counter,
                             const LocalDateTime& at);

}  // namespace fotodesk
