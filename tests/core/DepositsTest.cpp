/*
 * Tests the prepaid deposit ledger, the debt write-off and the deposit receipt, each TEST_P on a
 * TestDatabase for every engine the fixture runs on. PrepaidDeposits books top-ups and refunds
 * into the yck table through DepositLedger, and DebtWriteOff pays unpaid lsdj orders and records
 * each write-off in hxjl. Both talk through a ScriptedPrompter, which must be told each expected
 * message, in order, before the call that shows it. A FixedClock gives every stored row the same
 * time, and CheckLedgerAddsUp is the invariant many tests end on. The receipt tests draw onto a
 * RecordingCanvas and read back its text record.
 */
#include <gtest/gtest.h>

#include "RecordingCanvas.h"
#include "print/FontSpec.h"

#include <map>
#include <random>

#include "EngineTest.h"
#include "ScriptedPrompter.h"
#include "TempFolder.h"
#include "TestDatabase.h"
#include "common/AmountInput.h"
#include "common/Clock.h"
#include "common/DataFolder.h"
#include "common/NumberText.h"
#include "common/ProfileFile.h"
#include "customer/CustomerRecords.h"
#include "customer/DebtWriteOff.h"
#include "customer/DepositLedger.h"
#include "customer/DepositReceipt.h"
#include "customer/PrepaidDeposits.h"
#include "history/OrderHistory.h"
#include "order/OrderDesk.h"

using namespace fotodesk;
using fotodesk::testing::CreateTestTrigger;
using fotodesk::testing::DropTestTrigger;
using fotodesk::testing::EngineTest;
using fotodesk::testing::ScriptedPrompter;
using fotodesk::testing::TestDatabase;

