// Faults of the server connection: a broken connection shows one sentence in the system's
// words and the server library's account goes to the log; outside a unit a restart of the
// server goes unnoticed, and a statement that met a broken connection is run again only when
// it surely stored nothing; inside a unit the unit stores nothing.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "CommitCuttingProxy.h"
#include "RecordingLog.h"
#include "ScriptedPrompter.h"
#include "TestDatabase.h"
#include "TestServer.h"
#include "ThrowawayServer.h"
#include "common/Clock.h"
#include "common/Money.h"
#include "common/Prompter.h"
#include "customer/DepositLedger.h"
#include "data/Database.h"
#include "order/OrderDesk.h"
#include "order/Settlement.h"
#include "schema/InitialDatabase.h"
#include "schema/SchemaUpgrade.h"
#include "users/RightsSet.h"

namespace fotodesk {
namespace {

using testing::CommitCuttingProxy;
using testing::RecordingLog;
using Cut = CommitCuttingProxy::Cut;

// A server stopped and started under a counter: a cluster of the test's own, as stopping the
// shared test server would break the other tests that ctest runs beside this one.

constexpr const char* kCustomer = "张三";

class ServerRestartTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!testing::ThrowawayServer::Available()) {
            GTEST_SKIP() << testing::ThrowawayServer::kUnavailableMessage;
        }
        server = std::make_unique<testing::ThrowawayServer>();
        {
            auto setup = Database::connect(server->connectionString());
            CreateInitialSchema(*setup);
            testing::ScriptedPrompter quiet;
            SchemaUpgrade::run(*setup, quiet, testing::kTestAdminPassword);
            setup->insert("custominfo", {{"kh", std::string(kCustomer)}});
            DepositLedger(*setup).book(kCustomer, LocalDateTime{2025, 6, 1, 9, 0, 0}, "充值",
                                       "+100.00", "管理员", "");
        }
        counter = Database::connect(server->connectionString());
        counter->setActor(Actor{"管理员", "柜台1"});
    }

    long long count(const std::string& sql, const SqlParams& params = {}) {
        auto admin = Database::connect(server->connectionString());
        return std::stoll(*admin->query(sql, params).front().at(0));
    }

    void expectOneSentence(const DbError& e, const char* sentence) {
        EXPECT_TRUE(e.connectionLost());
        EXPECT_EQ(e.messageText(), sentence);
        EXPECT_EQ(e.description(), sentence);
        EXPECT_EQ(std::string(e.what()), sentence);
        EXPECT_FALSE(e.detail().empty());
        // The library's account is in the log.
        EXPECT_TRUE(log.has("server connection broken")) << log.all();
    }

    RecordingLog log;
    std::unique_ptr<testing::ThrowawayServer> server;
    std::unique_ptr<Database> counter;
};

// How the server goes away: as an administrator stops it, or as a crash ends it.
class RestartModeTest : public ServerRestartTest,
                        public ::testing::WithParamInterface<const char*> {};

TEST_P(RestartModeTest, OutsideAUnitNothingIsToldAndEverythingIsStoredOnce) {
    const char* mode = GetParam();
    server->restart(mode);
    EXPECT_EQ(counter->query("select count(*) from custominfo").front().text("count"), "1");

    server->restart(mode);
    counter->insert("custominfo", {{"kh", std::string("李四")}});
    EXPECT_EQ(count("select count(*) from custominfo where kh=?", {std::string("李四")}), 1);

    server->restart(mode);
    {
        Database::Transaction unit(*counter);
        counter->insert("custominfo", {{"kh", std::string("王五")}});
        unit.commit();
    }
    EXPECT_EQ(count("select count(*) from custominfo where kh=?", {std::string("王五")}), 1);

    server->restart(mode);
    EXPECT_NO_THROW(counter->changeStamp());
    EXPECT_EQ(count("select count(*) from custominfo"), 3);
    EXPECT_TRUE(log.has("server connection opened again")) << log.all();
}

