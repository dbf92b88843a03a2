#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "EngineTest.h"
#include "TestDatabase.h"
#include "audit/AuditLog.h"
#include "common/Clock.h"
#include "common/Money.h"
#include "common/Prompter.h"
#include "customer/DebtWriteOff.h"
#include "customer/DepositLedger.h"
#include "customer/PrepaidDeposits.h"
#include "history/OrderHistory.h"
#include "schema/AccountabilitySchema.h"
#include "schema/SchemaUpgrade.h"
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

// A top-up booked after a close, from a customer's paper dated before it, is money in the
// drawer now: it counts in the shift it is booked in, and its audit row is where the log
// viewer looks today. The paper's date is kept beside the booking for the window and receipt.
TEST_P(ShiftCloseTest, ABackDatedTopUpCountsInTheShiftItIsBookedIn) {
    PrepaidDeposits deposits(db(), prompter_, clock_, kCustomer);
    deposits.load();
    ASSERT_EQ(deposits.book(PrepaidDeposits::TopUp, "100", kClerk, ""), 0);
    clock_.set({2026, 12, 13, 12, 0, 0});
    const ShiftCloseRecord first = closeShift();
    EXPECT_EQ(first.figures.topUpsCash.text(), "100.00");
    EXPECT_EQ(first.counted.text(), "100.00");

    clock_.set({2026, 12, 13, 14, 0, 0});
    const LocalDateTime paper{2026, 12, 12, 17, 30, 0};  // the day before, before the close
    ASSERT_EQ(deposits.book(PrepaidDeposits::TopUp, "50", kClerk, "补录", paper), 1);
    const DepositMovement stored = DepositLedger(db()).history(kCustomer).back();
    EXPECT_EQ(stored.sj, "2026-12-13 14:00:00");
    EXPECT_EQ(stored.customerDate, "2026-12-12 17:30:00");
    EXPECT_EQ(stored.ye, "150.00");

    const ShiftFigures next = currentShift();
    EXPECT_EQ(next.topUpsCash.text(), "50.00");
    EXPECT_EQ(next.openingFloat.text(), "100.00");
    EXPECT_EQ(next.expectedCash().text(), "150.00");
    // The closed shift keeps what it counted.
    const auto closes = ShiftClose::Closes(db(), kClerk, 10);
    ASSERT_EQ(closes.size(), 1u);
    EXPECT_EQ(closes[0].figures.topUpsCash.text(), "100.00");

    // The audit log viewer's default range, today, finds the row at the time of booking.
    AuditFilter today;
    today.from = today.to = clock_.now();
    today.action = AuditLog::kDepositMovement;
    const auto entries = AuditLog::Find(db(), today);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].time.substr(0, 19), "2026-12-13 14:00:00");
    EXPECT_NE(entries[1].after.find("金额=+50"), std::string::npos) << entries[1].after;
    EXPECT_NE(entries[1].after.find("客户日期=2026-12-12 17:30:00"), std::string::npos)
        << entries[1].after;
    EXPECT_EQ(entries[0].after.find("客户日期"), std::string::npos) << entries[0].after;

    // The window's list and the receipt show both; a movement without a paper date shows none.
    PrepaidDeposits reopened(db(), prompter_, clock_, kCustomer);
    reopened.load();
    ASSERT_EQ(reopened.rows().size(), 2u);
    EXPECT_EQ(reopened.rows()[0].movement.customerDate, "");
    const auto receipt = reopened.receipt(1);
    ASSERT_TRUE(receipt);
    EXPECT_EQ(receipt->time, "2026/12/13 14:00:00");
    EXPECT_EQ(receipt->customerDate, "2026/12/12 17:30:00");
    const auto lines = DepositReceipt::lines(*receipt);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "客户日期：2026/12/12 17:30:00"), lines.end());
    EXPECT_EQ(DepositReceipt::lines(*reopened.receipt(0)).size(), 8u);
}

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

// Tables of an older version: the ledger and the shift closes gain their new columns at the
// upgrade, and the rows stored before read as they did (no customer's date, no deposit lines).
TEST_P(ShiftCloseTest, OlderTablesGainTheNewColumnsAndTheirRowsStayReadable) {
    // A database of an older version carries no stamp of the upgrade's steps.
    db().execute("delete from schema_version");
    db().execute("drop table yck");
    db().execute("drop table jbjz");
    db().execute(SchemaUpgrade::kCreateDeposits);
    std::string oldCloses = accountability::kCreateShiftCloses;
    oldCloses.replace(oldCloses.find(",yckhx"),
                      std::string(",yckhx varchar(30),sctyck varchar(30)").size(), "");
    db().execute(oldCloses);
    db().insert("yck", {{"kh", std::string(kCustomer)},
                        {"sj", std::string("2026-12-01 10:00:00")},
                        {"lx", std::string("充值")},
                        {"je", std::string("+80")},
                        {"ye", std::string("80.00")}});
    db().insert("jbjz", {{"czy", std::string(kClerk)},
                         {"ks", std::string("2026-12-01")},
                         {"js", std::string("2026-12-01 18:00:00")},
                         {"xjcz", std::string("80.00")},
                         {"kcxj", std::string("0.00")},
                         {"sdxj", std::string("80.00")},
                         {"ce", std::string("0.00")}});
    // Readable before the upgrade too.
    ASSERT_EQ(DepositLedger(db()).history(kCustomer).size(), 1u);
    EXPECT_EQ(DepositLedger(db()).history(kCustomer)[0].customerDate, "");

    testing::ScriptedPrompter quiet;
    EXPECT_TRUE(SchemaUpgrade::run(db(), quiet, testing::kTestAdminPassword));
    EXPECT_TRUE(quiet.finished()) << quiet.report();
    for (const auto& [table, column] : {std::pair{"yck", "khrq"}, std::pair{"jbjz", "yckhx"},
                                        std::pair{"jbjz", "sctyck"}, std::pair{"yck", "czy"}}) {
        const auto columns = db().columnNames(table);
        EXPECT_NE(std::find(columns.begin(), columns.end(), column), columns.end())
            << table << "." << column;
    }
    const auto old = DepositLedger(db()).history(kCustomer);
    ASSERT_EQ(old.size(), 1u);
    EXPECT_EQ(old[0].customerDate, "");
    EXPECT_EQ(old[0].ye, "80.00");
    const auto closes = ShiftClose::Closes(db(), kClerk, 1);
    ASSERT_EQ(closes.size(), 1u);
    EXPECT_TRUE(closes[0].figures.debtsPaidDeposit.isZero());
    EXPECT_EQ(closes[0].figures.expectedCash().text(), "80.00");

    // New bookings carry the customer's date after the old row.
    clock_.set({2026, 12, 13, 9, 0, 0});
    PrepaidDeposits deposits(db(), prompter_, clock_, kCustomer);
    deposits.load();
    ASSERT_EQ(deposits.book(PrepaidDeposits::Refund, "30", kClerk, "", LocalDateTime{2026, 12, 2}),
              1);
    const Rows rows = db().query("select sj, khrq, ye from yck order by bh");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_FALSE(rows[0].get("khrq").has_value());
    EXPECT_EQ(rows[1].text("sj"), "2026-12-13 09:00:00");
    EXPECT_EQ(rows[1].text("khrq"), "2026-12-02 00:00:00");
    EXPECT_EQ(rows[1].text("ye"), "50.00");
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