namespace {

// Fixed moment for the FixedClock: every booking and write-off stores it, as dash-separated text
// in the tables and with slashes on the receipt.
const LocalDateTime kAt{2024, 3, 5, 9, 7, 1};
// A customer name with an apostrophe and an emoji, so every query built for it has to carry
// quoting and multi-byte text intact.
const std::string kCustomer = "O'Neil😀";

// Built from the same caption and amount kind that the top-up uses, so the expectation follows any
// change of the message wording.
const std::string kTopUpRefused = AmountRefusedMessage(
    PrepaidDeposits::amountCaption(PrepaidDeposits::TopUp), AmountKind::PositiveMoney);
const std::string kWriteOffRefused =
    AmountRefusedMessage(DebtWriteOff::kAmountCaption, AmountKind::PositiveMoney);

// The confirmation question shown before each write-off carries the amount exactly as typed, so
// "60" stays "60" and does not become "60.00".
std::string WriteOffQuestion(const std::string& amount) {
    return FillPlaceholder(DebtWriteOff::kConfirmFormat, "%s", amount);
}

// Every movement's balance is the one before plus its amount, and the customer's balance is
// the last of them: the ledger adds up. Returns that balance.
Money CheckLedgerAddsUp(Database& db, const std::string& customer) {
    // Starts at zero. After +100 and then -30.5 the running balance reads 69.50, and that must be
    // the second movement's stored ye.
    Money balance;
    for (const auto& movement : DepositLedger(db).history(customer)) {
        balance += Money::Read(movement.je);
        // The failure names the movement by its number and type, so the broken row can be found.
        EXPECT_EQ(movement.ye, balance.text()) << movement.bh << " " << movement.lx;
    }
    // The customer's stored balance must equal the final running sum, not merely some row's ye.
    EXPECT_EQ(DepositLedger(db).balance(customer), balance);
    return balance;
}

// One database per engine parameter, a prompter scripted per test and a clock fixed at kAt; the
// members are built in this order.
class DepositsTest : public EngineTest {
protected:
    // Inserts an order of kCustomer into lsdj. The order owes je − yh − xs: je 60, yh 10 and xs 0
    // show as owed -50.00, and an order whose xs equals its je owes nothing and is not listed as a
    // debt.
    void addOrder(const std::string& dh, const std::string& sj, const char* je, const char* yh,
                  const char* xs) {
        t.db().insert("lsdj", {{"dh", dh},
                               {"khmc", kCustomer},
                               {"sj", sj},
                               {"je", std::string(je)},
                               {"yh", std::string(yh)},
                               {"xs", std::string(xs)}});
    }
    // Reads back one order's stored xs. A write-off raises it by what it paid, and an order left
    // alone keeps the text it was inserted with, such as "0".
    std::string xs(const std::string& dh) {
        return t.db().query("select xs from lsdj where dh=?", {dh}).front().text("xs");
    }
    TestDatabase t{GetParam()};
    ScriptedPrompter prompter;
    FixedClock clock{kAt};
};
// Runs every TEST_P of the fixture once for each engine parameter that the macro supplies, which
// GetParam() hands to the TestDatabase.
FOTODESK_ON_BOTH_ENGINES(DepositsTest);

TEST_P(DepositsTest, TopUpRefundAndRefusedAmounts) {
    PrepaidDeposits deposits(t.db(), prompter, clock, kCustomer);
    deposits.load();
    // With no movement yet the window shows "0", not "0.00".
    EXPECT_EQ(deposits.balanceText(), "0");
    // The saved message must be scripted before each successful book, or the prompter counts it as
    // unexpected.
    prompter.expectTell("", PrepaidDeposits::kSavedMessage);
    // book returns the index of the new row: 0 for the first and 1 for the second.
    EXPECT_EQ(deposits.book(PrepaidDeposits::TopUp, "100", "店员", "备注'"), 0);
    prompter.expectTell("", PrepaidDeposits::kSavedMessage);
    EXPECT_EQ(deposits.book(PrepaidDeposits::Refund, "30.5", "店员", ""), 1);
    prompter.expectTell("", PrepaidDeposits::kSavedMessage);
    // Spaces and a leading plus are accepted and the amount is stored as "+50.00", so 100 − 30.5 +
    // 50 gives 119.50.
    deposits.book(PrepaidDeposits::TopUp, " +50.00 ", "店员", "");
    EXPECT_EQ(deposits.balanceText(), "119.50");

    // An empty amount is refused without any message, so nothing is scripted for it.
    EXPECT_EQ(deposits.book(PrepaidDeposits::TopUp, "", "店员", ""), -1);
    // Letters, trailing junk, an exponent beyond double range, zero, negative zero, a negative and
    // infinity each get the same refusal and -1.
    for (const char* bad : {"abc", "1e400", "-0", "-5", "12abc", "0", "inf"}) {
        prompter.expectTell("提示", kTopUpRefused);
        EXPECT_EQ(deposits.book(PrepaidDeposits::TopUp, bad, "店员", ""), -1) << bad;
    }
    // finished() holds only when every scripted message has been shown.
    EXPECT_TRUE(prompter.finished()) << prompter.report();

    auto stored = DepositLedger(t.db()).history(kCustomer);
    ASSERT_EQ(stored.size(), 3u);
    // Amounts keep their typed text with the movement's sign: a top-up of 100 is "+100" and a
    // refund of 30.5 is "-30.5", while ye carries two decimals.
    EXPECT_EQ(stored[0].je, "+100");
    EXPECT_EQ(stored[0].ye, "100.00");
    EXPECT_EQ(stored[0].lx, "充值");
    // The apostrophe in the remark survives storage.
    EXPECT_EQ(stored[0].bz, "备注'");
    EXPECT_EQ(stored[1].je, "-30.5");
    EXPECT_EQ(stored[1].ye, "69.50");
    EXPECT_EQ(stored[2].je, "+50.00");
    EXPECT_EQ(stored[0].sj, "2024-03-05 09:07:01");

    // A second window on the same customer rebuilds its rows and balance from the table alone.
    PrepaidDeposits reopened(t.db(), prompter, clock, kCustomer);
    reopened.load();
    EXPECT_EQ(reopened.rows().size(), 3u);
    EXPECT_EQ(reopened.balanceText(), "119.50");
    // Receipt for the row at index 1, the refund. Its time uses slashes, unlike the stored text.
    auto receipt = reopened.receipt(1);
    ASSERT_TRUE(receipt);
    EXPECT_EQ(receipt->time, "2024/03/05 09:07:01");
    EXPECT_EQ(receipt->amount, "-30.5");
    // A negative row index tells the no-row message and returns an empty receipt.
    prompter.expectTell("提示", DepositReceipt::kNoRowMessage);
    EXPECT_FALSE(reopened.receipt(-1));
    EXPECT_TRUE(prompter.finished()) << prompter.report();
}

TEST_P(DepositsTest, BalanceIsTheMovementWithTheHighestNumber) {
    // Rows stored out of number order: the latest is the highest bh, not the last inserted.
    t.db().insert(
        "yck",
        {{"bh", 7LL}, {"kh", kCustomer}, {"je", std::string("+70")}, {"ye", std::string("70.00")}});
    t.db().insert(
        "yck",
        {{"bh", 3LL}, {"kh", kCustomer}, {"je", std::string("+30")}, {"ye", std::string("30.00")}});
    DepositLedger ledger(t.db());
    // The balance comes from bh 7, the highest number, even though bh 3 was inserted after it.
    EXPECT_EQ(ledger.balanceText(kCustomer), "70.00");
    // History is ordered by bh ascending, so bh 3 comes first.
    EXPECT_EQ(ledger.history(kCustomer).front().bh, 3);
    // A new movement adds to that balance: 70.00 + 5 = 75.00.
    EXPECT_EQ(ledger.book(kCustomer, kAt, "充值", "+5", "x", "").ye, "75.00");
    // A customer with no movement gives empty text here, where PrepaidDeposits shows "0".
    EXPECT_EQ(ledger.balanceText("nobody"), "");

    // A ledger table that is gone comes back at the next start's upgrade.
    t.db().execute("drop table yck");
    // The schema upgrade recreates yck and needs the test admin password to run.
    EXPECT_TRUE(SchemaUpgrade::run(t.db(), prompter, fotodesk::testing::kTestAdminPassword));
    PrepaidDeposits deposits(t.db(), prompter, clock, kCustomer);
    deposits.load();
    EXPECT_TRUE(t.db().hasTable("yck"));
    // The recreated table is empty, so the window loads no rows.
    EXPECT_TRUE(deposits.rows().empty());
}

TEST_P(DepositsTest, WriteOffPaysTickedOrdersOldestFirst) {
    // Inserted newest first; the write-off pays by time, then order number.
    addOrder("C", "2024-01-03 10:00:00", "20", "", "0");
    addOrder("B", "2024-01-02 10:00:00", "60", "10", "0");
    addOrder("A", "2024-01-01 10:00:00", "30", "", "0");
    // P is fully paid because xs equals je, so only A, B and C are debts.
    addOrder("P", "2024-01-01 09:00:00", "30", "", "30");
    DebtWriteOff debts(t.db(), prompter, clock, kCustomer);
    debts.open();
    // Three debts in time order: A, then B, then C.
    ASSERT_EQ(debts.debts().size(), 3u);
    EXPECT_EQ(debts.debts()[0].order, "A");
    // B owes 60 − 10 − 0 = 50, shown as a negative amount.
    EXPECT_EQ(debts.debts()[1].owed, "-50.00");
    // The total of the ticked debts: −(30 + 50 + 20).
    EXPECT_EQ(debts.totalText(), "-100.00");

    // The confirmation is asked first, and answering true lets the write-off go ahead.
    prompter.expectAsk("确认", "核销操作不能恢复，请谨慎。\n核销金额：60\n是否核销？", true);
    prompter.expectTell("", DebtWriteOff::kDoneMessage);
    // 60 pays A's 30 in full, puts the remaining 30 on B and leaves C untouched.
    EXPECT_TRUE(debts.writeOff("60", DebtWriteOff::Payment::Cash, "店员", "r'"));
    EXPECT_EQ(xs("A"), "30.00");
    EXPECT_EQ(xs("B"), "30.00");
    // C's xs is still the text it was inserted with.
    EXPECT_EQ(xs("C"), "0");
    // A stays in the grid with owed "0" instead of being removed, and B now owes 20.
    EXPECT_EQ(debts.debts()[0].owed, "0");
    EXPECT_EQ(debts.debts()[1].owed, "-20.00");
    EXPECT_EQ(debts.totalText(), "-40.00");
    ASSERT_EQ(debts.history().size(), 1u);
    // The history row keeps the ticked debt as it was before the write-off, and the amount as
    // typed.
    EXPECT_EQ(debts.history()[0].debt, "100.00");
    EXPECT_EQ(debts.history()[0].amount, "60");
    auto record = t.db().query("select * from hxjl");
    ASSERT_EQ(record.size(), 1u);
    EXPECT_EQ(record.front().text("kh"), kCustomer);
    EXPECT_EQ(record.front().text("sje"), "60");
    // A cash write-off books nothing in the deposit ledger.
    EXPECT_TRUE(DepositLedger(t.db()).history(kCustomer).empty());
    EXPECT_TRUE(prompter.finished()) << prompter.report();
}

TEST_P(DepositsTest, UntickedOrdersAreSkippedAndExactAmountsStop) {
    addOrder("A", "2024-01-01 10:00:00", "30", "", "0");
    addOrder("B", "2024-01-02 10:00:00", "50", "", "0");
    addOrder("C", "2024-01-03 10:00:00", "20", "", "0");
    DebtWriteOff debts(t.db(), prompter, clock, kCustomer);
    debts.open();
    // Unticks B, since rows start ticked, which leaves 30 + 20 ticked.
    debts.toggleTick(1);
    EXPECT_EQ(debts.totalText(), "-50.00");
    prompter.expectAsk("确认", "核销操作不能恢复，请谨慎。\n核销金额：30\n是否核销？", true);
    prompter.expectTell("", DebtWriteOff::kDoneMessage);
    // 30 pays A exactly and stops. B is skipped as unticked, and C gets nothing because nothing is
    // left.
    debts.writeOff("30", DebtWriteOff::Payment::Cash, "店员", "");
    EXPECT_EQ(xs("A"), "30.00");
    EXPECT_EQ(xs("B"), "0");
    EXPECT_EQ(xs("C"), "0");
    // Only C's 20 remains ticked.
    EXPECT_EQ(debts.totalText(), "-20.00");
    EXPECT_TRUE(prompter.finished()) << prompter.report();
}

TEST_P(DepositsTest, DepositPaymentChecksTheBalanceAndRefusedInputChangesNothing) {
    addOrder("A", "2024-01-01 10:00:00", "100", "", "0");
    DepositLedger ledger(t.db());
    // A balance of 80 against a ticked debt of 100.
    ledger.book(kCustomer, kAt, "充值", "+80", "x", "");
    DebtWriteOff debts(t.db(), prompter, clock, kCustomer);
    debts.open();
    EXPECT_EQ(debts.balanceText(), "80.00");

    // An empty amount fails silently, as it does for top-ups.
    EXPECT_FALSE(debts.writeOff("", DebtWriteOff::Payment::Cash, "x", ""));
    for (const char* bad : {"abc", "1e400", "-0", "-10"}) {
        prompter.expectTell("提示", kWriteOffRefused);
        EXPECT_FALSE(debts.writeOff(bad, DebtWriteOff::Payment::Cash, "x", "")) << bad;
    }
    // Paying from the deposit is refused after the confirmation when the 80 balance is below the
    // 100 of ticked debts, even though 50 alone would fit.
    prompter.expectAsk("确认", "核销操作不能恢复，请谨慎。\n核销金额：50\n是否核销？", true);
    prompter.expectTell("提示", DebtWriteOff::kDepositTooSmallMessage);
    EXPECT_FALSE(debts.writeOff("50", DebtWriteOff::Payment::Deposit, "x", ""));
    // Declining the confirmation returns false with no message and no write.
    prompter.expectAsk("确认", "核销操作不能恢复，请谨慎。\n核销金额：50\n是否核销？", false);
    EXPECT_FALSE(debts.writeOff("50", DebtWriteOff::Payment::Cash, "x", ""));
    EXPECT_EQ(xs("A"), "0");
    // Neither refused attempt left a write-off record.
    EXPECT_EQ(t.db().query("select * from hxjl").size(), 0u);

    // The balance is now 120, enough for the 100 ticked.
    ledger.book(kCustomer, kAt, "充值", "+40", "x", "");
    prompter.expectAsk("确认", "核销操作不能恢复，请谨慎。\n核销金额：150\n是否核销？", true);
    // Paying more than the ticked debts is refused, and the message names their total.
    prompter.expectTell("提示", FillPlaceholder(DebtWriteOff::kOverpayMessage, "%s", "100.00"));
    EXPECT_FALSE(debts.writeOff("150", DebtWriteOff::Payment::Deposit, "x", ""));
    prompter.expectAsk("确认", "核销操作不能恢复，请谨慎。\n核销金额：100\n是否核销？", true);
    prompter.expectTell("", DebtWriteOff::kDoneMessage);
    // Paid from the deposit: the ledger gets a -100 movement of type 欠款核销, and the balance drops
    // from 120 to 20.
    EXPECT_TRUE(debts.writeOff("100", DebtWriteOff::Payment::Deposit, "x", ""));
    auto last = ledger.history(kCustomer).back();
    EXPECT_EQ(last.je, "-100");
    EXPECT_EQ(last.ye, "20.00");
    EXPECT_EQ(last.lx, "欠款核销");
    EXPECT_EQ(debts.balanceText(), "20.00");
    EXPECT_EQ(xs("A"), "100.00");

    // With nothing ticked, the write-off stops before asking for confirmation.
    debts.tickAll(false);
    prompter.expectTell("提示", DebtWriteOff::kNothingTickedMessage);
    EXPECT_FALSE(debts.writeOff("5", DebtWriteOff::Payment::Cash, "x", ""));
    EXPECT_TRUE(prompter.finished()) << prompter.report();
}

// A write-off table the window has to create itself takes the record of the first write-off,
// with who made it and how it was paid.
TEST_P(DepositsTest, AWriteOffTableTheUpgradeCreatesTakesTheFirstRecord) {
    // Drops hxjl and lets the schema upgrade recreate it before the window opens.
    t.db().execute("drop table hxjl");
    EXPECT_TRUE(SchemaUpgrade::run(t.db(), prompter, fotodesk::testing::kTestAdminPassword));
    addOrder("A", "2024-01-01 10:00:00", "30", "", "0");
    DebtWriteOff debts(t.db(), prompter, clock, kCustomer);
    debts.open();
    EXPECT_TRUE(t.db().hasTable("hxjl"));
    prompter.expectAsk("确认", WriteOffQuestion("30"), true);
    prompter.expectTell("", DebtWriteOff::kDoneMessage);
    EXPECT_TRUE(debts.writeOff("30", DebtWriteOff::Payment::Cash, "x", ""));
    const Rows stored = t.db().query("select sj, sje, fs from hxjl");
    ASSERT_EQ(stored.size(), 1u);
    // The record takes the clock's time and the cash label in fs.
    EXPECT_EQ(stored[0].text("sj"), "2024-03-05 09:07:01");
    EXPECT_EQ(stored[0].text("fs"), "现金结算");
    EXPECT_EQ(xs("A"), "30.00");
    EXPECT_TRUE(prompter.finished()) << prompter.report();
}

// Each of the three writes of a write-off failing in turn leaves all three undone.
TEST_P(DepositsTest, WriteOffIsOneUnitOfWork) {
    // Each trigger blocks one write: the deposit movement, the update of B, or the write-off
    // record. B is the second order paid, so A's update has already run when B's is blocked. All
    // three share the name t, so each can be dropped before the next.
    const char* triggers[] = {
        "CREATE TRIGGER t BEFORE INSERT ON yck BEGIN SELECT RAISE(ABORT, 'blocked'); END;",
        "CREATE TRIGGER t BEFORE UPDATE ON lsdj WHEN old.dh='B' "
        "BEGIN SELECT RAISE(ABORT, 'blocked'); END;",
        "CREATE TRIGGER t BEFORE INSERT ON hxjl BEGIN SELECT RAISE(ABORT, 'blocked'); END;",
    };
    addOrder("A", "2024-01-01 10:00:00", "30", "", "0");
    addOrder("B", "2024-01-02 10:00:00", "50", "", "0");
    // Enough deposit for the 80 owed by A and B, so the write-off gets as far as writing.
    DepositLedger(t.db()).book(kCustomer, kAt, "充值", "+200", "x", "");
    for (const char* trigger : triggers) {
        CreateTestTrigger(t.db(), trigger);
        // A fresh window on each turn, so no state from a blocked attempt carries over.
        DebtWriteOff debts(t.db(), prompter, clock, kCustomer);
        debts.open();
        prompter.expectAsk("确认", "核销操作不能恢复，请谨慎。\n核销金额：80\n是否核销？", true);
        EXPECT_FALSE(debts.writeOff("80", DebtWriteOff::Payment::Deposit, "x", ""));
        // The database's abort text reaches the operator as the last shown message.
        EXPECT_NE(prompter.shown().back().find("blocked"), std::string::npos) << trigger;
        // A's update, made before B's was blocked, is undone as well.
        EXPECT_EQ(xs("A"), "0") << trigger;
        EXPECT_EQ(xs("B"), "0");
        // Only the original +200 movement is left.
        EXPECT_EQ(DepositLedger(t.db()).history(kCustomer).size(), 1u);
        EXPECT_EQ(t.db().query("select * from hxjl").size(), 0u);
        // The window's grid is restored too: A still owes 30.
        EXPECT_EQ(debts.debts()[0].owed, "-30.00");
        EXPECT_EQ(debts.balanceText(), "200.00");
        // Dropped so the next trigger can take the same name.
        DropTestTrigger(t.db(), "t");
    }
}

// Over random sequences of top-ups, refunds and write-offs paid from the deposit or in cash,
// every balance is the previous one plus the signed amount, and a write-off of A over ticked
// debts D lowers the ticked debts by min(A, D).
TEST_P(DepositsTest, LedgerAndDebtInvariantsOverGeneratedSequences) {
    // A fixed seed, so every run draws the same sequence.
    std::mt19937 random(20240305);
    // A uniform whole number of cents read as money: a draw of 12345 gives 123.45.
    auto cents = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random) / 100.0;
    };
    for (int order = 0; order < 40; ++order) {
        char sj[32];
        // Day 1 to 28 and hour 10 to 19, so the orders spread over different times.
        std::snprintf(sj, sizeof sj, "2024-02-%02d 1%d:00:00", 1 + order % 28, order % 10);
        // je runs from 1.00 to 200.00, and xs is je less a draw of up to 100.00, so each order
        // owes exactly that draw. For example, je 150.00 less 20.00 owes 20.00, and a zero draw
        // owes nothing.
        const double je = cents(100, 20000);
        addOrder("D" + std::to_string(order), sj, FormatMoney(je).c_str(), "",
                 FormatMoney(je - cents(0, 10000)).c_str());
    }
    PrepaidDeposits deposits(t.db(), prompter, clock, kCustomer);
    deposits.load();
    for (int step = 0; step < 60; ++step) {
        // 0 is a top-up, 1 a refund, 2 a write-off in cash and 3 a write-off from the deposit.
        const int kind = std::uniform_int_distribution<int>(0, 3)(random);
        const std::string amount = FormatMoney(cents(1, 30000));
        if (kind < 2) {
            const Money balance = Money::Read(deposits.balanceText());
            // Only a refund above the balance the window shows is refused, and its message names
            // that balance.
            const bool refused = kind == 1 && Money::Read(amount) > balance;
            prompter.expectTell(refused ? "提示" : "",
                                refused ? FillPlaceholder(PrepaidDeposits::kRefundTooLargeMessage,
                                                          "%s", balance.text())
                                        : PrepaidDeposits::kSavedMessage);
            // book returns -1 on refusal and a row index otherwise.
            EXPECT_EQ(deposits.book(kind == 0 ? PrepaidDeposits::TopUp : PrepaidDeposits::Refund,
                                    amount, "x", "") < 0,
                      refused);
            continue;
        }
        DebtWriteOff debts(t.db(), prompter, clock, kCustomer);
        debts.open();
        // Unticks about a third of the rows at random; rows start ticked.
        for (size_t row = 0; row < debts.debts().size(); ++row) {
            if (random() % 3 == 0) {
                debts.toggleTick(row);
            }
        }
        const Money ticked = -Money::Read(debts.totalText());
        // With no ticked debt there is nothing to write off and nothing is scripted.
        if (!(ticked > Money())) {
            continue;
        }
        const bool fromDeposit = kind == 3;
        if (fromDeposit) {
            // The deposit has to cover all ticked debts, so the shortfall is topped up first.
            const Money shortBy = ticked - Money::Read(debts.balanceText());
            if (shortBy > Money()) {
                prompter.expectTell("", PrepaidDeposits::kSavedMessage);
                deposits.book(PrepaidDeposits::TopUp, shortBy.text(), "x", "");
            }
        }
        const auto payment =
            fromDeposit ? DebtWriteOff::Payment::Deposit : DebtWriteOff::Payment::Cash;
        prompter.expectAsk("确认", WriteOffQuestion(amount), true);
        // An amount above the ticked debts is refused after the confirmation and changes no debt.
        if (Money::Read(amount) > ticked) {
            prompter.expectTell(
                "提示", FillPlaceholder(DebtWriteOff::kOverpayMessage, "%s", ticked.text()));
            ASSERT_FALSE(debts.writeOff(amount, payment, "x", ""));
            EXPECT_EQ(debts.totalText(), (-ticked).text());
            continue;
        }
        prompter.expectTell("", DebtWriteOff::kDoneMessage);
        ASSERT_TRUE(debts.writeOff(amount, payment, "x", ""));
        // The ticked debts drop by exactly the amount: the new total plus the old ticked debts
        // equals the amount.
        EXPECT_EQ(Money::Read(debts.totalText()) + ticked, Money::Read(amount));
        // The grid's amounts agree with the orders as stored.
        DebtWriteOff reopened(t.db(), prompter, clock, kCustomer);
        reopened.open();
        std::map<std::string, std::string> stored;
        // Fully paid orders are missing from the reopened list, so their map entries default to
        // empty text.
        for (const auto& row : reopened.debts()) {
            stored[row.order] = row.owed;
        }
        for (const auto& row : debts.debts()) {
            // The grid shows a paid row as "0", which matches that empty entry.
            EXPECT_EQ(row.owed == "0" ? std::string() : row.owed, stored[row.order]) << row.order;
        }
        // A deposit write-off books a movement this window did not make, so the window reloads to
        // see the new balance.
        deposits.load();
    }
    EXPECT_TRUE(prompter.finished()) << prompter.report();
    // After all the steps the ledger still adds up, and no balance went below zero.
    CheckLedgerAddsUp(t.db(), kCustomer);
    for (const auto& movement : DepositLedger(t.db()).history(kCustomer)) {
        EXPECT_FALSE(Money::Read(movement.ye).isNegative()) << movement.bh;
    }
}