TEST_P(RestartModeTest, InsideAUnitNothingIsStoredAndTheUnitCanBeDoneAgain) {
    const char* mode = GetParam();
    try {
        Database::Transaction unit(*counter);
        counter->insert("custominfo", {{"kh", std::string("李四")}});
        server->restart(mode);
        counter->insert("custominfo", {{"kh", std::string("王五")}});
        unit.commit();
        FAIL() << "the unit went on after the restart";
    } catch (const DbError& e) {
        expectOneSentence(e, DbError::kConnectionLostMessage);
        EXPECT_FALSE(e.outcomeUnknown());
    }
    EXPECT_FALSE(counter->inUnit());
    EXPECT_EQ(count("select count(*) from custominfo"), 1);

    // Broken between the last statement and the commit: the commit finds the unit gone before
    // it goes out, so nothing is stored and nothing is left uncertain.
    try {
        Database::Transaction unit(*counter);
        counter->insert("custominfo", {{"kh", std::string("李四")}});
        server->restart(mode);
        unit.commit();
        FAIL() << "the unit was committed after the restart";
    } catch (const DbError& e) {
        expectOneSentence(e, DbError::kConnectionLostMessage);
        EXPECT_FALSE(e.outcomeUnknown());
    }
    EXPECT_EQ(count("select count(*) from custominfo"), 1);

    Database::Transaction unit(*counter);
    counter->insert("custominfo", {{"kh", std::string("李四")}});
    counter->insert("custominfo", {{"kh", std::string("王五")}});
    unit.commit();
    EXPECT_EQ(count("select count(*) from custominfo"), 3);
}

INSTANTIATE_TEST_SUITE_P(Modes, RestartModeTest, ::testing::Values("fast", "immediate"),
                         [](const auto& param_info) {
                             return std::string(param_info.param) == "fast"
                                        ? "AsAnAdministratorStops"
                                        : "AsACrashEndsIt";
                         });

TEST_F(ServerRestartTest, WhileTheServerIsAwayEveryStatementShowsOneSentence) {
    server->stop();
    try {
        counter->query("select count(*) from custominfo");
        FAIL() << "read from a stopped server";
    } catch (const DbError& e) {
        expectOneSentence(e, DbError::kConnectionLostMessage);
        // The library's words, here the socket that is gone, are in the log only.
        EXPECT_TRUE(log.has(".s.PGSQL.")) << log.all();
    }
    // A write outside a unit never went out: nothing is uncertain.
    try {
        counter->insert("custominfo", {{"kh", std::string("李四")}});
        FAIL() << "wrote to a stopped server";
    } catch (const DbError& e) {
        expectOneSentence(e, DbError::kConnectionLostMessage);
    }
    EXPECT_THROW(Database::Transaction unit(*counter), DbError);
    EXPECT_FALSE(counter->inUnit());

    server->start();
    EXPECT_EQ(counter->query("select count(*) from custominfo").front().text("count"), "1");
}

// The counter as the operator drives it.
class CounterRestartTest : public ServerRestartTest {
protected:
    void SetUp() override {
        ServerRestartTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        desk = std::make_unique<OrderDesk>(*counter, prompter, clock);
        desk->Start();
    }

    void addTwoPrints() {
        const auto& rows = desk->catalogue().services();
        for (size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].service == "8寸") {
                desk->AddService(i);
                desk->AddService(i);
                return;
            }
        }
        FAIL() << "no service 8寸";
    }

    // The deposit paid for the order at most once, and the balance the sum of its movements.
    void expectLedger(const std::string& balance, long long orders) {
        auto admin = Database::connect(server->connectionString());
        Money sum;
        for (auto row :
             admin->query("select je from yck where kh=? order by bh", {std::string(kCustomer)})) {
            sum += Money::Read(row.text("je"));
        }
        EXPECT_EQ(DepositLedger(*admin).balanceText(kCustomer), balance);
        EXPECT_EQ(sum.text(), balance);
        EXPECT_EQ(count("select count(*) from lsdj"), orders);
        EXPECT_EQ(count("select count(*) from djmx"), orders);
    }

    static constexpr const char* kDepositQuestion =
        "应收：10.00\n现收：10.00\n找零：0.00\n\n确定现在结算吗？";

    testing::ScriptedPrompter prompter;
    FixedClock clock{LocalDateTime{2025, 6, 18, 14, 30, 0}};
    std::unique_ptr<OrderDesk> desk;
};

