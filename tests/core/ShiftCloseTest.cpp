#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "EngineTest.h"
#include "TestDatabase.h"
#include "common/Clock.h"
#include "common/Money.h"
#include "common/Prompter.h"
#include "customer/DebtWriteOff.h"
#include "customer/DepositLedger.h"
#include "history/OrderHistory.h"
#include "till/ClosingSlip.h"
#include "till/ShiftClose.h"

namespace fotodesk {
namespace {

constexpr const char* kClerk = "店员甲";
constexpr const char* kCustomer = "张三";

// Confirms every question and keeps every message, as an operator who says yes.
class YesPrompter : public Prompter {
public:
    void tell(const std::string&, const std::string& text) override { told.push_back(text); }
    bool ask(const std::string&, const std::string&) override { return true; }
    std::vector<std::string> told;
};

std::string LineValue(const std::vector<ClosingSlip::Line>& lines, const std::string& label) {
    for (const auto& [caption, value] : lines) {
        if (caption == label) {
            return value;
        }
    }
    return "<missing " + label + ">";
}

// An order as the counter stores it, saved by the clerk.
void Order(Database& db, const char* dh, const char* at, const char* je, const char* xs,
           const char* method, const char* taken) {
    db.insert("lsdj", {{"dh", std::string(dh)},
                       {"khmc", std::string(kCustomer)},
                       {"sj", std::string(at)},
                       {"je", std::string(je)},
                       {"yh", std::string()},
                       {"xs", std::string(xs)},
                       {"czy", std::string(kClerk)},
                       {"jqm", std::string("前台1")},
                       {"zffs", std::string(method)},
                       {"ssje", std::string(taken)}});
}

class ShiftCloseTest : public testing::EngineTest {
protected:
    ShiftCloseTest() { db().setActor({kClerk, "前台1"}); }
    Database& db() { return t_.db(); }

    // Closes the clerk's shift with exactly the cash that should be there.
    ShiftCloseRecord closeShift() {
        ShiftClose close(db(), prompter_, clock_, clerk_);
        close.loadCurrentShift();
        auto record = close.close(close.figures().expectedCash().text(), "");
        EXPECT_TRUE(record.has_value());
        return record.value_or(ShiftCloseRecord{});
    }
    ShiftFigures currentShift() {
        ShiftClose close(db(), prompter_, clock_, clerk_);
        close.loadCurrentShift();
        return close.figures();
    }

    testing::TestDatabase t_{GetParam()};
    YesPrompter prompter_;
    FixedClock clock_{LocalDateTime{2026, 12, 13, 9, 0, 0}};
    const Operator clerk_{kClerk, RightsSet::all()};
};
FOTODESK_ON_BOTH_ENGINES(ShiftCloseTest);

// Write-offs paid from the deposit, and the deposit given back for an order of a closed shift
// that is deleted, are shown and stored with the close, and leave the expected cash alone.
TEST_P(ShiftCloseTest, DepositLinesAreShownStoredAndLeaveTheDrawerAlone) {
    clock_.set({2026, 12, 13, 8, 0, 0});
    DepositLedger(db()).book(kCustomer, clock_.now(), DepositLedger::kTopUp, "+200", kClerk, "");
    Order(db(), "A", "2026-12-13 08:30:00", "45.00", "45", "预存款结算", "45.00");
    DepositLedger(db()).book(kCustomer, {2026, 12, 13, 8, 30, 0},
                             DepositLedger::OrderPaymentKind("A"), "-45.00", kClerk, "");
    Order(db(), "B", "2026-12-13 08:40:00", "80.00", "0", "欠款待销", "0.00");
    clock_.set({2026, 12, 13, 9, 0, 0});
    const ShiftCloseRecord first = closeShift();
    EXPECT_EQ(first.figures.depositPayments.text(), "45.00");
    EXPECT_EQ(first.figures.creditGiven.text(), "80.00");
    EXPECT_EQ(first.figures.expectedCash().text(), "200.00");

    clock_.set({2026, 12, 13, 10, 0, 0});
    {
        DebtWriteOff debts(db(), prompter_, clock_, kCustomer);
        debts.open();
        ASSERT_TRUE(debts.writeOff("30", DebtWriteOff::Payment::Deposit, kClerk, ""));
    }
    clock_.set({2026, 12, 13, 10, 10, 0});
    {
        DebtWriteOff debts(db(), prompter_, clock_, kCustomer);
        debts.open();
        ASSERT_TRUE(debts.writeOff("20", DebtWriteOff::Payment::Cash, kClerk, ""));
    }
    clock_.set({2026, 12, 13, 10, 20, 0});
    {
        OrderHistory history(db(), prompter_, RightsSet::all(), clock_);
        HistoryFilter filter;
        filter.dateRange = false;
        filter.orderNumber = "A";
        history.query(filter);
        ASSERT_EQ(history.orders().size(), 1u);
        history.select(0);
        ASSERT_TRUE(history.deleteSelected());
    }
    clock_.set({2026, 12, 13, 11, 0, 0});
    const ShiftFigures f = currentShift();
    EXPECT_EQ(f.debtsPaidDeposit.text(), "30.00");
    EXPECT_EQ(f.debtsPaidCash.text(), "20.00");
    EXPECT_EQ(f.deletedOrdersDeposit.text(), "45.00");
    EXPECT_EQ(f.deletedOrdersCash.text(), "0.00");
    // Only the cash write-off reaches the drawer.
    EXPECT_EQ(f.expectedCash().text(), "220.00");
    const auto shown = ClosingSlip::FigureLines(f);
    EXPECT_EQ(LineValue(shown, "预存款收欠款："), "30.00");
    EXPECT_EQ(LineValue(shown, "删单退预存款："), "45.00");

    const ShiftCloseRecord second = closeShift();
    const Rows stored = db().query("select yckhx, sctyck, ydxj from jbjz order by bh");
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].text("yckhx"), "0.00");
    EXPECT_EQ(stored[1].text("yckhx"), "30.00");
    EXPECT_EQ(stored[1].text("sctyck"), "45.00");
    EXPECT_EQ(stored[1].text("ydxj"), "220.00");
    // The slip of the stored close, read back as a later reprint reads it.
    const auto closes = ShiftClose::Closes(db(), kClerk, 1);
    ASSERT_EQ(closes.size(), 1u);
    EXPECT_EQ(closes[0].bh, second.bh);
    const auto slip = ClosingSlip::Lines(closes[0]);
    EXPECT_EQ(LineValue(slip, "预存款收欠款："), "30.00");
    EXPECT_EQ(LineValue(slip, "删单退预存款："), "45.00");
    EXPECT_EQ(LineValue(slip, "现金收欠款："), "20.00");
    EXPECT_EQ(LineValue(slip, "应有现金："), "220.00");
}

