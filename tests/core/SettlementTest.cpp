#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "EngineTest.h"
#include "ScriptedPrompter.h"
#include "TestDatabase.h"
#include "common/AmountInput.h"
#include "common/Clock.h"
#include "customer/CustomerRecords.h"
#include "order/OrderDesk.h"
#include "order/ReceiptPrinter.h"
#include "users/RightsSet.h"

namespace fotodesk {
namespace {

constexpr const char* kNumber = "20240305090807";

class RecordingPrinter : public ReceiptPrinter {
public:
    void print(const ReceiptData& receipt) override {
        printed.push_back(receipt);
        if (fail) {
            throw std::runtime_error("printer offline");
        }
    }
    std::vector<ReceiptData> printed;
    bool fail = false;
};

std::string Confirmation(const std::string& receivable, const std::string& received,
                         const std::string& change) {
    bool owing = !change.empty() && change[0] == '-';
    return "应收：" + receivable + "\n现收：" + received + "\n" + (owing ? "欠款：" : "找零：") +
           change + "\n\n确定现在结算吗？";
}

class SettlementFixture {
public:
    explicit SettlementFixture(Database::Kind kind) : t(kind) {
        desk.Start();
        desk.ShowDepositBalance();
    }

    long long count(const std::string& table) {
        return std::stoll(*t.db().query("select count(*) from " + table).front().at(0));
    }
    void addCustomer(const std::string& kh) { t.db().insert("custominfo", {{"kh", kh}}); }
    // A stored customer with a deposit whose last movement leaves the balance ye.
    void addMovement(const std::string& kh, const std::string& ye) {
        if (t.db().query("select 1 from custominfo where kh=?", {kh}).empty()) {
            addCustomer(kh);
        }
        t.db().insert("yck", {{"kh", kh},
                              {"sj", std::string("2024-01-01 10:00:00")},
                              {"lx", std::string("充值")},
                              {"je", "+" + ye},
                              {"ye", ye},
                              {"jsr", std::string("管理员")}});
    }
    // Adds a service of the template catalogue by name.
    void add(const std::string& service) {
        const auto& rows = desk.catalogue().services();
        for (size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].service == service) {
                desk.AddService(i);
                return;
            }
        }
        FAIL() << "no service " << service;
    }
    bool save() { return desk.SaveOrder(rights, &printer); }

    testing::TestDatabase t;
    testing::ScriptedPrompter prompter;
    FixedClock clock{LocalDateTime{2024, 3, 5, 9, 8, 7}};
    OrderDesk desk{t.db(), prompter, clock};
    RightsSet rights = RightsSet::all();
    RecordingPrinter printer;
};

class SettlementTest : public testing::EngineTest, public SettlementFixture {
public:
    SettlementTest() : SettlementFixture(GetParam()) {}
};
FOTODESK_ON_BOTH_ENGINES(SettlementTest);

