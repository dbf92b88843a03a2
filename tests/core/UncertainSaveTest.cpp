// Saving an order when the connection to the server breaks at the commit: the engine says the
// outcome is unknown, the counter looks the order up before any repeat, and an order is never
// stored twice nor a deposit taken twice.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CommitCuttingProxy.h"
#include "ScriptedPrompter.h"
#include "TestDatabase.h"
#include "TestServer.h"
#include "common/Clock.h"
#include "common/Money.h"
#include "common/Prompter.h"
#include "customer/DepositLedger.h"
#include "order/OrderDesk.h"
#include "order/ReceiptPrinter.h"
#include "users/RightsSet.h"

namespace fotodesk {
namespace {

using testing::CommitCuttingProxy;
using Cut = CommitCuttingProxy::Cut;

constexpr const char* kCustomer = "张三";
constexpr const char* kNumber = "20250618143000";
constexpr const char* kOrderTime = "2025-06-18 14:30:01";

// A test on the test server through a proxy that can break the connection at a COMMIT;
// skipped without a server.
class ThroughProxyTest {
protected:
    bool setUpProxy() {
        if (!testing::TestServer()) {
            return false;
        }
        proxy = std::make_unique<CommitCuttingProxy>(*testing::TestServer());
        counterDb = Database::connect(proxy->connectionString(t.connectionString()));
        counterDb->setActor(Actor{"管理员", "柜台1"});
        return true;
    }

    long long count(const std::string& sql, const SqlParams& params = {}) {
        return std::stoll(*t.db().query(sql, params).front().at(0));
    }

    testing::TestDatabase t{Database::Kind::Postgres};
    std::unique_ptr<CommitCuttingProxy> proxy;
    std::unique_ptr<Database> counterDb;
};

// What the engine reports when a COMMIT fails.
class CommitOutcomeTest : public ::testing::Test, public ThroughProxyTest {
protected:
    void SetUp() override {
        if (!setUpProxy()) {
            GTEST_SKIP() << testing::kNoServerMessage;
        }
    }
};

TEST_F(CommitOutcomeTest, ACommitTheServerRefusedCertainlyFailed) {
    // The unit's statement failed, so the server answers the COMMIT with a rollback.
    Database::Transaction unit(*counterDb);
    counterDb->insert("custominfo", {{"kh", std::string(kCustomer)}});
    EXPECT_THROW(counterDb->query("select * from no_such_table"), DbError);
    try {
        unit.commit();
        FAIL() << "the commit succeeded";
    } catch (const DbError& e) {
        EXPECT_FALSE(e.outcomeUnknown()) << e.description();
    }
    EXPECT_EQ(count("select count(*) from custominfo where kh=?", {std::string(kCustomer)}), 0);
}

// The connection breaks while the COMMIT is on its way: after the server's answer, or before
// the COMMIT reaches it. The counter cannot tell these apart.
class LostCommitEngineTest : public ::testing::WithParamInterface<Cut>, public CommitOutcomeTest {};

TEST_P(LostCommitEngineTest, ABrokenCommitHasAnUnknownOutcomeAndTheNextStatementReconnects) {
    proxy->cutNextCommit(GetParam());
    try {
        Database::Transaction unit(*counterDb);
        counterDb->insert("custominfo", {{"kh", std::string(kCustomer)}});
        unit.commit();
        FAIL() << "the commit succeeded";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.outcomeUnknown());
        EXPECT_NE(e.description().find("不确定"), std::string::npos) << e.description();
    }
    EXPECT_TRUE(proxy->cutDone());
    EXPECT_FALSE(counterDb->inUnit());
    // The server stored the unit exactly when the COMMIT reached it.
    const long long stored = GetParam() == Cut::AfterAnswer ? 1 : 0;
    EXPECT_EQ(count("select count(*) from custominfo where kh=?", {std::string(kCustomer)}),
              stored);
    EXPECT_EQ(counterDb->query("select count(*) from custominfo").front().text("count"),
              std::to_string(stored));
}

INSTANTIATE_TEST_SUITE_P(Cuts, LostCommitEngineTest,
                         ::testing::Values(Cut::AfterAnswer, Cut::BeforeCommit),
                         [](const auto& param_info) {
                             return param_info.param == Cut::AfterAnswer ? "AnswerLost"
                                                                         : "CommitNeverArrived";
                         });

class RecordingPrinter : public ReceiptPrinter {
public:
    void print(const ReceiptData& receipt) override { printed.push_back(receipt); }
    std::vector<ReceiptData> printed;
};

struct LostSaveCase {
    const char* name;
    PaymentMethod payment;
    Cut cut;
    bool serverAwayAtFirst;  // the lookup right after the break cannot reach the server
};

// A counter whose order's save loses its COMMIT or the COMMIT's answer.
class LostSaveTest : public ::testing::TestWithParam<LostSaveCase>, public ThroughProxyTest {
protected:
    void SetUp() override {
        if (!setUpProxy()) {
            GTEST_SKIP() << testing::kNoServerMessage;
        }
        t.db().insert("custominfo", {{"kh", std::string(kCustomer)}});
        DepositLedger(t.db()).book(kCustomer, LocalDateTime{2025, 6, 1, 9, 0, 0}, "充值", "+100.00",
                                   "管理员", "");
        desk = std::make_unique<OrderDesk>(*counterDb, prompter, clock);
        desk->Start();
        desk->ChangeCustomer(kCustomer);
        ASSERT_EQ(desk->counter().orderNumber, kNumber);
        ASSERT_EQ(desk->counter().depositBalance, "100.00");
        addService("8寸");
        addService("8寸");
        if (GetParam().payment == PaymentMethod::Deposit) {
            desk->SetPaymentMethod(PaymentMethod::Deposit);
        } else {
            desk->sheet().setReceived("20");
        }
        clock.advanceSeconds(1);  // the order time; the next number is taken from it
    }

