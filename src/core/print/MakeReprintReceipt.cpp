/*
 * Turns the stored cells of an order into the receipt printed again: the text cells are copied as
 * they are, while the receivable and the cash line are computed with Money, so amounts are
 * compared in whole cents rather than as text.
 */
#include "MakeReprintReceipt.h"

#include "common/Money.h"
#include "common/ShopNames.h"

namespace fotodesk {

ReceiptData MakeReprintReceipt(const StoredOrderCells& order) {
    ReceiptData data;
    data.orderNumber = order.orderNumber;
    data.customer = ShownCustomerName(order.customer);
    data.lines = order.lines;
    data.countAndAreaLine = "总数:" + order.totalQuantity + "    总面积:" + order.totalArea;

    const Money receivable = Money::Read(order.amount) - Money::Read(order.discount);
    data.amountsLine =
        "金额:" + order.amount + "  优惠:" + order.discount + "  应收:" + receivable.text();

    // In whole cents, a fully paid order such as 10.30 − 0.10 paid with 10.20 owes nothing.
    const Money owed = Money::Read(order.cashReceived) - receivable;
    // Zero owed counts as paid, so a reprint of a settled order always shows no change.
    if (!owed.isNegative()) {
        data.cashLine = "收现:" + receivable.text() + "   找零：0";
    } else {
        data.cashLine = "收现:" + order.cashReceived + "   本单欠款：" + owed.text();
    }

    data.timeLine = order.time;
    data.remarkLine = "备注:重新打印";
    return data;
}

}  // namespace fotodesk
