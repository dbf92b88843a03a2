#include <gtest/gtest.h>

#include "common/ShopNames.h"
#include "order/Catalogue.h"
#include "order/CounterFields.h"
#include "order/OrderReceipt.h"
#include "order/OrderSheet.h"
#include "print/MakeReprintReceipt.h"

namespace fotodesk {
namespace {

// The walk-in customer is stored as "guest" and shown as "散客"; every other name is both.
TEST(WalkInCustomer, ShownAndStoredNamesMapBothWays) {
    const struct {
        const char* stored;
        const char* shown;
    } cases[] = {
        {"guest", "散客"},        {"张三", "张三"},     {"", ""},
        {"Guest", "Guest"},       {"guest ", "guest "}, {"散客之家", "散客之家"},
        {"系统默认", "系统默认"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ShownCustomerName(c.stored), c.shown) << c.stored;
        EXPECT_EQ(StoredCustomerName(c.shown), c.stored) << c.shown;
    }
    // Typed as stored, the walk-in customer stays the walk-in customer.
    EXPECT_EQ(StoredCustomerName("guest"), "guest");
}

// A receipt, printed at the counter or again from the history, names the walk-in customer as
// the screen does.
TEST(WalkInCustomer, ReceiptsName散客) {
    OrderSheet sheet;
    sheet.AddCatalogueLine({"1", "数码冲印", "5寸", "张", "1.00", "1.00"});
    CounterFields counter;
    counter.orderNumber = "20240315093012";
    for (const auto& [stored, printed] :
         {std::pair{"guest", "散客"}, std::pair{"幸福里婚纱摄影", "幸福里婚纱摄影"}}) {
        counter.customerText = stored;
        EXPECT_EQ(MakeOrderReceipt(sheet, counter, {2024, 3, 15, 9, 30, 12}).customer, printed);
        StoredOrderCells order;
        order.orderNumber = counter.orderNumber;
        order.customer = stored;
        EXPECT_EQ(MakeReprintReceipt(order).customer, printed);
    }
}

}  // namespace
}  // namespace fotodesk
