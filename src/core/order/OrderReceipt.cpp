/*
 * Builds the printed receipt from the order sheet and the cash desk texts, copying each value as
 * it stands on screen rather than recomputing it. MakeOrderReceipt passes each line through
 * ToReceiptLine and then assembles the summary lines from the cashier texts and the counter
 * figures.
 */
#include "OrderReceipt.h"

#include "CounterFields.h"
#include "OrderSheet.h"
#include "common/Money.h"
#include "common/ShopNames.h"

namespace fotodesk {

ReceiptLine ToReceiptLine(const OrderLine& line) {
    // The braces fill ReceiptLine's fields in their declared order, so twelve texts from
    // processing type to remark must stay in this sequence.
    return {
        line[OrderLine::kProcessingType], line[OrderLine::kCategory], line[OrderLine::kService],
        line[OrderLine::kLength],         line[OrderLine::kWidth],    line[OrderLine::kUnitPrice],
        line[OrderLine::kQuantity],       line[OrderLine::kArea],     line[OrderLine::kOutputFee],
        line[OrderLine::kProductionFee],  line[OrderLine::kSubtotal], line[OrderLine::kRemark]};
}

ReceiptData MakeOrderReceipt(const OrderSheet& sheet, const CounterFields& counter,
                             const LocalDateTime& at) {
    const CashierTexts& c = sheet.cashier();
    ReceiptData r;
    r.orderNumber = counter.orderNumber;
    r.customer = ShownCustomerName(counter.customerText);
    r.lines.reserve(sheet.lineCount());
    for (const OrderLine& l : sheet.lines()) {
        r.lines.push_back(ToReceiptLine(l));
    }
    r.countAndAreaLine = "总数:" + c.totalQuantity + "   总面积:" + c.totalArea;
    r.amountsLine = "金额:" + c.totalAmount + "  优惠:" + c.discount + "  应收:" + c.receivable;
    // A negative change means less was received than is receivable, so the same text is labelled
    // as this order's debt: 50 received against 80 gives -30.00 under 本单欠款.
    r.cashLine = !Money::Read(c.change).isNegative()
                     ? "收现:" + c.received + "  找零：" + c.change
                     : "收现:" + c.received + "  本单欠款：" + c.change;
    r.balanceLine = "预存款余额:" + counter.depositBalance + "  欠款总额:" + counter.totalDebt;
    r.timeLine = "时间:" + at.isoText();  // "%Y-%m-%d %H:%M:%S"
    r.remarkLine = "备注:";
    return r;
}

}  // namespace fotodesk
