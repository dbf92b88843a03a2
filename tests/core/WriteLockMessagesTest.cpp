// A message box that a save or booking shows must not keep the write lock: while the operator
// reads it, another counter books. Each case provokes a refusal or failure that is found inside
// the unit of work and checks, while the message is open, that a second connection can take
// the write lock at once.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "EngineTest.h"
#include "ScriptedPrompter.h"
#include "TestDatabase.h"
#include "common/Clock.h"
#include "customer/CustomerRecords.h"
#include "customer/DebtWriteOff.h"
#include "customer/PrepaidDeposits.h"
#include "data/UnitPrompter.h"
#include "order/OrderDesk.h"
#include "users/RightsSet.h"

namespace fotodesk {
namespace {

// Whether another connection gets the write lock without waiting: the advisory lock a server
// unit takes (key as the engine takes it), or the file's reserved lock.
bool WriteLockIsFree(Database& other) {
    if (other.kind() == Database::Kind::Postgres) {
        const std::string key = "20060, hashtext(current_schema())";
        const bool taken =
            other.query("select pg_try_advisory_lock(" + key + ")").front().at(0) == "t";
        if (taken) {
            other.query("select pg_advisory_unlock(" + key + ")");
        }
        return taken;
    }
    other.query("PRAGMA busy_timeout = 0");
    try {
        other.execute("BEGIN IMMEDIATE");
    } catch (const DbError&) {
        return false;
    }
    other.execute("ROLLBACK");
    return true;
}

// The script of messages, and for each message shown whether the lock was free meanwhile.
class LockProbingPrompter : public testing::ScriptedPrompter {
public:
    explicit LockProbingPrompter(Database& other) : other_(other) {}
    void tell(const std::string& title, const std::string& text) override {
        lockFree.push_back(WriteLockIsFree(other_));
        ScriptedPrompter::tell(title, text);
    }
    bool ask(const std::string& title, const std::string& text) override {
        lockFree.push_back(WriteLockIsFree(other_));
        return ScriptedPrompter::ask(title, text);
    }
    std::vector<bool> lockFree;

private:
    Database& other_;
};

class WriteLockMessagesTest : public testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        t.emplace(GetParam());
        other = t->openAnother();
        prompter.emplace(*other);
        db().insert("custominfo", {{"kh", std::string("张三")}});
    }
    Database& db() { return t->db(); }
    void topUp(const std::string& ye) {
        db().insert("yck", {{"kh", std::string("张三")},
                            {"sj", std::string("2024-01-01 10:00:00")},
                            {"lx", std::string("充值")},
                            {"je", "+" + ye},
                            {"ye", ye},
                            {"jsr", std::string("管理员")}});
    }
    void expectLockFreeAtEveryMessage() {
        EXPECT_TRUE(prompter->finished()) << prompter->report();
        ASSERT_FALSE(prompter->lockFree.empty());
        for (size_t i = 0; i < prompter->lockFree.size(); ++i) {
            EXPECT_TRUE(prompter->lockFree[i]) << "message " << i << ": " << prompter->shown()[i];
        }
    }

    std::optional<testing::TestDatabase> t;
    std::unique_ptr<Database> other;
    std::optional<LockProbingPrompter> prompter;
    FixedClock clock{LocalDateTime{2024, 3, 5, 9, 8, 7}};
};
FOTODESK_ON_BOTH_ENGINES(WriteLockMessagesTest);

// The probe itself: an open unit holds the lock, and once it ends the lock is free.
TEST_P(WriteLockMessagesTest, TheProbeSeesTheLockOfAnOpenUnit) {
    {
        Database::Transaction unit(db());
        EXPECT_FALSE(WriteLockIsFree(*other));
    }
    EXPECT_TRUE(WriteLockIsFree(*other));
}

// A message told inside a unit waits for the end of the outermost unit, in order, whether the
// unit commits or rolls back; outside a unit it shows at once.
TEST_P(WriteLockMessagesTest, MessagesOfAUnitShowWhenItEnds) {
    UnitPrompter messages(db(), *prompter);
    prompter->expectTell("提示", "一").expectTell("提示", "二").expectTell("提示", "三");
    {
        Database::Transaction unit(db());
        {
            Database::Transaction inner(db());
            messages.tell("提示", "一");
            inner.commit();
        }
        messages.tell("提示", "二");
        EXPECT_TRUE(prompter->shown().empty());
    }
    ASSERT_EQ(prompter->shown().size(), 2u);
    {
        Database::Transaction unit(db());
        unit.commit();
    }
    messages.tell("提示", "三");
    EXPECT_EQ(prompter->shown().size(), 3u);
    expectLockFreeAtEveryMessage();
}