    void addService(const std::string& name) {
        const auto& rows = desk->catalogue().services();
        for (size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].service == name) {
                desk->AddService(i);
                return;
            }
        }
        FAIL() << "no service " << name;
    }

    bool byDeposit() const { return GetParam().payment == PaymentMethod::Deposit; }
    std::string confirmation() const {
        return byDeposit() ? "应收：10.00\n现收：10.00\n找零：0.00\n\n确定现在结算吗？"
                           : "应收：10.00\n现收：20\n找零：10.00\n\n确定现在结算吗？";
    }
    static std::string told(const char* message) { return FillPlaceholder(message, "%s", kNumber); }
    bool save() { return desk->SaveOrder(RightsSet::all(), &printer); }

    // What the server holds after every step: at most one order with its line, the
    // deposit paid at most once, and the balance the sum of the movements.
    void expectStoredOnce(bool stored) {
        SCOPED_TRACE(stored ? "stored once" : "not stored");
        const long long orders = stored ? 1 : 0;
        EXPECT_EQ(count("select count(*) from lsdj"), orders);
        EXPECT_EQ(count("select count(*) from djmx"), orders);
        EXPECT_EQ(count("select count(*) from yck where lx=?",
                        {DepositLedger::OrderPaymentKind(kNumber)}),
                  byDeposit() ? orders : 0);
        Money sum;
        for (const auto& row :
             t.db().query("select je from yck where kh=? order by bh", {std::string(kCustomer)})) {
            sum += Money::Read(row.text("je"));
        }
        const std::string balance = DepositLedger(t.db()).balanceText(kCustomer);
        EXPECT_EQ(sum.text(), balance);
        EXPECT_EQ(balance, stored && byDeposit() ? "90.00" : "100.00");
    }

    // The order is on screen as before the save, under its number.
    void expectOrderOnScreen() {
        EXPECT_EQ(desk->sheet().lineCount(), 1u);
        EXPECT_EQ(desk->sheet().lines().front().cells[OrderLine::kQuantity], "2");
        EXPECT_EQ(desk->counter().orderNumber, kNumber);
        EXPECT_EQ(desk->counter().depositBalance, "100.00");
        EXPECT_TRUE(printer.printed.empty());
    }

    // Cleared as after a save, the balance and debt of the stored order shown, its receipt
    // printed once.
    void expectClearedAfterTheSave() {
        EXPECT_EQ(desk->sheet().lineCount(), 0u);
        EXPECT_EQ(desk->counter().orderNumber, "20250618143001");
        EXPECT_EQ(desk->counter().depositBalance, byDeposit() ? "90.00" : "100.00");
        EXPECT_EQ(desk->counter().totalDebt, "0.00");
        ASSERT_EQ(printer.printed.size(), 1u);
        EXPECT_EQ(printer.printed.front().orderNumber, kNumber);
        EXPECT_EQ(printer.printed.front().timeLine, std::string("时间:") + kOrderTime);
    }

    testing::ScriptedPrompter prompter;
    FixedClock clock{LocalDateTime{2025, 6, 18, 14, 30, 0}};
    RecordingPrinter printer;
    std::unique_ptr<OrderDesk> desk;
};