// A refund above the balance and a write-off above the ticked debts are refused. Both limits
// are read when the booking runs, so money moved at another workstation after the window was
// filled is taken into account.
TEST_P(DepositsTest, RefundAndWriteOffCannotExceedWhatIsThere) {
    PrepaidDeposits deposits(t.db(), prompter, clock, kCustomer);
    deposits.load();
    prompter.expectTell("", PrepaidDeposits::kSavedMessage);
    ASSERT_EQ(deposits.book(PrepaidDeposits::TopUp, "100", "x", ""), 0);
    // A second connection to the same database, standing for another workstation.
    auto other = t.openAnother();
    // A refund of 80 booked there, which leaves 20 stored.
    DepositLedger(*other).book(kCustomer, kAt, "退还", "-80", "y", "");
    EXPECT_EQ(deposits.balanceText(), "100.00");  // still what this window booked
    prompter.expectTell("提示",
                        FillPlaceholder(PrepaidDeposits::kRefundTooLargeMessage, "%s", "20.00"));
    // The limit is the stored 20.00, not the 100.00 the window shows.
    EXPECT_EQ(deposits.book(PrepaidDeposits::Refund, "20.01", "x", ""), -1);
    prompter.expectTell("", PrepaidDeposits::kSavedMessage);
    EXPECT_EQ(deposits.book(PrepaidDeposits::Refund, "20", "x", ""), 1);
    // After booking, the window shows the stored balance again.
    EXPECT_EQ(deposits.balanceText(), "0.00");
    EXPECT_EQ(CheckLedgerAddsUp(t.db(), kCustomer), Money());

    addOrder("A", "2024-01-01 10:00:00", "30", "", "0");
    // B owes 70.5 − 0.5 = 70, so 100 is owed in all.
    addOrder("B", "2024-01-02 10:00:00", "70.5", "0.5", "0");
    DebtWriteOff debts(t.db(), prompter, clock, kCustomer);
    debts.open();
    EXPECT_EQ(debts.totalText(), "-100.00");
    // The other connection records 60 paid on B, so only 30 + 10 = 40 is still owed.
    other->execute("update lsdj set xs='60' where dh='B'");
    // Both payments get the overpay message, even from a deposit whose balance is 0, so the
    // overpay check comes before the balance check.
    for (auto payment : {DebtWriteOff::Payment::Cash, DebtWriteOff::Payment::Deposit}) {
        prompter.expectAsk("确认", WriteOffQuestion("40.01"), true);
        prompter.expectTell("提示", FillPlaceholder(DebtWriteOff::kOverpayMessage, "%s", "40.00"));
        EXPECT_FALSE(debts.writeOff("40.01", payment, "x", ""));
    }
    EXPECT_EQ(xs("A"), "0");
    EXPECT_TRUE(t.db().query("select * from hxjl").empty());
    prompter.expectAsk("确认", WriteOffQuestion("40"), true);
    prompter.expectTell("", DebtWriteOff::kDoneMessage);
    EXPECT_TRUE(debts.writeOff("40", DebtWriteOff::Payment::Cash, "x", ""));
    EXPECT_EQ(xs("A"), "30.00");
    // B's xs goes from the 60 stored by the other connection to 70, with the 10 it still owed.
    EXPECT_EQ(xs("B"), "70.00");
    EXPECT_EQ(debts.history().back().debt, "40.00");  // the debts as stored, not as first shown
    EXPECT_TRUE(prompter.finished()) << prompter.report();
}

