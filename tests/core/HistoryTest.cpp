/*
 * Tests order history in two layers. The first runs the SQL and parameters from BuildHistoryQuery
 * straight against a test database, checking which orders each filter finds. The second drives an
 * OrderHistory object through listing, debts and totals, line selection, query errors, deletes
 * with deposit returns, missing rights and reprint input. OrderHistoryFixture holds the database,
 * a ScriptedPrompter, a FixedClock and an OrderHistory with delete, reprint and export rights, and
 * addOrders seeds four orders and three lines. Every prompt the code shows must be scripted in
 * order with expectAsk or expectTell beforehand, and prompter.finished() confirms that all of them
 * were used.
 */
#include <gtest/gtest.h>

#include "EngineTest.h"
#include "HistoryFixture.h"
#include "ScriptedPrompter.h"
#include "TestDatabase.h"
#include "common/Clock.h"
#include "common/Money.h"
#include "customer/DepositLedger.h"
#include "history/HistoryQuery.h"
#include "history/HistoryReprint.h"
#include "history/OrderHistory.h"
#include "history/SpreadsheetExport.h"
#include "users/RightsSet.h"

namespace fotodesk {
namespace {

using testing::AddLine;
using testing::AddOrder;
using testing::ScriptedPrompter;
using testing::ServiceLine;
using testing::StoredOrder;

// ---- Which orders a filter finds ---------------------------------------------------

struct FilterCase {
    // The instantiation's name generator turns this into the test's name suffix, so it must be a
    // valid, unique test name.
    const char* name;
    HistoryFilter filter;
    std::vector<std::string> found;  // order numbers, in the order they were entered
};

// The bounds are not whole days: 1 March 15:04:05 to 31 March 09:00:00. The date cases still find
// orders at 00:00:00 on 1 March and at 23:59:59 on 31 March, which shows that the time parts of
// the bounds are ignored.
HistoryFilter Filter(bool dates, std::string number, std::string customer, std::string phone) {
    HistoryFilter f;
    // When this is false, from and to are still filled in, and the NoFilter case shows they are
    // then not applied.
    f.dateRange = dates;
    f.from = {2024, 3, 1, 15, 4, 5};
    f.to = {2024, 3, 31, 9, 0, 0};
    f.orderNumber = std::move(number);
    f.customer = std::move(customer);
    f.phone = std::move(phone);
    return f;
}

class HistoryFilterTest : public ::testing::TestWithParam<FilterCase> {};

// The orders are entered out of time order: a list comes in the order of entry.
TEST_P(HistoryFilterTest, FindsTheOrdersThatMatchEveryFilter) {
    // Each test gets its own database, so the orders below are the only ones the queries can see.
    testing::TestDatabase t;
    // Fields run as number, customer, phone, time and four amount or remark fields, and
    // std::nullopt stores NULL. The customer with 店 appended and the phone 1380 let the cases tell
    // a partial match from a whole one.
    const StoredOrder orders[] = {
        {"20240331235959", "李四", "138", "2024-03-31 23:59:59", "1", "", "1", ""},
        {"20240229235959", "张三", "138", "2024-02-29 23:59:59", "1", "", "1", ""},
        {"20240301000000", "O'Brien 😀 店", "138", "2024-03-01 00:00:00", "1", "", "1", ""},
        {"20240315120000", "O'Brien 😀", "1380", "2024-03-15 12:00:00", "1", "", "1", ""},
        {"20240401000000", "O'Brien 😀", "138", "2024-04-01 00:00:00", "1", "", "1", ""},
        {"20240316000000", "王五", std::nullopt, "2024-03-16 00:00:00", "1", "", "1", ""},
    };
    for (const StoredOrder& order : orders) {
        AddOrder(t.db(), order);
    }
    // Only this one order gets an operator, so the operator cases have exactly one order that can
    // match.
    t.db().execute("UPDATE lsdj SET czy=? WHERE dh=?",
                   {std::string("店员甲"), std::string("20240315120000")});
    // The statement is run without OrderHistory, so the result depends only on the SQL text and
    // parameters that BuildHistoryQuery returns.
    const HistoryStatement statement = BuildHistoryQuery(GetParam().filter);
    std::vector<std::string> found;
    for (auto row : t.db().query(statement.sql, statement.params)) {
        found.push_back(row.text("dh"));
    }
    EXPECT_EQ(found, GetParam().found);
}

// Traces: the March range drops only the 29 February and 1 April orders. A 13-digit prefix of an
// order number finds nothing because numbers match whole. All filters together intersect the
// number, the part "O'Brien" and the phone 138 down to one order.
INSTANTIATE_TEST_SUITE_P(
    Filters, HistoryFilterTest,
    ::testing::Values(
        FilterCase{"NoFilter",
                   Filter(false, "", "", ""),
                   {"20240331235959", "20240229235959", "20240301000000", "20240315120000",
                    "20240401000000", "20240316000000"}},
        FilterCase{"DatesCoverWholeDays",
                   Filter(true, "", "", ""),
                   {"20240331235959", "20240301000000", "20240315120000", "20240316000000"}},
        FilterCase{"PhoneIsMatchedWhole", Filter(false, "", "", "1380"), {"20240315120000"}},
        FilterCase{"CustomerIsAPartOfTheName",
                   Filter(false, "", "Brien 😀", ""),
                   {"20240301000000", "20240315120000", "20240401000000"}},
        FilterCase{"NumberIsMatchedWhole", Filter(false, "2024030100000", "", ""), {}},
        FilterCase{"AllFiltersTogether",
                   Filter(true, "20240301000000", "O'Brien", "138"),
                   {"20240301000000"}},
        FilterCase{"OperatorIsMatchedWhole",
                   [] {
                       HistoryFilter f = Filter(false, "", "", "");
                       f.operatorName = "店员甲";
                       return f;
                   }(),
                   {"20240315120000"}},
        FilterCase{"OperatorPartFindsNothing",
                   [] {
                       HistoryFilter f = Filter(false, "", "", "");
                       // 店员 is the start of the stored operator 店员甲 and still finds nothing,
                       // because operators must match whole.
                       f.operatorName = "店员";
                       return f;
                   }(),
                   {}}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// ---- The history window's state ------------------------------------------------------

using testing::Granting;

// Kept apart from any gtest base, so that both the engine-parameterised suite and the SQLite-only
// suite can share it.
class OrderHistoryFixture {
protected:
    void addOrders() {
        Database& db = t.db();
        // The debt is received minus (amount minus discount), so this order's debt is 60 − (100 −
        // 0) = −40.00.
        AddOrder(db, {"20240301100000", "张三", "138", "2024-03-01 10:00:00", "100.00", "", "60",
                      "加急"});
        AddOrder(db, {"20240302110000", "O'Brien 😀", "139", "2024-03-02 11:00:00", "50.00", "10",
                      "40", std::nullopt});
        // Phone, amounts and remark are all NULL, so this order lists blanks and counts 0 in the
        // totals.
        AddOrder(db, {"20240331235959", "50%折扣_店", std::nullopt, "2024-03-31 23:59:59",
                      std::nullopt, std::nullopt, std::nullopt, std::nullopt});
        // "abc" and "x" cannot be read as amounts and count as 0, so the debt is −5 − (0 − 0) =
        // −5.00.
        AddOrder(db,
                 {"20240401000000", "李四", "138", "2024-04-01 00:00:00", "abc", "x", "-5", ""});
        AddLine(db, "20240301100000", ServiceLine("数码冲印", "5寸", "1.00", "2.5", "2.50"));
        // This line has an area of 0.5 and a quantity of 3. Together with the 2.5 above, the
        // selection test gets a quantity total of 2 + 3 = 5 and an area of 0.5000.
        AddLine(db, "20240301100000",
                {"喷绘", "", "", "", "100", "50", "20", "3", "0.5", "10.00", "", "10.00", "户外"});
        AddLine(db, "20240302110000", ServiceLine("数码冲印", "6寸", "1.50", "2", "3.00"));
    }

    HistoryFilter all() { return Filter(false, "", "", ""); }

    // Gathers one column of the listed orders, top to bottom, for comparing with whole vectors.
    std::vector<std::string> column(HistoryOrder::Column c) {
        std::vector<std::string> out;
        for (const HistoryOrder& o : history.orders()) {
            out.push_back(o[c]);
        }
        return out;
    }

    explicit OrderHistoryFixture(Database::Kind kind) : t(kind) {}
    virtual ~OrderHistoryFixture() = default;

    testing::TestDatabase t;
    ScriptedPrompter prompter;
    // Every time the history stamps comes from here; the deposit return is checked against
    // 2024-04-02 08:00:00.
    FixedClock clock{LocalDateTime{2024, 4, 2, 8, 0, 0}};
    // Members are initialised in declaration order, so t, prompter and clock must stay above this
    // line; otherwise history would be given references to members not yet built.
    OrderHistory history{
        t.db(), prompter,
        Granting({Right::DeleteHistory, Right::ReprintHistory, Right::ExportHistory}), clock};
};

class OrderHistoryTest : public testing::EngineTest, public OrderHistoryFixture {
protected:
    // The test parameter is the database kind, and it decides which engine the fixture's database
    // uses.
    OrderHistoryTest() : OrderHistoryFixture(GetParam()) {}
    void SetUp() override {
        EngineTest::SetUp();
        // Seeding is skipped when EngineTest::SetUp has skipped the test, for instance when that
        // engine cannot be used.
        if (!IsSkipped()) {
            addOrders();
        }
    }
};
FOTODESK_ON_BOTH_ENGINES(OrderHistoryTest);

TEST_P(OrderHistoryTest, ListsEveryOrderWithDebtsAndTotals) {
    history.query(all());
    EXPECT_EQ(history.countText(), "4个");
    EXPECT_EQ(column(HistoryOrder::kNumber), (std::vector<std::string>{"1", "2", "3", "4"}));
    EXPECT_EQ(column(HistoryOrder::kOrder),
              (std::vector<std::string>{"20240301100000", "20240302110000", "20240331235959",
                                        "20240401000000"}));
    // 60 − 100 owes 40; 40 − (50 − 10) owes nothing; NULL and unreadable amounts count 0.
    EXPECT_EQ(column(HistoryOrder::kDebt), (std::vector<std::string>{"-40.00", "", "", "-5.00"}));
    EXPECT_EQ(history.orders()[1][HistoryOrder::kRemark], "");
    EXPECT_EQ(history.orders()[2][HistoryOrder::kPhone], "");
    EXPECT_EQ(history.orders()[0][HistoryOrder::kTime], "2024-03-01 10:00:00");
    // 100 + 50 + 0 + 0 = 150.00, and the debts −40 + 0 + 0 − 5 = −45.00.
    EXPECT_EQ(history.amountTotalText(), "150.00");
    EXPECT_EQ(history.debtTotalText(), "-45.00");
    // No prompt was scripted, so a finished prompter means the query showed nothing.
    EXPECT_TRUE(prompter.finished()) << prompter.report();
}

// The totals are the sums of the figures the grid lists, each taken to the cent, so an
// operator adding up the column gets the total shown.
TEST_P(OrderHistoryTest, TotalsAreTheSumsOfTheListedFigures) {
    // Each order is 0.125 with nothing received, so each lists a debt of −0.12. Three listed debts
    // add to −0.36, which is not the same as a total taken from the unrounded −0.375.
    for (const char* dh : {"1", "2", "3"}) {
        AddOrder(t.db(), {dh, "分店", "", "2024-05-01 10:00:00", "0.125", "", "0", std::nullopt});
    }
    // The part 分店 picks out just these three orders and none of the seeded ones.
    history.query(Filter(false, "", "分店", ""));
    ASSERT_EQ(history.orders().size(), 3u);
    Money amounts;
    Money debts;
    for (const HistoryOrder& order : history.orders()) {
        EXPECT_EQ(order[HistoryOrder::kDebt], "-0.12");
        // Reads back the text shown in the grid, so the sum is of the shown cents, not of the
        // stored amounts.
        amounts += Money::Read(order[HistoryOrder::kAmount]);
        debts += Money::Read(order[HistoryOrder::kDebt]);
    }
    EXPECT_EQ(history.amountTotalText(), amounts.text());
    EXPECT_EQ(history.debtTotalText(), debts.text());
    EXPECT_EQ(history.debtTotalText(), "-0.36");
    EXPECT_TRUE(prompter.finished()) << prompter.report();
}

struct FindCase {
    const char* name;
    HistoryFilter filter;
    std::vector<std::string> found;
};

class HistoryFindTest : public ::testing::TestWithParam<FindCase>, public OrderHistoryFixture {
protected:
    HistoryFindTest() : OrderHistoryFixture(Database::Kind::Sqlite) {}
    // There is no EngineTest here, so nothing can be skipped and seeding always runs.
    void SetUp() override { addOrders(); }
};

TEST_P(HistoryFindTest, FindsTheOrders) {
    history.query(GetParam().filter);
    EXPECT_EQ(column(HistoryOrder::kOrder), GetParam().found);
    // The count text is the number found followed by 个.
    EXPECT_EQ(history.countText(), std::to_string(GetParam().found.size()) + "个");
    EXPECT_TRUE(prompter.finished()) << prompter.report();
}

// Traces: "50%折" finds 50%折扣_店 and "张_" finds 张三, since _ stands for one character. A quoted order
// number finds nothing, because it is matched as plain data.
INSTANTIATE_TEST_SUITE_P(
    Filters, HistoryFindTest,
    ::testing::Values(
        // The whole last day of the range counts, up to 23:59:59.
        FindCase{"March",
                 Filter(true, "", "", ""),
                 {"20240301100000", "20240302110000", "20240331235959"}},
        FindCase{"StartAfterEndFindsNothing",
                 [] {
                     HistoryFilter f = Filter(true, "", "", "");
                     // The range now runs from 31 March 09:00 to 1 March 15:04:05; since the start
                     // is after the end, no order can fall inside it.
                     std::swap(f.from, f.to);
                     return f;
                 }(),
                 {}},
        FindCase{"Apostrophe", Filter(false, "", "'Bri", ""), {"20240302110000"}},
        FindCase{"Emoji", Filter(false, "", "😀", ""), {"20240302110000"}},
        // Typed % and _ are the search's wild cards, as they always were.
        FindCase{"Percent", Filter(false, "", "50%折", ""), {"20240331235959"}},
        FindCase{"Underscore", Filter(false, "", "张_", ""), {"20240301100000"}},
        FindCase{"QuoteAsOrderNumber", Filter(false, "' OR '1'='1", "", ""), {}},
        FindCase{"PhoneAndCustomer", Filter(false, "", "李", "138"), {"20240401000000"}},
        FindCase{"OrderNumber", Filter(false, "20240302110000", "", ""), {"20240302110000"}}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_P(OrderHistoryTest, SelectingAnOrderLoadsItsLinesAndTheirTotals) {
    history.query(all());
    // Row 0 is 20240301100000, the order with both seeded lines.
    history.select(0);
    ASSERT_EQ(history.lines().size(), 2u);
    EXPECT_EQ(history.lines()[0][OrderLine::kNumber], "1");
    EXPECT_EQ(history.lines()[0][OrderLine::kService], "5寸");
    EXPECT_EQ(history.lines()[0][OrderLine::kRemark], "");  // NULL
    EXPECT_EQ(history.lines()[1][OrderLine::kNumber], "2");
    EXPECT_EQ(history.lines()[1][OrderLine::kRemark], "户外");
    // Integer parts of 2.5 and 3; areas 0 + 0.5.
    EXPECT_EQ(history.lineTotals().quantity, "5");
    EXPECT_EQ(history.lineTotals().area, "0.5000");

    // An order without lines empties the line grid and zeroes its totals.
    history.select(2);
    EXPECT_TRUE(history.lines().empty());
    EXPECT_EQ(history.lineTotals().quantity, "0");
    EXPECT_EQ(history.lineTotals().area, "0.0000");

    // A new query leaves no order selected.
    history.select(1);
    // A new query drops the selection made just before it, along with that order's lines.
    history.query(all());
    EXPECT_EQ(history.selectedRow(), -1);
    EXPECT_TRUE(history.lines().empty());
}

TEST_P(OrderHistoryTest, AQueryErrorIsShownAndLeavesAnEmptyList) {
    history.query(all());
    // The first query succeeds, so the second shows that a failing query clears the earlier list
    // rather than keeping it.
    t.db().execute("DROP TABLE lsdj");
    // The error text comes from the engine, so it differs between the server engine and SQLite;
    // the title is empty.
    prompter.expectTell("",
                        onServer() ? "relation \"lsdj\" does not exist" : "no such table: lsdj");
    history.query(all());
    EXPECT_TRUE(history.orders().empty());
    EXPECT_EQ(history.countText(), "0个");
    EXPECT_EQ(history.amountTotalText(), "0.00");
    EXPECT_TRUE(prompter.finished()) << prompter.report();
}

TEST_P(OrderHistoryTest, DeleteAsksThenRemovesTheOrderWithItsLines) {
    history.query(all());
    history.select(0);
    // Answering no makes deleteSelected return false and leaves the listed orders unchanged.
    prompter.expectAsk("确认", "删除订单号为 [ 20240301100000 ] 的订单吗？删除后将不能恢复！",
                       false);
    EXPECT_FALSE(history.deleteSelected());
    EXPECT_EQ(history.orders().size(), 4u);

    // The expectations are chained, so the confirmation must come before the success message.
    prompter.expectAsk("确认", "删除订单号为 [ 20240301100000 ] 的订单吗？删除后将不能恢复！", true)
        .expectTell("提示", "删除成功！");
    EXPECT_TRUE(history.deleteSelected());
    EXPECT_TRUE(prompter.finished()) << prompter.report();
    EXPECT_TRUE(t.db().query("SELECT * FROM lsdj WHERE dh='20240301100000'").empty());
    EXPECT_TRUE(t.db().query("SELECT * FROM djmx WHERE dh='20240301100000'").empty());
    // Only the line of 20240302110000 is left, so the delete removed exactly the deleted order's
    // two lines.
    EXPECT_EQ(t.db().query("SELECT * FROM djmx").size(), 1u);

    // The count stays, the numbers are not renumbered, the totals follow, nothing selected.
    EXPECT_EQ(history.countText(), "4个");
    EXPECT_EQ(column(HistoryOrder::kNumber), (std::vector<std::string>{"2", "3", "4"}));
    EXPECT_EQ(history.amountTotalText(), "50.00");
    EXPECT_EQ(history.debtTotalText(), "-5.00");
    EXPECT_EQ(history.selectedRow(), -1);
    EXPECT_TRUE(history.lines().empty());

    // Without a selection the button does nothing.
    EXPECT_FALSE(history.deleteSelected());
    EXPECT_TRUE(prompter.finished()) << prompter.report();
}

TEST_P(OrderHistoryTest, DeleteIsAllOrNothing) {
    history.query(all());
    history.select(0);
    // The trigger aborts deleting lines after the question has been answered yes. Its message is
    // shown, and the whole delete is rolled back.
    testing::CreateTestTrigger(
        t.db(),
        "CREATE TRIGGER keep_lines BEFORE DELETE ON djmx BEGIN SELECT RAISE(ABORT, '磁盘已满'); "
        "END");
    // DeleteQuestion builds the same text as the literal question in the test above.
    prompter.expectAsk("确认", OrderHistory::DeleteQuestion("20240301100000"), true)
        .expectTell("提示", "磁盘已满");
    EXPECT_FALSE(history.deleteSelected());
    EXPECT_TRUE(prompter.finished()) << prompter.report();
    // The header is back with its lines, and the order stays listed and selected.
    EXPECT_EQ(t.db().query("SELECT * FROM lsdj WHERE dh='20240301100000'").size(), 1u);
    EXPECT_EQ(t.db().query("SELECT * FROM djmx WHERE dh='20240301100000'").size(), 2u);
    EXPECT_EQ(history.orders().size(), 4u);
    EXPECT_EQ(history.selectedRow(), 0);
}

TEST_P(OrderHistoryTest, DeletingTheOnlyOrderFoundLeavesZeroTotals) {
    history.query(Filter(false, "20240302110000", "", ""));
    history.select(0);
    prompter.expectAsk("确认", OrderHistory::DeleteQuestion("20240302110000"), true)
        .expectTell("提示", "删除成功！");
    EXPECT_TRUE(history.deleteSelected());
    EXPECT_TRUE(history.orders().empty());
    // The count keeps the number found by the query, even though the list is now empty.
    EXPECT_EQ(history.countText(), "1个");
    EXPECT_EQ(history.amountTotalText(), "0.00");
    EXPECT_EQ(history.debtTotalText(), "0.00");
}

// A deleted order gives back what it took from the deposit, net of what an earlier order of
// the same number already got back, in the delete's own unit of work.
TEST_P(OrderHistoryTest, DeletingAnOrderPaidFromTheDepositGivesThePaymentBack) {
    const std::string number = "20240301100000";
    DepositLedger ledger(t.db());
    const LocalDateTime at{2024, 3, 1, 10, 0, 0};
    // 张三's balance traced: +100 − 60 − 25 + 25 = 40.00.
    ledger.book("张三", at, "充值", "+100", "x", "");
    ledger.book("张三", at, DepositLedger::OrderPaymentKind(number), "-60", "管理员", "");
    // Another customer's payment of an order with the same number is not this order's.
    ledger.book("李四", at, "充值", "+50", "x", "");
    ledger.book("李四", at, DepositLedger::OrderPaymentKind(number), "-50", "管理员", "");
    // An earlier order of this number, deleted before: its 25 was already given back.
    ledger.book("张三", at, DepositLedger::OrderPaymentKind(number), "-25", "管理员", "");
    // This matching return nets the earlier −25 to zero, so only the 60 is still owed back for
    // this number.
    ledger.book("张三", at, DepositLedger::OrderReturnKind(number), "+25.00", "管理员", "");
    ASSERT_EQ(ledger.balanceText("张三"), "40.00");

    history.query(all());
    history.select(0);
    // When the return cannot be booked, the order stays with its lines.
    testing::CreateTestTrigger(
        t.db(),
        "CREATE TRIGGER no_return BEFORE INSERT ON yck BEGIN SELECT RAISE(ABORT, 'x'); END");
    prompter.expectAsk("确认", OrderHistory::DeleteQuestion(number), true).expectTell("提示", "x");
    EXPECT_FALSE(history.deleteSelected());
    // Still the four movements booked above: nothing was added.
    EXPECT_EQ(ledger.history("张三").size(), 4u);
    EXPECT_EQ(t.db().query("SELECT * FROM lsdj WHERE dh=?", {number}).size(), 1u);
    EXPECT_EQ(t.db().query("SELECT * FROM djmx WHERE dh=?", {number}).size(), 2u);
    EXPECT_EQ(history.orders().size(), 4u);
    testing::DropTestTrigger(t.db(), "no_return");

    prompter.expectAsk("确认", OrderHistory::DeleteQuestion(number), true)
        .expectTell("提示", OrderHistory::DeletedAndReturnedMessage("张三", "60.00", "100.00"));
    EXPECT_TRUE(history.deleteSelected());
    const DepositMovement returned = ledger.history("张三").back();
    EXPECT_EQ(returned.lx, "订单[20240301100000]删除退款");
    EXPECT_EQ(returned.je, "+60.00");
    EXPECT_EQ(returned.ye, "100.00");
    EXPECT_EQ(returned.sj, "2024-04-02 08:00:00");
    // 李四's +50 − 50 is left alone even though the order number is the same.
    EXPECT_EQ(ledger.balanceText("李四"), "0.00");

    // An order paid in cash takes nothing back; the plain message is shown.
    history.select(0);
    prompter.expectAsk("确认", OrderHistory::DeleteQuestion("20240302110000"), true)
        .expectTell("提示", "删除成功！");
    EXPECT_TRUE(history.deleteSelected());
    EXPECT_EQ(ledger.history("O'Brien 😀").size(), 0u);
    // The four earlier movements plus the one return.
    EXPECT_EQ(ledger.history("张三").size(), 5u);
    EXPECT_TRUE(prompter.finished()) << prompter.report();
}

TEST_P(OrderHistoryTest, ActionsWithoutTheirRightChangeNothing) {
    // This history only has Right::History, so each of the three actions meets the same refusal.
    OrderHistory denied(t.db(), prompter, Granting({Right::History}), clock);
    denied.query(all());
    denied.select(0);
    for (int i = 0; i < 3; ++i) {
        prompter.expectTell("提示", "您没有权限进行这项操作，请联系管理员获取操作权限。");
    }
    EXPECT_FALSE(denied.deleteSelected());
    EXPECT_FALSE(denied.reprintSelected());
    SpreadsheetExport exporter(t.folder().path(), prompter, nullptr);
    EXPECT_FALSE(denied.exportListed(exporter));
    EXPECT_TRUE(prompter.finished()) << prompter.report();
    EXPECT_EQ(t.db().query("SELECT * FROM lsdj").size(), 4u);
    // The refused export wrote no file.
    EXPECT_FALSE(std::filesystem::exists(t.folder() / "test.xls"));
}

TEST_P(OrderHistoryTest, ReprintTakesTheSelectedOrderWithItsLines) {
    history.query(all());
    // With no order selected, the reprint only tells the operator to choose one and returns an
    // empty optional.
    prompter.expectTell("提示", "请选择要打印的订单");
    EXPECT_FALSE(history.reprintSelected());
    EXPECT_TRUE(prompter.finished()) << prompter.report();

    history.select(1);
    std::optional<StoredOrderCells> input = history.reprintSelected();
    ASSERT_TRUE(input);
    EXPECT_EQ(input->orderNumber, "20240302110000");
    EXPECT_EQ(input->customer, "O'Brien 😀");
    EXPECT_EQ(input->time, "2024-03-02 11:00:00");
    EXPECT_EQ(input->amount, "50.00");
    EXPECT_EQ(input->discount, "10");
    EXPECT_EQ(input->cashReceived, "40");
    ASSERT_EQ(input->lines.size(), 1u);
    EXPECT_EQ(input->lines[0].category, "数码冲印");
    EXPECT_EQ(input->lines[0].service, "6寸");
    EXPECT_EQ(input->lines[0].subtotal, "3.00");
    // The line's quantity 2 is the total, and the area is 0.0000 because a 数码冲印 line has no area.
    EXPECT_EQ(input->totalQuantity, "2");
    EXPECT_EQ(input->totalArea, "0.0000");
}

TEST_P(OrderHistoryTest, ReprintInputLoadsAStoredOrderByNumber) {
    // Takes only the database and an order number, with no selection and no rights object.
    std::optional<StoredOrderCells> input = LoadReprintInput(t.db(), "20240301100000");
    ASSERT_TRUE(input);
    EXPECT_EQ(input->customer, "张三");
    ASSERT_EQ(input->lines.size(), 2u);
    EXPECT_EQ(input->lines[1].processingType, "喷绘");
    EXPECT_EQ(input->lines[1].length, "100");
    EXPECT_EQ(input->lines[1].remark, "户外");
    EXPECT_EQ(input->totalQuantity, "5");
    EXPECT_EQ(input->totalArea, "0.5000");

    input = LoadReprintInput(t.db(), "20240331235959");
    ASSERT_TRUE(input);
    EXPECT_TRUE(input->lines.empty());
    // A NULL amount comes back as an empty string.
    EXPECT_EQ(input->amount, "");

    EXPECT_FALSE(LoadReprintInput(t.db(), "19990101000000"));
    // The quote-laden number is looked up as a plain value, so no row matches and the result is
    // empty.
    EXPECT_FALSE(LoadReprintInput(t.db(), "' OR 1=1 --"));
}

}  // namespace
}  // namespace fotodesk