TEST_P(SettlementTest, CashOrderIsStoredPrintedAndCleared) {
    EXPECT_EQ(desk.counter().orderNumber, kNumber);
    add("8寸");
    add("8寸");
    add("6寸");
    desk.sheet().setCurrentLine(1);
    desk.sheet().ModifyCurrentLine({"1.50", "1", "加急"});
    desk.sheet().setReceived("20");
    prompter.expectAsk("结算确认", Confirmation("11.50", "20", "8.50"), true);
    clock.advanceSeconds(3);

    ASSERT_TRUE(save());
    EXPECT_TRUE(prompter.finished()) << prompter.report();

    Rows order = t.db().query("select * from lsdj");
    ASSERT_EQ(order.size(), 1u);
    EXPECT_EQ(order.front().text("dh"), "20240305090807");
    EXPECT_EQ(order.front().text("khmc"), "guest");
    EXPECT_EQ(order.front().text("sj"), "2024-03-05 09:08:10");
    EXPECT_EQ(order.front().text("je"), "11.50");
    EXPECT_EQ(order.front().text("yh"), "");
    EXPECT_EQ(order.front().text("xs"), "20");
    Rows lines =
        t.db().query("select * from djmx where dh=? order by rowid", {std::string(kNumber)});
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text("ywlb"), "数码冲印");
    EXPECT_EQ(lines[0].text("ywmc"), "8寸");
    EXPECT_EQ(lines[0].text("dw"), "张");
    EXPECT_EQ(lines[0].text("sl"), "2");
    EXPECT_EQ(lines[0].text("xj"), "10.00");
    EXPECT_FALSE(lines[0].get("bz"));  // an empty remark is not written
    EXPECT_EQ(*lines[1].get("bz"), "加急");
    EXPECT_EQ(count("yck"), 0);

    ASSERT_EQ(printer.printed.size(), 1u);
    const ReceiptData& receipt = printer.printed.front();
    EXPECT_EQ(receipt.orderNumber, kNumber);
    EXPECT_EQ(receipt.lines.size(), 2u);
    EXPECT_EQ(receipt.cashLine, "收现:20  找零：8.50");
    EXPECT_EQ(receipt.timeLine, "时间:2024-03-05 09:08:10");
    // The walk-in customer has no account: no figures, whatever orders carry its name.
    EXPECT_EQ(receipt.balanceLine, "预存款余额:0  欠款总额:0");
    EXPECT_TRUE(receipt.cashSale) << "a cash sale opens the cash drawer";

    EXPECT_EQ(desk.sheet().lineCount(), 0u);
    EXPECT_EQ(desk.sheet().cashier().received, "");
    EXPECT_EQ(desk.counter().orderNumber, "20240305090810");
    EXPECT_EQ(desk.counter().totalDebt, "0");
}

TEST_P(SettlementTest, UncheckedPrintSavesAndClearsWithoutPrinting) {
    add("8寸");
    desk.sheet().setReceived("5");
    desk.counter().printReceipt = false;
    prompter.expectAsk("结算确认", Confirmation("5.00", "5", "0.00"), true);
    ASSERT_TRUE(save());
    EXPECT_TRUE(printer.printed.empty());
    EXPECT_EQ(desk.sheet().lineCount(), 0u);
    EXPECT_EQ(count("lsdj"), 1);
}

struct StopCase {
    const char* name;
    std::function<void(SettlementFixture&, testing::ScriptedPrompter&)> arrange;
};

class SettlementStopTest : public ::testing::TestWithParam<StopCase>, public SettlementFixture {
public:
    SettlementStopTest() : SettlementFixture(Database::Kind::Sqlite) {}
};