TEST_F(CounterRestartTest, TheFirstCustomerChangeAndSaveAfterARestartJustWork) {
    server->restart();
    desk->ChangeCustomer(kCustomer);
    EXPECT_EQ(desk->counter().depositBalance, "100.00");
    addTwoPrints();
    desk->SetPaymentMethod(PaymentMethod::Deposit);

    server->restart();
    prompter.expectAsk(Settlement::kConfirmTitle, kDepositQuestion, true);
    EXPECT_TRUE(desk->SaveOrder(RightsSet::all(), nullptr));
    EXPECT_TRUE(prompter.finished()) << prompter.report();
    EXPECT_EQ(desk->counter().depositBalance, "90.00");
    expectLedger("90.00", 1);

    // A name typed after a restart is looked up as ever.
    server->restart("immediate");
    EXPECT_TRUE(desk->SetCustomerText("李四"));
    EXPECT_EQ(desk->counter().depositBalance, "0");
    EXPECT_TRUE(desk->SetCustomerText(kCustomer));
    EXPECT_EQ(desk->counter().depositBalance, "90.00");
    EXPECT_TRUE(prompter.finished()) << prompter.report();
}

TEST_F(CounterRestartTest, ADepositPaymentWhileTheServerIsAwayTellsTheConnection) {
    desk->ChangeCustomer(kCustomer);
    addTwoPrints();
    desk->SetPaymentMethod(PaymentMethod::Deposit);

    // The customer lookup fails: that is told as it is, not as a customer without a record.
    server->stop();
    prompter.expectTell(kTitleApplication, DbError::kConnectionLostMessage);
    EXPECT_FALSE(desk->SaveOrder(RightsSet::all(), nullptr));
    EXPECT_TRUE(prompter.finished()) << prompter.report();
    EXPECT_EQ(desk->sheet().lineCount(), 1u);
    EXPECT_EQ(desk->counter().depositBalance, "100.00");

    server->start();
    expectLedger("100.00", 0);
    prompter.expectAsk(Settlement::kConfirmTitle, kDepositQuestion, true);
    EXPECT_TRUE(desk->SaveOrder(RightsSet::all(), nullptr));
    EXPECT_TRUE(prompter.finished()) << prompter.report();
    expectLedger("90.00", 1);
}

TEST_F(CounterRestartTest, ANameTypedWhileTheServerIsAwayIsLookedUpBeforeTheSave) {
    addTwoPrints();
    server->stop();
    prompter.expectTell(kTitleApplication, DbError::kConnectionLostMessage);
    EXPECT_FALSE(desk->SetCustomerText(kCustomer));
    EXPECT_TRUE(prompter.finished()) << prompter.report();

    server->start();
    desk->SetPaymentMethod(PaymentMethod::Deposit);
    prompter.expectAsk(Settlement::kConfirmTitle, kDepositQuestion, true);
    EXPECT_TRUE(desk->SaveOrder(RightsSet::all(), nullptr));
    EXPECT_TRUE(prompter.finished()) << prompter.report();
    expectLedger("90.00", 1);
    EXPECT_EQ(count("select count(*) from lsdj where khmc=?", {std::string(kCustomer)}), 1);
}

// A connection broken at one statement, through a proxy in front of the shared test server.

struct StatementCutCase {
    const char* name;
    bool inUnit;
    bool writes;
    Cut cut;
    bool fails;           // the statement reports the broken connection
    bool outcomeUnknown;  // and says the outcome is unknown
    long long stored;     // rows the server keeps
};

class StatementCutTest : public ::testing::TestWithParam<StatementCutCase> {
protected:
    void SetUp() override {
        if (!testing::TestServer()) {
            GTEST_SKIP() << testing::kNoServerMessage;
        }
        proxy = std::make_unique<CommitCuttingProxy>(*testing::TestServer());
        counterDb = Database::connect(proxy->connectionString(t.connectionString()));
        // Prepared before the cut, so the cut meets the statement itself.
        counterDb->query("select count(*) from custominfo");
    }

