/*
 * Tests editing one customer's special prices. It covers the discount formula, listing rows by
 * type and category or by area, bulk adjustment of ticked rows, and saving typed prices as one
 * unit. SetUp adds the customer O'Neil through CustomerRecords with every right, which as the
 * counts show gives O'Neil its own ywkd rows, and then loads type 数码. storedSpecial reads a row's
 * tsj back from the database so the tests can compare the screen with what is stored. Each row's
 * cells hold type, category, service, unit, base price and special price, so cells[5] is the
 * special price.
 */
#include <gtest/gtest.h>

#include "ScriptedPrompter.h"
#include "TestDatabase.h"
#include "common/AmountInput.h"
#include "customer/CustomerPrices.h"
#include "customer/CustomerRecords.h"

using namespace fotodesk;
using fotodesk::testing::ScriptedPrompter;
using fotodesk::testing::TestDatabase;

namespace {

CustomerFields Named(std::string name) {
    return {std::move(name), "", "", "", "", ""};
}

struct DiscountCase {
    float price;
    float discount;
    const char* expected;
};

class DiscountedPriceTest : public ::testing::TestWithParam<DiscountCase> {};

TEST_P(DiscountedPriceTest, ReproducesTheSinglePrecisionArithmetic) {
    const auto& c = GetParam();
    EXPECT_EQ(CustomerPrices::DiscountedPrice(c.price, c.discount), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DiscountedPriceTest,
    ::testing::Values(DiscountCase{10.0f, 5.0f, "9.50"}, DiscountCase{25.0f, 12.0f, "22.00"},
                      DiscountCase{1.5f, 1.0f, "1.48"}, DiscountCase{0.5f, 15.0f, "0.42"},
                      DiscountCase{80.0f, 0.0f, "80.00"}, DiscountCase{80.0f, 100.0f, "0.00"},
                      DiscountCase{10.0f, 150.0f, "-5.00"}, DiscountCase{299.0f, 10.0f, "269.10"}));

class CustomerPricesTest : public ::testing::Test {
protected:
    void SetUp() override {
        RightsSet rights = RightsSet::all();
        CustomerRecords records(t.db(), prompter, rights);
        CustomerFields boxes = Named("O'Neil");
        records.add(boxes);
        prices.loadServiceType("数码");
    }
    std::string storedSpecial(const char* yw) {
        return t.db()
            .query("select tsj from ywkd where kh='O''Neil' and yw=?", {std::string(yw)})
            .front()
            .text("tsj");
    }
    TestDatabase t;
    ScriptedPrompter prompter;
    CustomerPrices prices{t.db(), prompter, "O'Neil"};
};

// The type lists 10 rows. Loading a category clears every tick, and the choose prompt lists
// nothing. Area mode shows 7 rows with three cells each. Switching back keeps type 数码.
TEST_F(CustomerPricesTest, ListsTypesCategoriesAndAreas) {
    EXPECT_EQ(prices.rows().size(), 10u);
    EXPECT_EQ(prices.categories(),
              (std::vector<std::string>{"请选择...", "数码冲印", "证件照冲印", "文件处理"}));
    EXPECT_EQ(prices.rows()[1].cells,
              (std::vector<std::string>{"数码", "数码冲印", "6寸", "张", "1.50", "1.50"}));
    prices.tickAll(true);
    prices.loadCategory("证件照冲印");
    ASSERT_EQ(prices.rows().size(), 2u);
    EXPECT_FALSE(prices.rows()[0].ticked);
    prices.loadCategory(kChooseCategory);
    EXPECT_TRUE(prices.rows().empty());

    prices.setMode(CustomerPrices::Mode::Areas);
    EXPECT_EQ(prices.rows().size(), 7u);
    EXPECT_EQ(prices.rows()[0].cells, (std::vector<std::string>{"相纸", "80", "80"}));
    prices.setMode(CustomerPrices::Mode::Services);
    EXPECT_EQ(prices.serviceType(), "数码");
    prices.loadCategory("数码冲印");
    EXPECT_EQ(prices.rows().size(), 6u);
}

// Only rows 1 (6寸) and 3 (8寸) are ticked, so at 1 per cent 1.50 becomes 1.48 and 5.00 becomes
// 4.95. Unticked 5寸 keeps 1.00, and the 系统默认 template row stays at 1.50.
TEST_F(CustomerPricesTest, BulkAdjustChangesTickedRowsOnly) {
    prices.toggleTick(1);  // 6寸 1.50
    prices.toggleTick(3);  // 8寸 5.00
    prompter.expectTell("", CustomerPrices::kAdjustedMessage);
    EXPECT_TRUE(prices.bulkAdjust("1"));
    EXPECT_EQ(prices.rows()[1].cells[5], "1.48");
    EXPECT_EQ(prices.rows()[3].cells[5], "4.95");
    EXPECT_EQ(prices.rows()[0].cells[5], "1.00");
    EXPECT_EQ(storedSpecial("6寸"), "1.48");
    EXPECT_EQ(storedSpecial("8寸"), "4.95");
    EXPECT_EQ(storedSpecial("5寸"), "1.00");
    EXPECT_EQ(
        t.db().query("select tsj from ywkd where kh='系统默认' and yw='6寸'").front().text("tsj"),
        "1.50");

    // Empty text returns false without a message. Unreadable, overflowing, percent-suffixed and
    // NaN values tell kBadDiscountMessage, and nothing is stored.
    EXPECT_FALSE(prices.bulkAdjust(""));  // empty: nothing, no message
    for (const char* bad : {"abc", "1e400", "5%", "nan"}) {
        prompter.expectTell("提示", CustomerPrices::kBadDiscountMessage);
        EXPECT_FALSE(prices.bulkAdjust(bad)) << bad;
    }
    // Above 100 per cent every special price would become negative.
    prompter.expectTell("提示", CustomerPrices::kDiscountAbove100Message);
    EXPECT_FALSE(prices.bulkAdjust("150"));
    EXPECT_EQ(storedSpecial("6寸"), "1.48");
    EXPECT_TRUE(prompter.finished()) << prompter.report();
}

TEST_F(CustomerPricesTest, UnreadableBasePriceRefusesTheWholeAdjustment) {
    // One ticked row whose base price is 面议 refuses the whole adjustment. The message names it by
    // its 1-based row number, "3 7寸", and even the readable rows keep their prices.
    t.db().execute("update ywkd set dj='面议' where kh='O''Neil' and yw='7寸'");
    prices.loadServiceType("数码");
    prices.tickAll(true);
    prompter.expectTell("提示",
                        "以下选中业务的价格不是数字，无法批量调价，请先修改价格：\n3 7寸：面议\n");
    EXPECT_FALSE(prices.bulkAdjust("10"));
    EXPECT_EQ(storedSpecial("5寸"), "1.00");
    EXPECT_TRUE(prompter.finished()) << prompter.report();
}

TEST_F(CustomerPricesTest, SaveStoresTypedPricesInOneUnit) {
    // A typed price that is no amount of money refuses the whole save and names the rows.
    prices.setSpecialPrice(0, "8.8");
    prices.setSpecialPrice(1, "");
    prices.setSpecialPrice(2, "2.5元");
    prompter.expectTell(
        "提示", AmountRefusedMessage("特殊价", AmountKind::Money) + "\n2 6寸：\n3 7寸：2.5元\n");
    EXPECT_FALSE(prices.save());
    EXPECT_EQ(storedSpecial("5寸"), "1.00");
    EXPECT_EQ(storedSpecial("6寸"), "1.50");
    EXPECT_EQ(prices.rows()[2].cells[5], "2.5元");  // kept on screen for correcting

    // Corrected, they are stored in half-width form; rows not typed keep their text.
    t.db().execute("update ywkd set tsj='面议' where kh='O''Neil' and yw='8寸'");
    prices.loadServiceType("数码");
    prices.setSpecialPrice(0, "8.8");
    // Full-width digits and surrounding spaces are normalised, so " １.２ " is stored and shown as
    // "1.2". Untyped 8寸 keeps its 面议.
    prices.setSpecialPrice(1, " １.２ ");
    prompter.expectTell("", CustomerPrices::kAdjustedMessage);
    EXPECT_TRUE(prices.save());
    EXPECT_EQ(storedSpecial("5寸"), "8.8");
    EXPECT_EQ(storedSpecial("6寸"), "1.2");
    EXPECT_EQ(storedSpecial("8寸"), "面议");
    EXPECT_EQ(prices.rows()[1].cells[5], "1.2");
    EXPECT_TRUE(prompter.finished()) << prompter.report();

    // One failing row leaves every row as it was.
    t.db().executeScript(
        "CREATE TRIGGER no_12 BEFORE UPDATE ON ywkd WHEN old.yw='12寸' "
        "BEGIN SELECT RAISE(ABORT, 'blocked'); END;");
    // The trigger aborts any update of the 12寸 row. Save fails here although only row 0 was typed,
    // so save also writes that row. Bulk adjust fails too, every row keeps its value, and each
    // failure shows one message, the last one containing "blocked".
    prices.setSpecialPrice(0, "7");
    prices.tickAll(true);
    const size_t shown = prompter.shown().size();
    EXPECT_FALSE(prices.save());
    EXPECT_EQ(storedSpecial("5寸"), "8.8");
    EXPECT_FALSE(prices.bulkAdjust("10"));
    EXPECT_EQ(storedSpecial("5寸"), "8.8");
    EXPECT_EQ(storedSpecial("7寸"), "2.50");
    EXPECT_EQ(prompter.shown().size(), shown + 2);
    EXPECT_NE(prompter.shown().back().find("blocked"), std::string::npos);
}

}  // namespace
