/*
 * Builds an order sheet with one catalogue line and one measured area line, fills the counter
 * fields, and checks that MakeOrderReceipt copies each line's texts and composes the receipt's
 * summary lines from the sheet's cashier texts and the given time. A parameterised suite then
 * checks how the sign of the change decides the wording of the cash line.
 */
#include <gtest/gtest.h>

#include "order/Catalogue.h"
#include "order/CounterFields.h"
#include "order/OrderReceipt.h"
#include "order/OrderSheet.h"

namespace fotodesk {
namespace {

TEST(OrderReceiptTest, TextsOfTheScreenMakeTheReceipt) {
    OrderSheet sheet;
    sheet.AddCatalogueLine({"1", "数码冲印", "8寸", "张", "5", "5"});
    OrderLine area;
    area[OrderLine::kProcessingType] = "相纸";
    area[OrderLine::kService] = "a.jpg";
    area[OrderLine::kLength] = "50";
    area[OrderLine::kWidth] = "40";
    area[OrderLine::kUnitPrice] = "80";
    area[OrderLine::kQuantity] = "1";
    area[OrderLine::kRemark] = "覆膜";
    sheet.AppendLine(area);
    // The area line carries its area and output fee only once RecomputeLine has run: 50 by 40
    // gives 0.2000, and 0.2000 at 80 gives 16.00.
    sheet.RecomputeLine(1);
    sheet.setDiscountChecked(true);
    sheet.setDiscount("1");
    sheet.setReceived("30");
    CounterFields counter;
    counter.orderNumber = "20240305090807";
    counter.customerText = "O'Neil";
    counter.depositBalance = "12.50";
    counter.totalDebt = "-3.00";

    ReceiptData r = MakeOrderReceipt(sheet, counter, {2024, 3, 5, 9, 8, 7});
    EXPECT_EQ(r.orderNumber, "20240305090807");
    EXPECT_EQ(r.customer, "O'Neil");
    ASSERT_EQ(r.lines.size(), 2u);
    EXPECT_EQ(r.lines[0].category, "数码冲印");
    EXPECT_EQ(r.lines[0].service, "8寸");
    EXPECT_EQ(r.lines[0].subtotal, "5");
    EXPECT_EQ(r.lines[1].processingType, "相纸");
    EXPECT_EQ(r.lines[1].length, "50");
    EXPECT_EQ(r.lines[1].width, "40");
    EXPECT_EQ(r.lines[1].area, "0.2000");
    EXPECT_EQ(r.lines[1].outputFee, "16.00");
    EXPECT_EQ(r.lines[1].remark, "覆膜");
    EXPECT_EQ(r.countAndAreaLine, "总数:2   总面积:0.2000");
    // 金额 is 5 + 16.00 = 21.00; with the ticked discount of 1, 应收 is 20.00, and 30 received leaves
    // 10.00 找零.
    EXPECT_EQ(r.amountsLine, "金额:21.00  优惠:1  应收:20.00");
    EXPECT_EQ(r.cashLine, "收现:30  找零：10.00");
    EXPECT_EQ(r.balanceLine, "预存款余额:12.50  欠款总额:-3.00");
    EXPECT_EQ(r.timeLine, "时间:2024-03-05 09:08:07");
    EXPECT_EQ(r.remarkLine, "备注:");
}

struct CashLineCase {
    const char* name;
    const char* price;     // one line at this price
    const char* received;  // typed before the change is computed
    const char* cashLine;
};

class OrderReceiptCashTest : public ::testing::TestWithParam<CashLineCase> {};

// With a price of 5, a change of zero or more follows 找零 and a negative one follows 本单欠款, as 2
// received gives -3.00; an empty received text leaves the change text empty.
TEST_P(OrderReceiptCashTest, ChangeDecidesTheCashLine) {
    const CashLineCase& c = GetParam();
    OrderSheet sheet;
    sheet.AddCatalogueLine({"1", "数码冲印", "8寸", "张", c.price, ""});
    sheet.setReceived(c.received);
    EXPECT_EQ(MakeOrderReceipt(sheet, CounterFields{}, {}).cashLine, c.cashLine);
}

INSTANTIATE_TEST_SUITE_P(Changes, OrderReceiptCashTest,
                         ::testing::Values(CashLineCase{"change", "5", "8", "收现:8  找零：3.00"},
                                           CashLineCase{"exact", "5", "5", "收现:5  找零：0.00"},
                                           CashLineCase{"owing", "5", "2",
                                                        "收现:2  本单欠款：-3.00"},
                                           CashLineCase{"emptyChange", "5", "", "收现:  找零："}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace fotodesk