TEST_P(LostSaveTest, TheOrderIsLookedUpAndNeverStoredTwice) {
    const bool reachedServer = GetParam().cut == Cut::AfterAnswer;
    const bool away = GetParam().serverAwayAtFirst;
    prompter.expectAsk(Settlement::kConfirmTitle, confirmation(), true)
        .expectTell(kTitleHint, told(Settlement::kSaveUncertainMessage));
    if (away) {
        prompter.expectTell(kTitleHint, told(Settlement::kStillUncertainMessage));
    } else if (reachedServer) {
        prompter.expectTell(kTitleHint, told(Settlement::kFoundStoredMessage));
    } else {
        prompter.expectTell(kTitleHint, told(Settlement::kFoundNotStoredMessage));
    }
    proxy->cutNextCommit(GetParam().cut);
    proxy->refuseConnections(away);

    const bool finished = save();
    EXPECT_TRUE(prompter.finished()) << prompter.report();
    EXPECT_TRUE(proxy->cutDone());
    expectStoredOnce(reachedServer);
    EXPECT_EQ(finished, reachedServer && !away);
    if (finished) {
        expectClearedAfterTheSave();
        return;
    }
    expectOrderOnScreen();

    if (away) {
        EXPECT_GT(proxy->refused(), 0);
        // Still away: the repeat looks again, asks nothing and stores nothing.
        prompter.expectTell(kTitleHint, told(Settlement::kStillUncertainMessage));
        EXPECT_FALSE(save());
        EXPECT_TRUE(prompter.finished()) << prompter.report();
        expectStoredOnce(reachedServer);
        expectOrderOnScreen();
        proxy->refuseConnections(false);
        // Back: the lookup comes before anything else of the save.
        if (reachedServer) {
            prompter.expectTell(kTitleHint, told(Settlement::kFoundStoredMessage));
        } else {
            prompter.expectTell(kTitleHint, told(Settlement::kFoundNotStoredMessage))
                .expectAsk(Settlement::kConfirmTitle, confirmation(), true);
        }
    } else {
        // Found not stored: the operator saves the order again.
        prompter.expectAsk(Settlement::kConfirmTitle, confirmation(), true);
    }
    EXPECT_TRUE(save());
    EXPECT_TRUE(prompter.finished()) << prompter.report();
    expectStoredOnce(true);
    EXPECT_EQ(count("select count(*) from lsdj where dh=? and sj=? and czy=? and jqm=?",
                    {std::string(kNumber), std::string(kOrderTime), std::string("管理员"),
                     std::string("柜台1")}),
              1);
    expectClearedAfterTheSave();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LostSaveTest,
    ::testing::Values(
        LostSaveCase{"CashAnswerLost", PaymentMethod::Cash, Cut::AfterAnswer, false},
        LostSaveCase{"DepositAnswerLost", PaymentMethod::Deposit, Cut::AfterAnswer, false},
        LostSaveCase{"CashCommitNeverArrived", PaymentMethod::Cash, Cut::BeforeCommit, false},
        LostSaveCase{"DepositCommitNeverArrived", PaymentMethod::Deposit, Cut::BeforeCommit, false},
        LostSaveCase{"CashAnswerLostServerAway", PaymentMethod::Cash, Cut::AfterAnswer, true},
        LostSaveCase{"DepositAnswerLostServerAway", PaymentMethod::Deposit, Cut::AfterAnswer, true},
        LostSaveCase{"DepositCommitNeverArrivedServerAway", PaymentMethod::Deposit,
                     Cut::BeforeCommit, true}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// The operator went on with the order while its save was uncertain, and the save turns out
// stored: the screen keeps the new work under a new number, and the stored order stays one.
class LostSaveScreenChangedTest : public LostSaveTest {};

TEST_P(LostSaveScreenChangedTest, AStoredOrderDoesNotClearLaterWork) {
    prompter.expectAsk(Settlement::kConfirmTitle, confirmation(), true)
        .expectTell(kTitleHint, told(Settlement::kSaveUncertainMessage))
        .expectTell(kTitleHint, told(Settlement::kStillUncertainMessage));
    proxy->cutNextCommit(Cut::AfterAnswer);
    proxy->refuseConnections(true);
    EXPECT_FALSE(save());
    proxy->refuseConnections(false);

    addService("6寸");
    clock.advanceSeconds(5);
    prompter.expectTell(kTitleHint, told(Settlement::kFoundStoredScreenChangedMessage));
    EXPECT_FALSE(save());
    EXPECT_TRUE(prompter.finished()) << prompter.report();
    expectStoredOnce(true);
    EXPECT_EQ(desk->sheet().lineCount(), 2u);
    EXPECT_EQ(desk->counter().orderNumber, "20250618143006");
    EXPECT_EQ(desk->counter().depositBalance, byDeposit() ? "90.00" : "100.00");
    EXPECT_TRUE(printer.printed.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, LostSaveScreenChangedTest,
                         ::testing::Values(LostSaveCase{"Deposit", PaymentMethod::Deposit,
                                                        Cut::AfterAnswer, true}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace fotodesk
