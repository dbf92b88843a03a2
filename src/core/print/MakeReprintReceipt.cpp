#include "MakeReprintReceipt.h"

#include <cmath>

#include "common/NumberText.h"

namespace fotodesk {

ReceiptData MakeReprintReceipt(const StoredOrderCells& order) {
    ReceiptData data;
    data.orderNumber = order.orderNumber;
    data.customer = order.customer;
    data.lines = order.lines;
    data.countAndAreaLine = "总数:" + order.totalQuantity + "    总面积:" + order.totalArea;

    double receivable = ReadDouble(order.amount) - ReadDouble(order.discount);
    data.amountsLine =
        "金额:" + order.amount + "  优惠:" + order.discount + "  应收:" + FormatMoney(receivable);

    // Money is kept to the cent; comparing whole cents keeps a fully paid order such as
    // 10.30 − 0.10 paid with 10.20 from printing a debt of −0.00.
    double owed = std::round((ReadDouble(order.cashReceived) - receivable) * 100.0) / 100.0;
    if (owed >= 0) {
        data.cashLine = "收现:" + FormatMoney(receivable) + "   找零：0";
    } else {
        data.cashLine = "收现:" + order.cashReceived + "   本单欠款：" + FormatMoney(owed);
    }

    data.timeLine = order.time;
    data.remarkLine = "备注:重新打印";
    return data;
}

}  // namespace fotodesk
