/*
 * Tests the customer panel's figures and the order desk's reload when the customer changes.
 * ShowTotalDebt sums over the customer's lsdj rows, ShowDepositBalance reads yck, and
 * FillCustomerBox lists the customers on file. OrderDesk ties these together with the catalogue:
 * changing customer clears the sheet and reloads prices, telephone, balance and debt. The
 * fixture's addOrder numbers each order 1, 2, 3 and so on, so orders never collide on dh.
 */
#include <gtest/gtest.h>

#include "ScriptedPrompter.h"
#include "TestDatabase.h"
#include "common/Clock.h"
#include "order/CustomerPanel.h"
#include "order/OrderDesk.h"

namespace fotodesk {
namespace {

class CustomerPanelTest : public ::testing::Test {
protected:
    void addOrder(const std::string& customer, const SqlValue& je, const SqlValue& yh,
                  const SqlValue& xs) {
        t.db().insert("lsdj", {{"dh", std::to_string(++orders)},
                               {"khmc", customer},
                               {"je", je},
                               {"yh", yh},
                               {"xs", xs}});
    }

    testing::TestDatabase t;
    testing::ScriptedPrompter prompter;
    CustomerPanel panel{t.db(), prompter};
    int orders = 0;
};

// Each order adds xs + yh − je when that is negative, with NULL or unreadable text counted as 0.
// For 欠债 that is 60+10−100 = −30 and 0+0−20 = −20, while the third, 50+0−5 = +45, is left out,
// giving "-50.00". A customer with no orders gets the plain text "0".
TEST_F(CustomerPanelTest, TotalDebtSumsWhatTheOrdersOwe) {
    // 欠债: two unpaid orders owing 30 and 20, one overpaid order that does not offset them.
    addOrder("欠债", std::string("100"), std::string("10"), std::string("60"));
    addOrder("欠债", std::string("20"), SqlValue{}, std::string("0"));
    addOrder("欠债", std::string("5"), std::string(""), std::string("50"));
    // 结清: paid in full, once with a discount, once with unreadable texts counting 0.
    addOrder("结清", std::string("40.00"), std::string("5"), std::string("35"));
    addOrder("结清", std::string("abc"), SqlValue{}, SqlValue{});

    EXPECT_EQ(panel.ShowTotalDebt("欠债"), "-50.00");
    EXPECT_EQ(panel.ShowTotalDebt("结清"), "0.00");
    EXPECT_EQ(panel.ShowTotalDebt("新客"), "0");
    EXPECT_TRUE(prompter.finished()) << prompter.report();
}

TEST_F(CustomerPanelTest, TotalDebtFailureIsReported) {
    t.db().execute("drop table lsdj");
    // On a database error the panel tells "显示总欠款失败" with no title and returns "0".
    prompter.expectTell("", "显示总欠款失败");
    EXPECT_EQ(panel.ShowTotalDebt("欠债"), "0");
    EXPECT_TRUE(prompter.finished()) << prompter.report();
}

TEST_F(CustomerPanelTest, BalanceIsTheLastMovementAsStored) {
    // The balance comes from the highest bh, not from the latest insert. bh 9 beats 7 and 5, so 甲
    // shows "12.5" in its stored form. A NULL ye, no rows at all, or a failing query all give "0"
    // without any message.
    auto move = [&](long long bh, const std::string& kh, const SqlValue& ye) {
        t.db().insert("yck", {{"bh", bh}, {"kh", kh}, {"ye", ye}});
    };
    move(5, "甲", std::string("80"));
    move(9, "甲", std::string("12.5"));
    move(7, "甲", std::string("99.00"));
    move(3, "乙", SqlValue{});
    EXPECT_EQ(panel.ShowDepositBalance("甲"), "12.5");
    EXPECT_EQ(panel.ShowDepositBalance("乙"), "0");
    EXPECT_EQ(panel.ShowDepositBalance("丙"), "0");
    t.db().execute("drop table yck");
    EXPECT_EQ(panel.ShowDepositBalance("甲"), "0");  // errors are not shown
    EXPECT_TRUE(prompter.finished()) << prompter.report();
}

TEST_F(CustomerPanelTest, CustomerBoxStartsWithTheWalkInCustomer) {
    // guest is always first, and is the only entry when no one is on file; a customer row with a
    // NULL kh is skipped, and a name with a quote is kept intact.
    EXPECT_EQ(panel.FillCustomerBox(), std::vector<std::string>{"guest"});
    t.db().execute("insert into custominfo(kh) values('乙'),(NULL),('甲''s')");
    EXPECT_EQ(panel.FillCustomerBox(), (std::vector<std::string>{"guest", "乙", "甲's"}));
}

TEST_F(CustomerPanelTest, CustomerChangeClearsAndReloadsForTheNewCustomer) {
    t.db().execute("insert into custominfo(kh,tel) values('甲','13800')");
    t.db().execute(
        "insert into ywkd(kh,ywlx,ywlb,yw,dw,dj,tsj) "
        "values('甲','数码','专用','底片','张','2','1')");
    t.db().insert("yck", {{"kh", std::string("甲")}, {"ye", std::string("66.00")}});
    addOrder("甲", std::string("10"), std::string(""), std::string("4"));
    // With the fixed clock at 2024-01-02 03:04:05, the new order number reads "20240102030405".
    FixedClock clock{LocalDateTime{2024, 1, 2, 3, 4, 5}};
    OrderDesk desk(t.db(), prompter, clock);
    desk.Start();
    EXPECT_EQ(desk.customerNames(), (std::vector<std::string>{"guest", "甲"}));
    EXPECT_EQ(desk.counter().orderNumber, "20240102030405");
    // Before the change the desk holds a 照相 line and a typed telephone, so the test can show that
    // both are replaced.
    desk.SelectBusinessType("照相");
    desk.AddService(0);
    desk.counter().telephone = "typed";

    // After the change the sheet is empty and the type becomes 数码, whose catalogue lists only 甲's
    // own row. The telephone and balance come from the records. The debt is 4+0−10 = −6.00.
    desk.ChangeCustomer("甲");
    EXPECT_EQ(desk.sheet().lineCount(), 0u);
    EXPECT_EQ(desk.currentCustomer(), "甲");
    EXPECT_TRUE(desk.customerHasOwnPrices());
    EXPECT_EQ(desk.currentBusinessType(), "数码");
    EXPECT_EQ(desk.counter().telephone, "13800");
    ASSERT_EQ(desk.catalogue().services().size(), 1u);
    EXPECT_EQ(desk.catalogue().services()[0].service, "底片");
    EXPECT_EQ(desk.counter().depositBalance, "66.00");
    EXPECT_EQ(desk.counter().totalDebt, "-6.00");

    // Back to the walk-in customer: template prices, no telephone, nothing owed.
    desk.ChangeCustomer("guest");
    EXPECT_FALSE(desk.customerHasOwnPrices());
    EXPECT_EQ(desk.counter().telephone, "");
    EXPECT_EQ(desk.counter().depositBalance, "0");
    EXPECT_EQ(desk.counter().totalDebt, "0");
    EXPECT_TRUE(prompter.finished()) << prompter.report();
}

TEST_F(CustomerPanelTest, ReturnFromCustomerRecordsKeepsTheOrderAndTheName) {
    FixedClock clock{LocalDateTime{2024, 1, 2, 3, 4, 5}};
    OrderDesk desk(t.db(), prompter, clock);
    desk.Start();
    desk.AddService(0);
    t.db().execute("insert into custominfo(kh) values('新客')");
    // Returning from customer records reloads the names, now guest and 新客, but keeps the sheet's
    // line and the chosen customer.
    desk.AfterCustomerRecords();
    EXPECT_EQ(desk.sheet().lineCount(), 1u);
    EXPECT_EQ(desk.counter().customerText, "guest");
    EXPECT_EQ(desk.customerNames().size(), 2u);
}

}  // namespace
}  // namespace fotodesk