// Every figure of a shift has its line on the window and the slip, with its value; the lines
// that are not cash leave the expected cash as it is.
struct FigureCase {
    const char* label;
    Money ShiftFigures::*figure;
    int drawerSign;  // +1 cash in, -1 cash out, 0 not cash
};

const FigureCase kFigureCases[] = {
    {"销售金额：", &ShiftFigures::sales, 0},
    {"折后金额：", &ShiftFigures::salesAfterDiscount, 0},
    {"订单现金：", &ShiftFigures::cashForOrders, +1},
    {"预存款支付：", &ShiftFigures::depositPayments, 0},
    {"新增欠款：", &ShiftFigures::creditGiven, 0},
    {"现金收欠款：", &ShiftFigures::debtsPaidCash, +1},
    {"预存款收欠款：", &ShiftFigures::debtsPaidDeposit, 0},
    {"现金充值：", &ShiftFigures::topUpsCash, +1},
    {"现金退款：", &ShiftFigures::refundsCash, -1},
    {"删单退现：", &ShiftFigures::deletedOrdersCash, -1},
    {"删单退预存款：", &ShiftFigures::deletedOrdersDeposit, 0},
    {"上班留存：", &ShiftFigures::openingFloat, +1},
};

TEST(ClosingSlipTest, EveryFigureHasItsLineAndOnlyCashReachesTheDrawer) {
    ShiftFigures base;
    base.openingFloat = Money::FromCents(10000);
    for (const FigureCase& c : kFigureCases) {
        SCOPED_TRACE(c.label);
        ShiftFigures f = base;
        f.*c.figure += Money::FromCents(1234);
        const auto lines = ClosingSlip::FigureLines(f);
        EXPECT_EQ(LineValue(lines, c.label), (base.*c.figure + Money::FromCents(1234)).text());
        EXPECT_EQ(f.expectedCash() - base.expectedCash(), Money::FromCents(1234) * c.drawerSign);
        ShiftCloseRecord record;
        record.figures = f;
        EXPECT_EQ(LineValue(ClosingSlip::Lines(record), c.label), LineValue(lines, c.label));
    }
    // One line per figure, the counts and the expected cash besides.
    const auto lines = ClosingSlip::FigureLines(base);
    const auto labelled = std::count_if(
        lines.begin(), lines.end(), [](const ClosingSlip::Line& l) { return !l.first.empty(); });
    EXPECT_EQ(size_t(labelled), std::size(kFigureCases) + 3);
    EXPECT_EQ(LineValue(lines, "订单数："), "0");
    EXPECT_EQ(LineValue(lines, "应有现金："), "100.00");
}

}  // namespace
}  // namespace fotodesk