// Every stop shows its message (or none), stores nothing and keeps the order and its number.
TEST_P(SettlementStopTest, StopKeepsEverything) {
    addMovement("张三", "3.00");
    add("8寸");
    desk.sheet().setReceived("5");
    GetParam().arrange(*this, prompter);
    std::vector<OrderLine> before = desk.sheet().lines();
    std::string number = desk.counter().orderNumber;
    std::string balance = desk.counter().depositBalance;

    EXPECT_FALSE(save());
    EXPECT_TRUE(prompter.finished()) << prompter.report();
    EXPECT_EQ(count("lsdj") + count("djmx"), 0);
    EXPECT_EQ(count("yck"), 1);
    EXPECT_EQ(desk.sheet().lines().size(), before.size());
    EXPECT_EQ(desk.sheet().line(0).cells, before[0].cells);
    EXPECT_EQ(desk.counter().orderNumber, number);
    EXPECT_EQ(desk.counter().depositBalance, balance);
    EXPECT_TRUE(printer.printed.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Stops, SettlementStopTest,
    ::testing::Values(StopCase{"noRight",
                               [](SettlementFixture& s, testing::ScriptedPrompter& p) {
                                   s.rights = RightsSet();
                                   p.expectTell(
                                       "提示",
                                       "您没有权限进行这项操作，请联系管理员获取操作权限。");
                               }},
                      StopCase{"noCustomer",
                               [](SettlementFixture& s, testing::ScriptedPrompter& p) {
                                   s.desk.SetCustomerText("");
                                   p.expectTell("提示", "客户名称不能为空！");
                               }},
                      StopCase{"noReceived",
                               [](SettlementFixture& s, testing::ScriptedPrompter& p) {
                                   s.desk.sheet().setReceived("");
                                   p.expectTell("提示", "现收金额不能为空。");
                               }},
                      StopCase{"answeredNo",
                               [](SettlementFixture&, testing::ScriptedPrompter& p) {
                                   p.expectAsk("结算确认", Confirmation("5.00", "5", "0.00"),
                                               false);
                               }},
                      StopCase{"noNumber",
                               [](SettlementFixture& s, testing::ScriptedPrompter& p) {
                                   s.desk.counter().orderNumber = "";
                                   p.expectAsk("结算确认", Confirmation("5.00", "5", "0.00"), true);
                                   p.expectTell("", "单号不能为空！");
                               }},
                      StopCase{
                          "depositShort",
                          [](SettlementFixture& s, testing::ScriptedPrompter& p) {
                              s.desk.ChangeCustomer("张三");
                              s.add("8寸");
                              s.desk.SetPaymentMethod(PaymentMethod::Deposit);
                              p.expectAsk("结算确认", Confirmation("5.00", "5.00", "0.00"), true);
                              p.expectTell(
                                  "提示",
                                  "客户[张三] 的预存款不足，无法完成支付，请充值后再操作或选择其他"
                                  "方式支付。");
                          }},
                      StopCase{
                          "depositWithoutMovement",
                          [](SettlementFixture& s, testing::ScriptedPrompter& p) {
                              s.addCustomer("李四");
                              s.desk.ChangeCustomer("李四");
                              s.add("8寸");
                              s.desk.SetPaymentMethod(PaymentMethod::Deposit);
                              p.expectAsk("结算确认", Confirmation("5.00", "5.00", "0.00"), true);
                              p.expectTell(
                                  "提示",
                                  "客户[李四] 的预存款不足，无法完成支付，请充值后再操作或选择其他"
                                  "方式支付。");
                          }},
                      // The deposit of a typed name, or of the walk-in customer, belongs to nobody:
                      // the last chosen customer's deposit must not pay for it.
                      StopCase{"depositForATypedName",
                               [](SettlementFixture& s, testing::ScriptedPrompter& p) {
                                   s.desk.ChangeCustomer("张三");
                                   s.add("8寸");
                                   s.desk.SetCustomerText("张三丰");
                                   s.desk.SetPaymentMethod(PaymentMethod::Deposit);
                                   p.expectTell("提示", Settlement::kDepositNeedsCustomerMessage);
                               }},
                      StopCase{"depositForTheWalkInCustomer",
                               [](SettlementFixture& s, testing::ScriptedPrompter& p) {
                                   s.desk.SetPaymentMethod(PaymentMethod::Deposit);
                                   p.expectTell("提示", Settlement::kDepositNeedsCustomerMessage);
                               }},
                      StopCase{"negativeReceived",
                               [](SettlementFixture& s, testing::ScriptedPrompter& p) {
                                   s.desk.sheet().setReceived("-5");
                                   p.expectTell("提示",
                                                AmountRefusedMessage("现收", AmountKind::Money));
                               }},
                      StopCase{"unreadableReceived",
                               [](SettlementFixture& s, testing::ScriptedPrompter& p) {
                                   s.desk.sheet().setReceived("inf");
                                   p.expectTell("提示",
                                                AmountRefusedMessage("现收", AmountKind::Money));
                               }},
                      StopCase{"unreadableDiscount",
                               [](SettlementFixture& s, testing::ScriptedPrompter& p) {
                                   s.desk.sheet().setDiscountChecked(true);
                                   s.desk.sheet().setDiscount("--1");
                                   p.expectTell("提示",
                                                AmountRefusedMessage("优惠", AmountKind::Money));
                               }},
                      StopCase{"discountAboveTheTotal",
                               [](SettlementFixture& s, testing::ScriptedPrompter& p) {
                                   s.desk.sheet().setDiscountChecked(true);
                                   s.desk.sheet().setDiscount("5.01");
                                   p.expectTell("提示", Settlement::kDiscountTooLargeMessage);
                               }}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_P(SettlementTest, DepositPaysTheWholeBalance) {
    addMovement("张三", "100.00");
    addMovement("张三", "30.00");  // the last movement holds the balance
    desk.ChangeCustomer("张三");
    EXPECT_EQ(desk.counter().depositBalance, "30.00");
    add("10寸");
    add("10寸");
    add("10寸");
    add("5寸");
    desk.sheet().setDiscountChecked(true);
    desk.sheet().setDiscount("1");
    desk.SetPaymentMethod(PaymentMethod::Deposit);
    EXPECT_EQ(desk.sheet().cashier().received, "30.00");
    prompter.expectAsk("结算确认", Confirmation("30.00", "30.00", "0.00"), true);

    ASSERT_TRUE(save());
    EXPECT_TRUE(prompter.finished()) << prompter.report();
    Rows last = t.db().query("select * from yck order by bh desc limit 1");
    EXPECT_EQ(last.front().text("kh"), "张三");
    EXPECT_EQ(last.front().text("lx"), "订单[20240305090807]支付");
    EXPECT_EQ(last.front().text("je"), "-30.00");
    EXPECT_EQ(last.front().text("ye"), "0.00");
    EXPECT_EQ(last.front().text("jsr"), "管理员");
    EXPECT_EQ(last.front().text("sj"), "2024-03-05 09:08:07");
    EXPECT_EQ(desk.counter().depositBalance, "0.00");
    Rows order = t.db().query("select xs,yh,je from lsdj");
    EXPECT_EQ(order.front().text("xs"), "30.00");
    EXPECT_EQ(order.front().text("yh"), "1");
    EXPECT_EQ(order.front().text("je"), "31.00");
    ASSERT_EQ(printer.printed.size(), 1u);
    EXPECT_EQ(printer.printed.front().balanceLine, "预存款余额:0.00  欠款总额:0.00");
    EXPECT_FALSE(printer.printed.front().cashSale) << "no cash taken";
}

// A deposit payment takes the balance from the ledger inside the save, not from the screen:
// a top-up booked elsewhere after the customer was chosen counts, and nothing paid books
// nothing.
TEST_P(SettlementTest, DepositPaymentReadsTheLedgerNotTheScreen) {
    addMovement("张三", "4.00");
    desk.ChangeCustomer("张三");
    EXPECT_EQ(desk.counter().depositBalance, "4.00");
    addMovement("张三", "10.00");  // another window tops up
    add("8寸");
    desk.SetPaymentMethod(PaymentMethod::Deposit);
    prompter.expectAsk("结算确认", Confirmation("5.00", "5.00", "0.00"), true);
    clock.advanceSeconds(1);
    ASSERT_TRUE(save());
    EXPECT_EQ(desk.counter().depositBalance, "5.00");
    EXPECT_EQ(t.db().query("select ye from yck order by bh desc limit 1").front().text("ye"),
              "5.00");

    desk.sheet().AppendLine(OrderLine{});
    desk.sheet().RecomputeTotals();
    desk.SetPaymentMethod(PaymentMethod::Deposit);  // each order starts in cash
    prompter.expectAsk("结算确认", Confirmation("0.00", "0.00", "0.00"), true);
    ASSERT_TRUE(save());
    EXPECT_TRUE(prompter.finished()) << prompter.report();
    EXPECT_EQ(count("lsdj"), 2);
    EXPECT_EQ(count("yck"), 3);  // no "-0" movement for the empty order
}

TEST_P(SettlementTest, CreditShowsTheDebtAndTheTotalDebtGrows) {
    addCustomer("老客");
    t.db().insert("lsdj", {{"dh", std::string("1")},
                           {"khmc", std::string("老客")},
                           {"je", std::string("50")},
                           {"yh", std::string("")},
                           {"xs", std::string("20")}});
    desk.ChangeCustomer("老客");
    EXPECT_EQ(desk.counter().totalDebt, "-30.00");
    add("10寸");
    add("10寸");
    desk.sheet().setReceived("15");
    desk.SetPaymentMethod(PaymentMethod::Credit);
    EXPECT_FALSE(desk.counter().receivedEnabled);
    EXPECT_EQ(desk.sheet().cashier().received, "0");
    prompter.expectAsk("结算确认", Confirmation("20.00", "0", "-20.00"), true);

    ASSERT_TRUE(save());
    EXPECT_TRUE(prompter.finished()) << prompter.report();
    EXPECT_EQ(desk.counter().totalDebt, "-50.00");
    EXPECT_EQ(printer.printed.front().cashLine, "收现:0  本单欠款：-20.00");
    EXPECT_FALSE(printer.printed.front().cashSale) << "no cash taken";
    EXPECT_EQ(*t.db().query("select xs from lsdj where dh=?", {std::string(kNumber)}).front().at(0),
              "0");

    // The next order starts in cash again, with 现收 open for typing.
    EXPECT_EQ(desk.counter().paymentMethod, PaymentMethod::Cash);
    EXPECT_TRUE(desk.counter().receivedEnabled);
}

// A debt needs a customer on file to collect it from; a short cash payment of such a customer
// is asked with No as the default answer.
TEST_P(SettlementTest, DebtOnlyForACustomerOnFileAndShortCashAsksWithNoAsDefault) {
    addCustomer("老客");
    struct Case {
        const char* customer;  // typed into the box, or chosen when on file
        PaymentMethod method;
        const char* received;
        bool refused;
    };
    const Case cases[] = {
        {"guest", PaymentMethod::Cash, "5", true}, {"guest", PaymentMethod::Credit, "", true},
        {"路人", PaymentMethod::Cash, "5", true},  {"路人", PaymentMethod::Credit, "", true},
        {"老客", PaymentMethod::Cash, "5", false}, {"老客", PaymentMethod::Credit, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.customer) + " method " + std::to_string(int(c.method)));
        desk.ChangeCustomer("guest");
        desk.SetCustomerText(c.customer);
        add("8寸");
        add("6寸");  // 5.00 + 1.50
        desk.SetPaymentMethod(c.method);
        if (c.method == PaymentMethod::Cash) {
            desk.sheet().setReceived(c.received);
        }
        const long long before = count("lsdj");
        if (c.refused) {
            prompter.expectTell("提示", Settlement::kDebtNeedsCustomerMessage);
        } else if (c.method == PaymentMethod::Cash) {
            prompter.expectAskDefaultNo("结算确认", Confirmation("6.50", "5", "-1.50"), false);
        } else {
            prompter.expectAsk("结算确认", Confirmation("6.50", "0", "-6.50"), true);
        }
        const bool saved = save();
        EXPECT_TRUE(prompter.finished()) << prompter.report();
        EXPECT_EQ(saved, !c.refused && c.method == PaymentMethod::Credit);
        EXPECT_EQ(count("lsdj"), before + (saved ? 1 : 0));
        if (!saved) {
            EXPECT_EQ(desk.sheet().lineCount(), 2u) << "the order stays on screen";
            desk.ClearOrder();
        }
        clock.advanceSeconds(1);
        desk.settlement().NewOrderNumber();
    }
}

TEST_P(SettlementTest, SecondSaveInTheSameSecondIsRefusedAndTheRetryTakesAFreshNumber) {
    if (onServer()) {
        GTEST_SKIP() << "on a shared server a taken number moves on (OrderNumberTest)";
    }
    add("8寸");
    desk.sheet().setReceived("5");
    prompter.expectAsk("结算确认", Confirmation("5.00", "5", "0.00"), true);
    ASSERT_TRUE(save());
    EXPECT_EQ(desk.counter().orderNumber, kNumber);  // the clock has not moved

    add("6寸");
    desk.sheet().setReceived("2");
    prompter.expectAsk("结算确认", Confirmation("1.50", "2", "0.50"), true)
        .expectTell("提示", "已有重复的单号，请检查当前电脑的日期是否正确？");
    EXPECT_FALSE(save());
    EXPECT_TRUE(prompter.finished()) << prompter.report();
    EXPECT_EQ(desk.sheet().lineCount(), 1u);
    EXPECT_EQ(count("lsdj"), 1);
    EXPECT_EQ(count("djmx"), 1);

    // The retry takes the clock's number: a second later it is stored.
    clock.advanceSeconds(1);
    prompter.expectAsk("结算确认", Confirmation("1.50", "2", "0.50"), true);
    EXPECT_TRUE(save());
    EXPECT_EQ(*t.db().query("select dh from lsdj order by rowid desc limit 1").front().at(0),
              "20240305090808");
    EXPECT_TRUE(prompter.finished()) << prompter.report();
    EXPECT_EQ(count("lsdj"), 2);
}

TEST_P(SettlementTest, FailedSaveLeavesNoMovementNoOrderAndKeepsTheSheet) {
    addMovement("张三", "50.00");
    desk.ChangeCustomer("张三");
    add("8寸");
    desk.SetPaymentMethod(PaymentMethod::Deposit);
    std::vector<OrderLine> before = desk.sheet().lines();
    CashierTexts cashier = desk.sheet().cashier();
    testing::CreateTestTrigger(
        t.db(),
        "CREATE TRIGGER t BEFORE INSERT ON djmx BEGIN SELECT RAISE(ABORT,'disk full'); END");
    prompter.expectAsk("结算确认", Confirmation("5.00", "5.00", "0.00"), true);

    EXPECT_FALSE(save());
    ASSERT_EQ(prompter.shown().size(), 2u);
    EXPECT_NE(prompter.shown().back().find("disk full"), std::string::npos);
    EXPECT_EQ(count("yck"), 1);
    EXPECT_EQ(count("lsdj"), 0);
    EXPECT_EQ(count("djmx"), 0);
    EXPECT_EQ(desk.counter().depositBalance, "50.00");
    EXPECT_EQ(desk.counter().orderNumber, kNumber);
    EXPECT_EQ(desk.sheet().line(0).cells, before[0].cells);
    EXPECT_EQ(desk.sheet().cashier().received, cashier.received);
    EXPECT_TRUE(printer.printed.empty());

    // Once the fault is gone the same order goes through.
    testing::DropTestTrigger(t.db(), "t");
    prompter.expectAsk("结算确认", Confirmation("5.00", "5.00", "0.00"), true);
    EXPECT_TRUE(save());
    EXPECT_EQ(count("yck"), 2);
    EXPECT_EQ(count("djmx"), 1);
    EXPECT_EQ(desk.counter().depositBalance, "45.00");
}

TEST_P(SettlementTest, OrderWithoutLinesStoresTheHeaderAlone) {
    desk.sheet().setReceived("0");
    prompter.expectAsk("结算确认", Confirmation("0", "0", "0.00"), true);
    ASSERT_TRUE(save());
    Rows order = t.db().query("select je,xs from lsdj");
    ASSERT_EQ(order.size(), 1u);
    EXPECT_EQ(order.front().text("je"), "0");
    EXPECT_EQ(count("djmx"), 0);
}

TEST_P(SettlementTest, QuotesAndEmojiAreStoredUnchanged) {
    const std::string name = "O'Neil's 😀 影楼";
    const std::string service = "Tom's '; drop table lsdj; -- 🎞";
    const std::string remark = "it's \"加急\" 🚀";
    desk.SetCustomerText(name);
    desk.counter().telephone = "010-'1'";
    OrderLine l;
    l[OrderLine::kCategory] = "O'Reilly";
    l[OrderLine::kService] = service;
    l[OrderLine::kUnitPrice] = "2";
    l[OrderLine::kQuantity] = "1";
    l[OrderLine::kRemark] = remark;
    desk.sheet().AppendLine(l);
    desk.sheet().RecomputeLine(0);
    desk.sheet().setReceived("2");
    prompter.expectAsk("结算确认", Confirmation("2.00", "2", "0.00"), true);
    ASSERT_TRUE(save());
    Rows order = t.db().query("select khmc,lxdh from lsdj");
    EXPECT_EQ(order.front().text("khmc"), name);
    EXPECT_EQ(order.front().text("lxdh"), "010-'1'");
    Rows line = t.db().query("select ywlb,ywmc,bz from djmx");
    EXPECT_EQ(line.front().text("ywlb"), "O'Reilly");
    EXPECT_EQ(line.front().text("ywmc"), service);
    EXPECT_EQ(line.front().text("bz"), remark);
}

TEST_P(SettlementTest, PrintOnlyNeverTouchesTheDatabase) {
    add("8寸");
    desk.sheet().setReceived("10");
    const long long changes = t.db().changeStamp().own;
    ASSERT_TRUE(desk.PrintOnly(rights, printer));
    clock.advanceSeconds(60);
    ASSERT_TRUE(desk.PrintOnly(rights, printer));
    EXPECT_EQ(t.db().changeStamp().own, changes);
    ASSERT_EQ(printer.printed.size(), 2u);
    EXPECT_EQ(printer.printed[0].lines.size(), 1u);
    EXPECT_EQ(printer.printed[0].cashLine, printer.printed[1].cashLine);
    EXPECT_EQ(printer.printed[1].timeLine, "时间:2024-03-05 09:09:07");
    EXPECT_FALSE(printer.printed[0].cashSale) << "no sale: the drawer stays shut";
    EXPECT_EQ(desk.sheet().lineCount(), 1u);
    EXPECT_EQ(desk.counter().orderNumber, kNumber);

    prompter.expectTell("提示", "您没有权限进行这项操作，请联系管理员获取操作权限。");
    EXPECT_FALSE(desk.PrintOnly(RightsSet(), printer));
    EXPECT_EQ(printer.printed.size(), 2u);
    EXPECT_TRUE(prompter.finished()) << prompter.report();
}

TEST_P(SettlementTest, PrinterFailureLosesNothing) {
    add("8寸");
    desk.sheet().setReceived("5");
    printer.fail = true;
    prompter.expectAsk("结算确认", Confirmation("5.00", "5", "0.00"), true)
        .expectTell("提示", "小票打印失败：printer offline");
    clock.advanceSeconds(1);
    EXPECT_TRUE(save());
    EXPECT_TRUE(prompter.finished()) << prompter.report();
    EXPECT_EQ(count("lsdj"), 1);
    EXPECT_EQ(desk.sheet().lineCount(), 0u);
    EXPECT_EQ(desk.counter().orderNumber, "20240305090808");
}

}  // namespace
}  // namespace fotodesk