// The life of one deposit: a top-up, an order paid from it at the counter, a rename of the
// customer, the refund of the rest, and the deletion of the order in the history, which
// gives its payment back. At every step the ledger adds up.
TEST_P(DepositsTest, DepositFollowsTheCustomerThroughRenameRefundAndOrderDelete) {
    CustomerRecords records(t.db(), prompter, RightsSet::all());
    // Only the first field is filled, and add returns the new record's index.
    CustomerFields boxes{"张三", "", "", "", "", ""};
    ASSERT_EQ(records.add(boxes), 0);
    PrepaidDeposits before(t.db(), prompter, clock, "张三");
    before.load();
    prompter.expectTell("", PrepaidDeposits::kSavedMessage);
    // Starts the deposit at 100.
    before.book(PrepaidDeposits::TopUp, "100", "x", "");

    OrderDesk desk(t.db(), prompter, clock);
    desk.Start();
    desk.ChangeCustomer("张三");
    // Adds the 10寸 service three times, which brings the order to 30.00.
    for (size_t i = 0; i < desk.catalogue().services().size(); ++i) {
        if (desk.catalogue().services()[i].service == "10寸") {
            for (int n = 0; n < 3; ++n) {
                desk.AddService(i);
            }
        }
    }
    desk.SetPaymentMethod(PaymentMethod::Deposit);
    // Read before saving, so the order can be found in the history later.
    const std::string order = desk.counter().orderNumber;
    // Charged and received are both 30.00 with no change, because the deposit pays the whole
    // order.
    prompter.expectAsk("结算确认", "应收：30.00\n现收：30.00\n找零：0.00\n\n确定现在结算吗？",
                       true);
    ASSERT_TRUE(desk.SaveOrder(RightsSet::all(), nullptr));
    // Saving with deposit payment books -30, so 100 − 30 leaves 70.00.
    EXPECT_EQ(CheckLedgerAddsUp(t.db(), "张三"), Money::FromCents(7000));

    prompter.expectTell("", CustomerRecords::kChangedMessage);
    // Renaming moves the deposit movements to the new name, and none are left under the old one.
    ASSERT_TRUE(records.change(0, {"张三丰", "", "", "", "", ""}));
    EXPECT_TRUE(DepositLedger(t.db()).history("张三").empty());
    EXPECT_EQ(CheckLedgerAddsUp(t.db(), "张三丰"), Money::FromCents(7000));

    PrepaidDeposits after(t.db(), prompter, clock, "张三丰");
    after.load();
    // The top-up and the order payment.
    EXPECT_EQ(after.rows().size(), 2u);
    prompter.expectTell("", PrepaidDeposits::kSavedMessage);
    // Returns 2, the index of the third row.
    EXPECT_EQ(after.book(PrepaidDeposits::Refund, "70", "x", ""), 2);
    prompter.expectTell("提示",
                        FillPlaceholder(PrepaidDeposits::kRefundTooLargeMessage, "%s", "0.00"));
    // With the balance at zero, even one cent is refused.
    EXPECT_EQ(after.book(PrepaidDeposits::Refund, "0.01", "x", ""), -1);
    EXPECT_EQ(after.balanceText(), "0.00");
    EXPECT_EQ(CheckLedgerAddsUp(t.db(), "张三丰"), Money());

    OrderHistory history(t.db(), prompter, RightsSet::all(), clock);
    HistoryFilter filter;
    // No date range, so the order is found by its number alone.
    filter.dateRange = false;
    filter.orderNumber = order;
    history.query(filter);
    ASSERT_EQ(history.orders().size(), 1u);
    // The order now carries the new name.
    EXPECT_EQ(history.orders()[0][HistoryOrder::kCustomer], "张三丰");
    history.select(0);
    prompter.expectAsk("确认", OrderHistory::DeleteQuestion(order), true);
    prompter.expectTell("提示",
                        OrderHistory::DeletedAndReturnedMessage("张三丰", "30.00", "30.00"));
    // Deleting gives the 30.00 back as a new movement named after the order.
    ASSERT_TRUE(history.deleteSelected());
    const DepositMovement returned = DepositLedger(t.db()).history("张三丰").back();
    EXPECT_EQ(returned.lx, "订单[" + order + "]删除退款");
    EXPECT_EQ(returned.je, "+30.00");
    EXPECT_EQ(returned.ye, "30.00");
    EXPECT_EQ(CheckLedgerAddsUp(t.db(), "张三丰"), Money::FromCents(3000));
    EXPECT_TRUE(prompter.finished()) << prompter.report();
}