TEST_P(WriteLockMessagesTest, ADepositTooSmallForTheOrderIsToldOutsideTheUnit) {
    topUp("4.00");
    OrderDesk desk(db(), *prompter, clock);
    desk.Start();
    desk.ChangeCustomer("张三");
    topUp("0.00");  // another counter took it all meanwhile: the screen still shows 4.00
    desk.AddService(0);
    desk.sheet().setReceived(desk.sheet().cashier().receivable);
    desk.SetPaymentMethod(PaymentMethod::Deposit);
    const auto& c = desk.sheet().cashier();
    prompter
        ->expectAsk("结算确认",
                    "应收：" + c.receivable + "\n现收：" + c.received + "\n找零：" + c.change +
                        "\n\n确定现在结算吗？",
                    true)
        .expectTell("提示",
                    "客户[张三] 的预存款不足，无法完成支付，请充值后再操作或选择其他方式支付。");
    EXPECT_FALSE(desk.SaveOrder(RightsSet::all(), nullptr));
    expectLockFreeAtEveryMessage();
    EXPECT_EQ(desk.counter().depositBalance, "0.00");
    EXPECT_EQ(desk.sheet().lineCount(), 1u);
}

TEST_P(WriteLockMessagesTest, AFailedOrderWriteIsToldOutsideTheUnit) {
    testing::CreateTestTrigger(db(),
                               "CREATE TRIGGER no_lines BEFORE INSERT ON djmx BEGIN "
                               "SELECT RAISE(ABORT, 'disk full'); END;");
    OrderDesk desk(db(), *prompter, clock);
    desk.Start();
    desk.AddService(0);
    desk.sheet().setReceived(desk.sheet().cashier().receivable);
    const auto& c = desk.sheet().cashier();
    prompter->expectAsk("结算确认",
                        "应收：" + c.receivable + "\n现收：" + c.received + "\n找零：" + c.change +
                            "\n\n确定现在结算吗？",
                        true);
    EXPECT_FALSE(desk.SaveOrder(RightsSet::all(), nullptr));
    // The error's own text differs between the engines; one message, lock free.
    ASSERT_EQ(prompter->shown().size(), 2u);
    ASSERT_EQ(prompter->lockFree.size(), 2u);
    EXPECT_TRUE(prompter->lockFree[1]) << prompter->shown()[1];
    EXPECT_EQ(std::stoll(*db().query("select count(*) from lsdj").front().at(0)), 0);
}

TEST_P(WriteLockMessagesTest, ARefundAboveTheBalanceIsToldOutsideTheUnit) {
    topUp("10.00");
    PrepaidDeposits deposits(db(), *prompter, clock, "张三");
    deposits.load();
    prompter->expectTell("提示",
                         FillPlaceholder(PrepaidDeposits::kRefundTooLargeMessage, "%s", "10.00"));
    EXPECT_LT(deposits.book(PrepaidDeposits::Refund, "20", "柜台", ""), 0);
    expectLockFreeAtEveryMessage();
}

TEST_P(WriteLockMessagesTest, WriteOffRefusalsAreToldOutsideTheUnit) {
    db().insert("lsdj", {{"dh", std::string("1")},
                         {"khmc", std::string("张三")},
                         {"je", std::string("50")},
                         {"yh", std::string("0")},
                         {"xs", std::string("20")}});
    topUp("5.00");
    DebtWriteOff debts(db(), *prompter, clock, "张三");
    debts.open();
    const std::string confirm40 = FillPlaceholder(DebtWriteOff::kConfirmFormat, "%s", "40");
    const std::string confirm30 = FillPlaceholder(DebtWriteOff::kConfirmFormat, "%s", "30");
    prompter->expectAsk("确认", confirm40, true)
        .expectTell("提示", FillPlaceholder(DebtWriteOff::kOverpayMessage, "%s", "30.00"))
        .expectAsk("确认", confirm30, true)
        .expectTell("提示", DebtWriteOff::kDepositTooSmallMessage);
    EXPECT_FALSE(debts.writeOff("40", DebtWriteOff::Payment::Cash, "店员", ""));
    EXPECT_FALSE(debts.writeOff("30", DebtWriteOff::Payment::Deposit, "店员", ""));
    expectLockFreeAtEveryMessage();
}

TEST_P(WriteLockMessagesTest, ADuplicateCustomerIsToldOutsideTheUnit) {
    RightsSet rights = RightsSet::all();
    CustomerRecords records(db(), *prompter, rights);
    records.load();
    CustomerFields boxes;
    boxes.name = "张三";
    prompter->expectTell("提示", CustomerRecords::kDuplicateMessage);
    EXPECT_LT(records.add(boxes), 0);
    expectLockFreeAtEveryMessage();
}

}  // namespace
}  // namespace fotodesk