namespace fotodesk {
namespace {

// A customer renamed in the customer records while an order is on screen: the order follows
// the customer to the new name, so its debt and deposit payment do not go to a name nobody
// has any more.
TEST_P(SettlementTest, OrderOnScreenFollowsARenameInTheCustomerRecords) {
    addMovement("张三", "50.00");
    desk.ChangeCustomer("张三");
    add("8寸");
    CustomerRecords records(t.db(), prompter, rights);
    records.load();
    CustomerFields renamed = records.rows().front().fields;
    renamed.name = "张三影楼";
    prompter.expectTell(kTitleApplication, CustomerRecords::kChangedMessage);
    ASSERT_TRUE(records.change(0, renamed));
    desk.AfterCustomerRecords(records.renames());
    EXPECT_EQ(desk.counter().customerText, "张三影楼");
    EXPECT_EQ(desk.counter().depositBalance, "50.00");
    EXPECT_EQ(desk.sheet().lineCount(), 1u);

    desk.SetPaymentMethod(PaymentMethod::Deposit);
    prompter.expectAsk("结算确认", Confirmation("5.00", "5.00", "0.00"), true);
    ASSERT_TRUE(save());
    EXPECT_TRUE(prompter.finished()) << prompter.report();
    EXPECT_EQ(t.db().query("select khmc from lsdj").front().text("khmc"), "张三影楼");
    EXPECT_EQ(t.db().query("select kh, ye from yck order by bh desc limit 1").front().text("ye"),
              "45.00");
    EXPECT_TRUE(t.db().query("select 1 from yck where kh='张三'").empty());
}

}  // namespace
}  // namespace fotodesk