TEST(DepositReceiptTest, LaysOutTheTitleAndSevenLines) {
    // Seven values: name, time, type, amount, balance, operator and an empty remark.
    DepositReceiptData data{"O'Neil", "2024/03/05 09:07:01", "充值", "+100", "100.00", "店员", ""};
    const int dpi = 300;
    // Heights in dots at this dpi, read from the same font specs the receipt uses.
    const int title = ParseFontSpec(DepositReceipt::kTitleFont, dpi).height;
    const int line = ParseFontSpec(DepositReceipt::kLineFont, dpi).height;
    fotodesk::testing::RecordingCanvas canvas;
    // Drawn from 30,20 with a line gap of 0; draw returns the number of pages.
    EXPECT_EQ(DepositReceipt::draw(canvas, data, {30, 20, 2000, 2000}, 0, dpi), 1);
    std::string record = canvas.record();
    EXPECT_NE(record.find("text 30,20 [" + std::to_string(title)), std::string::npos) << record;
    // The record holds "text x,y [height weight font] text", and the first line sits right under
    // the title at y = 20 + title height.
    EXPECT_NE(record.find("预存款交费/退费收据\ntext 30," + std::to_string(20 + title) + " [" +
                          std::to_string(line) + " 400 宋体] 客户名称：O'Neil"),
              std::string::npos)
        << record;
    EXPECT_NE(record.find("] 备注：\n"), std::string::npos) << "an empty remark prints its label";
    // The record has no page break.
    EXPECT_EQ(record.find("page"), std::string::npos);

    // A page that holds only the title and three lines moves the rest onto the next one.
    fotodesk::testing::RecordingCanvas small;
    // Room for the title and three lines, each taking its height plus a gap of 10, with 10 to
    // spare, which is less than another line.
    const int height = title + 3 * (line + 10) + 10;
    // The top is 10, so a new page starts at y 10.
    EXPECT_EQ(DepositReceipt::draw(small, data, {0, 10, 2000, 10 + height}, 10, dpi), 2);
    std::string smallRecord = small.record();
    size_t page = smallRecord.find("page\n");
    ASSERT_NE(page, std::string::npos);
    // The type line, which is the third, stays on the first page.
    EXPECT_LT(smallRecord.find("类型：充值"), page);
    // The amount line, the fourth, opens the second page at the rectangle's top-left corner.
    EXPECT_NE(
        smallRecord.find("page\ntext 0,10 [" + std::to_string(line) + " 400 宋体] 金额：+100"),
        std::string::npos)
        << smallRecord;
}