    long long stored() {
        return std::stoll(
            *t.db()
                 .query("select count(*) from custominfo where kh=?", {std::string(kCustomer)})
                 .front()
                 .at(0));
    }

    RecordingLog log;
    testing::TestDatabase t{Database::Kind::Postgres};
    std::unique_ptr<CommitCuttingProxy> proxy;
    std::unique_ptr<Database> counterDb;
};

TEST_P(StatementCutTest, OnlyWhatSurelyStoredNothingIsRunAgain) {
    const StatementCutCase& c = GetParam();
    t.db().insert("custominfo", {{"kh", std::string("李四")}});
    std::optional<Database::Transaction> unit;
    if (c.inUnit) {
        unit.emplace(*counterDb);
    }
    proxy->cutNextStatement(c.cut);
    try {
        if (c.writes) {
            counterDb->execute("insert into custominfo(kh) values(?)", {std::string(kCustomer)});
        } else {
            EXPECT_EQ(counterDb->query("select count(*) from custominfo").front().text("count"),
                      "1");
        }
        if (unit) {
            unit->commit();
        }
        EXPECT_FALSE(c.fails) << "no failure told";
    } catch (const DbError& e) {
        EXPECT_TRUE(c.fails) << e.messageText();
        EXPECT_TRUE(e.connectionLost());
        EXPECT_EQ(e.outcomeUnknown(), c.outcomeUnknown);
        EXPECT_EQ(e.messageText(), c.outcomeUnknown ? DbError::kConnectionLostOutcomeUnknownMessage
                                                    : DbError::kConnectionLostMessage);
    }
    unit.reset();
    EXPECT_TRUE(proxy->cutDone());
    EXPECT_EQ(proxy->cuts(), 1);
    EXPECT_EQ(stored(), c.stored);
    // The connection is whole again for the next statement.
    EXPECT_EQ(
        counterDb->query("select count(*) from custominfo where kh=?", {std::string(kCustomer)})
            .front()
            .text("count"),
        std::to_string(c.stored));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StatementCutTest,
    ::testing::Values(
        StatementCutCase{"ReadAnswerLost", false, false, Cut::AfterAnswer, false, false, 0},
        StatementCutCase{"ReadNeverArrived", false, false, Cut::BeforeCommit, false, false, 0},
        // The counter cannot tell these two apart: a repeat could store the row twice.
        StatementCutCase{"WriteAnswerLost", false, true, Cut::AfterAnswer, true, true, 1},
        StatementCutCase{"WriteNeverArrived", false, true, Cut::BeforeCommit, true, true, 0},
        StatementCutCase{"ReadInAUnit", true, false, Cut::AfterAnswer, true, false, 0},
        StatementCutCase{"WriteInAUnit", true, true, Cut::AfterAnswer, true, false, 0}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// A unit that waits too long for the write lock: the connection stays usable afterwards.
TEST(ServerWriteLock, AUnitThatCannotGetTheLockLeavesTheConnectionUsable) {
    if (!testing::TestServer()) {
        GTEST_SKIP() << testing::kNoServerMessage;
    }
    testing::TestDatabase t{Database::Kind::Postgres};
    auto other = t.openAnother();
    auto held = std::make_unique<Database::Transaction>(*other);
    t.db().executeScript("SET lock_timeout = 100");
    try {
        Database::Transaction unit(t.db());
        FAIL() << "got the lock another unit holds";
    } catch (const DbError& e) {
        EXPECT_FALSE(e.connectionLost());
    }
    EXPECT_FALSE(t.db().inUnit());
    EXPECT_EQ(t.db().query("select count(*) from custominfo").front().text("count"), "0");
    held.reset();
    Database::Transaction unit(t.db());
    t.db().insert("custominfo", {{"kh", std::string(kCustomer)}});
    unit.commit();
    EXPECT_EQ(other->query("select count(*) from custominfo").front().text("count"), "1");
}

}  // namespace
}  // namespace fotodesk