// A name or remark longer than the printable width (here 48 mm at 203 dpi, as a printer
// driver that clips the page to its roll gives it) goes on in further lines within that width,
// each line under the one before, and nothing of it is lost.
TEST(DepositReceiptTest, LongLinesWrapWithinThePaper) {
    const std::string name = "王小明数码影像冲印中心(东门店)";
    const std::string remark = "预存五百送五十，赠送部分不退，请于年底前用完 thanks";
    DepositReceiptData data{name, "2024/03/05 09:07:01", "充值", "+500", "550.00", "店员", remark};
    const int dpi = 203;
    // 48 mm at 203 dpi is 48 / 25.4 × 203 ≈ 384 dots wide, starting 8 dots in.
    const DrawRect roll{8, 8, 8 + 384, 4000};
    fotodesk::testing::RecordingCanvas canvas;
    EXPECT_EQ(DepositReceipt::draw(canvas, data, roll, 5, dpi), 1);
    std::string joined;
    int lastY = -1;
    for (const auto& text : canvas.texts()) {
        // Each drawn piece stays within the paper width.
        EXPECT_LE(text.width, roll.right - roll.left) << text.text;
        // y strictly increases, so each piece lies below the one before.
        EXPECT_GT(text.y, lastY) << text.text;
        lastY = text.y;
        joined += text.text;
    }
    // The joined pieces give back the full name with the next label straight after it, so wrapping
    // neither adds nor drops text.
    EXPECT_NE(joined.find("客户名称：" + name + "时间："), std::string::npos) << joined;
    EXPECT_NE(joined.find("备注：" + remark), std::string::npos) << joined;
    // More drawn pieces than receipt lines shows that some line wrapped.
    EXPECT_GT(canvas.texts().size(), DepositReceipt::lines(data).size());
}

TEST(DepositReceiptTest, SettingsComeFromAnExistingFileOnly) {
    fotodesk::testing::TempFolder folder;
    DataFolder data(folder.path());
    // With no file yet, the defaults apply.
    auto defaults = DepositReceiptSettings::load(data);
    EXPECT_EQ(defaults.paperLeft, 20);
    EXPECT_EQ(defaults.lineGap, 5);
    // Loading does not create the file.
    EXPECT_FALSE(std::filesystem::exists(data.printSettings()));

    ProfileFile file(data.printSettings());
    file.writeString("Setting", "PaperLeft", "150");
    // LinebyLine is the key that sets lineGap.
    file.writeString("Setting", "LinebyLine", "0");
    auto read = DepositReceiptSettings::load(data);
    EXPECT_EQ(read.paperLeft, 150);
    EXPECT_EQ(read.lineGap, 0);
    // A key missing from the file keeps its default.
    EXPECT_EQ(read.paperTop, 20);
}

}  // namespace
