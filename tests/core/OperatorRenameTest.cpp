#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <tuple>

#include "EngineTest.h"
#include "TestDatabase.h"
#include "audit/AuditLog.h"
#include "audit/OperatorRenames.h"
#include "common/Clock.h"
#include "common/Prompter.h"
#include "customer/CustomerRecords.h"
#include "customer/DebtWriteOff.h"
#include "customer/PrepaidDeposits.h"
#include "history/OrderHistory.h"
#include "order/OrderDesk.h"
#include "till/ShiftClose.h"
#include "users/OperatorLogin.h"
#include "users/UserAdministration.h"

namespace fotodesk {
namespace {

constexpr const char* kClerk = "小李";
constexpr const char* kRenamed = "李四";

// Confirms every question and keeps every message, as an operator who says yes.
class KeepingPrompter : public Prompter {
public:
    void tell(const std::string&, const std::string& text) override { told.push_back(text); }
    bool ask(const std::string&, const std::string&) override { return true; }
    std::vector<std::string> told;
};

// Every figure of a shift but the operator's name, one "name=value" a line.
std::string Figures(const ShiftFigures& f) {
    return "period=" + f.period.from + " to " + f.period.to +
           "\norders=" + std::to_string(f.orders) + "\nlines=" + std::to_string(f.lines) +
           "\nsales=" + f.sales.text() + "\ndue=" + f.salesAfterDiscount.text() +
           "\ncash=" + f.cashForOrders.text() + "\ndeposit=" + f.depositPayments.text() +
           "\ncredit=" + f.creditGiven.text() + "\ndebtsCash=" + f.debtsPaidCash.text() +
           "\ndebtsDeposit=" + f.debtsPaidDeposit.text() + "\ntopUps=" + f.topUpsCash.text() +
           "\nrefunds=" + f.refundsCash.text() + "\ndeleted=" + f.deletedOrdersCash.text() +
           "\nfloat=" + f.openingFloat.text() + "\nexpected=" + f.expectedCash().text();
}

// A clerk's day at the counter. The first shift takes a cash order and is closed at 08:00
// with 200.00 counted, the float of the next one. The open shift takes a cash order, a cash
// top-up, an order on credit and a cash write-off of part of it, and deletes the first
// shift's order, whose cash leaves the drawer again.
class ClerksDay {
public:
    explicit ClerksDay(Database::Kind kind) : t(kind) {}

    void open() {
        db().setActor({"管理员", "前台1"});
        UserAdministration admin(db(), prompter, "管理员");
        admin.load();
        ASSERT_TRUE(admin.add(kClerk, "李小", "138"));
        CustomerRecords records(db(), prompter, RightsSet::all());
        CustomerFields boxes;
        boxes.name = "张三";
        ASSERT_GE(records.add(boxes), 0);

        ASSERT_TRUE(OperatorLogin(db(), prompter).login(kClerk, "").has_value());
        desk.Start();
        at(7, 30);
        const std::string first = saveOrder(PaymentMethod::Cash);
        at(8, 0);
        {
            ShiftClose close(db(), prompter, clock, Operator{kClerk, RightsSet::all()});
            close.loadCurrentShift();
            ASSERT_TRUE(close.close("200", "").has_value());
        }
        at(9, 0);
        saveOrder(PaymentMethod::Cash);
        at(10, 0);
        PrepaidDeposits deposits(db(), prompter, clock, "张三");
        deposits.load();
        ASSERT_GE(deposits.book(PrepaidDeposits::TopUp, "100", kClerk, ""), 0);
        at(10, 30);
        saveOrder(PaymentMethod::Credit);
        at(11, 0);
        DebtWriteOff debts(db(), prompter, clock, "张三");
        debts.open();
        ASSERT_TRUE(debts.writeOff("20", DebtWriteOff::Payment::Cash, kClerk, ""));
        at(11, 30);
        deleteOrder(first);
        at(12, 0);
    }

    // Saves 25 of the first service for 张三, paid in full in cash or left owing.
    std::string saveOrder(PaymentMethod method) {
        desk.ChangeCustomer("张三");
        desk.AddService(0);
        EXPECT_TRUE(desk.EditCell(0, OrderLine::kQuantity, "25"));
        desk.SetPaymentMethod(method);
        if (method == PaymentMethod::Cash) {
            desk.sheet().setReceived(desk.sheet().cashier().receivable);
        }
        const std::string number = desk.counter().orderNumber;
        EXPECT_TRUE(desk.SaveOrder(RightsSet::all(), nullptr)) << number;
        return number;
    }

    void deleteOrder(const std::string& number) {
        OrderHistory history(db(), prompter, RightsSet::all(), clock);
        HistoryFilter filter;
        filter.dateRange = false;
        filter.orderNumber = number;
        history.query(filter);
        ASSERT_EQ(history.orders().size(), 1u);
        history.select(0);
        ASSERT_TRUE(history.deleteSelected());
    }

    // The figures of the operator's open shift, up to now.
    ShiftFigures shift(const std::string& name) {
        ShiftClose close(db(), prompter, clock, Operator{name, RightsSet::all()});
        close.loadCurrentShift();
        return close.figures();
    }

    // The row of the name in the user list.
    size_t rowOf(const UserAdministration& users, const std::string& name) {
        for (size_t row = 0; row < users.users().size(); ++row) {
            if (users.users()[row].loginName == name) {
                return row;
            }
        }
        ADD_FAILURE() << "no user " << name;
        return 0;
    }

    // Renames the account, keeping its other fields and rights.
    bool rename(UserAdministration& users, const std::string& from, const std::string& to) {
        const size_t row = rowOf(users, from);
        const UserRow user = users.users()[row];
        return users.change(
            row, {to, user.fullName, user.telephone, false, "", "", users.rightsOf(row)});
    }

    long long count(const std::string& sql, const SqlParams& params = {}) {
        return std::stoll(*db().query(sql, params).front().at(0));
    }

    void at(int hour, int minute) { clock.set({2026, 12, 13, hour, minute, 0}); }
    Database& db() { return t.db(); }

    testing::TestDatabase t;
    KeepingPrompter prompter;
    FixedClock clock{{2026, 12, 13, 7, 0, 0}};
    OrderDesk desk{t.db(), prompter, clock};
};

class OperatorRename : public testing::EngineTest {};
FOTODESK_ON_BOTH_ENGINES(OperatorRename);

TEST_P(OperatorRename, TheOpenShiftStaysWholeAndClosesBalancedUnderTheNewName) {
    ClerksDay day(GetParam());
    day.open();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    const ShiftFigures before = day.shift(kClerk);
    // The day is what it should be, so the comparison below has something to compare.
    EXPECT_EQ(before.orders, 2);
    EXPECT_EQ(before.openingFloat.text(), "200.00");
    EXPECT_EQ(before.topUpsCash.text(), "100.00");
    EXPECT_EQ(before.debtsPaidCash.text(), "20.00");
    EXPECT_FALSE(before.cashForOrders.isZero());
    EXPECT_EQ(before.deletedOrdersCash, before.cashForOrders);  // the same service twice

    // The clerk, logged in, renames the own account.
    const std::string counter = day.db().actor().counter;
    UserAdministration users(day.db(), day.prompter, kClerk);
    users.load();
    ASSERT_TRUE(day.rename(users, kClerk, kRenamed));
    EXPECT_EQ(day.db().actor().operatorName, kRenamed);
    EXPECT_EQ(day.db().actor().counter, counter);
    EXPECT_EQ(users.loggedInName(), kRenamed);
    EXPECT_EQ(OperatorLogin(day.db(), day.prompter).presentName(kClerk), kRenamed);

    const ShiftFigures after = day.shift(kRenamed);
    EXPECT_EQ(Figures(after), Figures(before));
    EXPECT_EQ(day.shift(kClerk).orders, 0);
    for (const char* table : {"lsdj", "yck", "hxjl", "jbjz"}) {
        EXPECT_EQ(day.count(std::string("select count(*) from ") + table + " where czy=?",
                            {std::string(kClerk)}),
                  0)
            << table;
    }

    // The shift goes on under the new name, and counting the drawer balances it.
    day.at(12, 30);
    day.saveOrder(PaymentMethod::Cash);
    EXPECT_EQ(day.count("select count(*) from lsdj where czy=?", {std::string(kRenamed)}), 3);
    ShiftClose close(day.db(), day.prompter, day.clock, Operator{kRenamed, RightsSet::all()});
    close.loadCurrentShift();
    const Money expected = before.expectedCash() + before.cashForOrders;
    EXPECT_EQ(close.figures().expectedCash(), expected);
    EXPECT_EQ(close.differenceText(expected.text()), "0.00");
    const auto record = close.close(expected.text(), "");
    ASSERT_TRUE(record.has_value());
    EXPECT_TRUE(record->difference.isZero());
    EXPECT_EQ(record->figures.operatorName, kRenamed);
    EXPECT_EQ(record->figures.openingFloat.text(), "200.00");
    EXPECT_EQ(record->figures.orders, 3);
    EXPECT_EQ(ShiftClose::Closes(day.db(), kRenamed, 10).size(), 2u);
    EXPECT_TRUE(ShiftClose::Closes(day.db(), kClerk, 10).empty());
}

TEST_P(OperatorRename, AnAdministratorsRenameIsAuditedAndTheClerkLogsInUnderTheNewName) {
    ClerksDay day(GetParam());
    day.open();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    const ShiftFigures before = day.shift(kClerk);

    day.db().setActor({"管理员", "前台2"});
    UserAdministration users(day.db(), day.prompter, "管理员");
    users.load();
    ASSERT_TRUE(day.rename(users, kClerk, kRenamed));
    // Only the operator renamed moves: the administrator goes on as before.
    EXPECT_EQ(day.db().actor().operatorName, "管理员");
    EXPECT_EQ(users.loggedInName(), "管理员");

    AuditFilter renames;
    renames.dateRange = false;
    renames.action = AuditLog::kOperatorRenamed;
    const auto rows = AuditLog::Find(day.db(), renames);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].operatorName, "管理员");
    EXPECT_EQ(rows[0].counter, "前台2");
    EXPECT_EQ(rows[0].object, kClerk);
    EXPECT_EQ(rows[0].before, "用户名=小李");
    EXPECT_EQ(rows[0].after, "用户名=李四\n订单=2\n预存款记录=1\n核销记录=1\n交班记录=1");

    // The old name no longer logs in; the new one does, and finds the shift as it was.
    KeepingPrompter quiet;
    EXPECT_FALSE(OperatorLogin(day.db(), quiet).login(kClerk, "").has_value());
    ASSERT_TRUE(OperatorLogin(day.db(), quiet).login(kRenamed, "").has_value());
    EXPECT_EQ(Figures(day.shift(kRenamed)), Figures(before));

    // The audit log keeps the rows as written and finds them by the present name too.
    AuditFilter byClerk;
    byClerk.dateRange = false;
    byClerk.operatorName = kRenamed;
    std::vector<std::string> actions;
    for (const AuditEntry& e : AuditLog::Find(day.db(), byClerk)) {
        EXPECT_EQ(e.operatorName, kClerk);
        actions.push_back(e.action);
    }
    EXPECT_EQ(actions, (std::vector<std::string>{AuditLog::kDepositMovement, AuditLog::kWriteOff,
                                                 AuditLog::kOrderDeleted}));
    byClerk.operatorName = kClerk;
    EXPECT_EQ(AuditLog::Find(day.db(), byClerk).size(), 3u);
    const auto names = AuditLog::Operators(day.db());
    EXPECT_NE(std::find(names.begin(), names.end(), kRenamed), names.end());
}

TEST_P(OperatorRename, IsRefusedForANameInUseOrHoldingADeletedOperatorsRecords) {
    ClerksDay day(GetParam());
    day.open();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    // An operator who took an order and was deleted leaves it under the name.
    day.db().setActor({"管理员", "前台1"});
    UserAdministration users(day.db(), day.prompter, "管理员");
    users.load();
    ASSERT_TRUE(users.add("老王", "", ""));
    day.db().setActor({"老王", "前台1"});
    day.saveOrder(PaymentMethod::Cash);
    day.db().setActor({"管理员", "前台1"});
    ASSERT_TRUE(users.remove(day.rowOf(users, "老王")));

    const std::string stored =
        testing::DumpTables(day.db(), {"czqx", "lsdj", "yck", "hxjl", "jbjz", "czrz", "czygm"});
    day.prompter.told.clear();
    EXPECT_FALSE(day.rename(users, kClerk, "管理员"));
    EXPECT_FALSE(day.rename(users, kClerk, "老王"));
    EXPECT_EQ(day.prompter.told,
              (std::vector<std::string>{
                  UserAdministration::kNameExistsMessage,
                  "登录名[老王]下还存有以前操作员的记录，不能改用此名称，请重新输入！"}));
    EXPECT_EQ(
        testing::DumpTables(day.db(), {"czqx", "lsdj", "yck", "hxjl", "jbjz", "czrz", "czygm"}),
        stored);
    EXPECT_EQ(users.users()[day.rowOf(users, kClerk)].loginName, kClerk);
}

// Where the rename is made to fail: a write refused as a full disk or a broken statement
// would refuse it.
struct FailureCase {
    const char* name;
    const char* trigger;
};

const FailureCase kFailures[] = {
    {"account",
     "CREATE TRIGGER fail_rename BEFORE UPDATE ON czqx BEGIN "
     "SELECT RAISE(ABORT, 'disk full'); END"},
    {"orders",
     "CREATE TRIGGER fail_rename BEFORE UPDATE ON lsdj BEGIN "
     "SELECT RAISE(ABORT, 'disk full'); END"},
    {"shift_closes",
     "CREATE TRIGGER fail_rename BEFORE UPDATE ON jbjz BEGIN "
     "SELECT RAISE(ABORT, 'disk full'); END"},
    {"audit_row",
     "CREATE TRIGGER fail_rename BEFORE INSERT ON czrz WHEN NEW.dz = '操作员改名' "
     "BEGIN SELECT RAISE(ABORT, 'disk full'); END"},
    {"rename_row",
     "CREATE TRIGGER fail_rename BEFORE INSERT ON czygm BEGIN "
     "SELECT RAISE(ABORT, 'disk full'); END"},
};

class OperatorRenameFailure
    : public ::testing::TestWithParam<std::tuple<FailureCase, Database::Kind>> {
protected:
    void SetUp() override {
        if (std::get<1>(GetParam()) == Database::Kind::Postgres && !testing::TestServer()) {
            GTEST_SKIP() << testing::kNoServerMessage;
        }
    }
};

TEST_P(OperatorRenameFailure, StoresNothingAndTheClerkGoesOnUnderTheOldName) {
    ClerksDay day(std::get<1>(GetParam()));
    day.open();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    const ShiftFigures before = day.shift(kClerk);
    const auto tables = {"czqx", "lsdj", "yck", "hxjl", "jbjz", "czrz", "czygm"};
    const std::string stored = testing::DumpTables(day.db(), tables);
    testing::CreateTestTrigger(day.db(), std::get<0>(GetParam()).trigger);

    UserAdministration users(day.db(), day.prompter, kClerk);
    users.load();
    day.prompter.told.clear();
    EXPECT_FALSE(day.rename(users, kClerk, kRenamed));
    ASSERT_EQ(day.prompter.told.size(), 1u);
    EXPECT_NE(day.prompter.told[0].find("disk full"), std::string::npos) << day.prompter.told[0];
    EXPECT_EQ(testing::DumpTables(day.db(), tables), stored);
    EXPECT_EQ(day.db().actor().operatorName, kClerk);
    EXPECT_EQ(users.loggedInName(), kClerk);
    EXPECT_EQ(users.users()[day.rowOf(users, kClerk)].loginName, kClerk);
    EXPECT_EQ(Figures(day.shift(kClerk)), Figures(before));

    // Nothing was left half done: once the write goes through, the same rename works.
    testing::DropTestTrigger(day.db(), "fail_rename");
    ASSERT_TRUE(day.rename(users, kClerk, kRenamed));
    EXPECT_EQ(Figures(day.shift(kRenamed)), Figures(before));
}

INSTANTIATE_TEST_SUITE_P(
    Steps, OperatorRenameFailure,
    ::testing::Combine(::testing::ValuesIn(kFailures),
                       ::testing::Values(Database::Kind::Sqlite, Database::Kind::Postgres)),
    [](const auto& param_info) {
        return std::string(std::get<0>(param_info.param).name) +
               (std::get<1>(param_info.param) == Database::Kind::Sqlite ? "_Sqlite" : "_Postgres");
    });

// The audit log is never rewritten, so the rows of each name are told apart by the renames:
// 甲 writes, is renamed 乙 and writes again; a new operator takes the name 甲 and writes;
// 乙 is renamed 丙 and writes, and is renamed back to 乙 and writes once more.
TEST_P(OperatorRename, AuditRowsBelongToTheOperatorWhoWroteThemWhateverTheNamesSince) {
    testing::TestDatabase t(GetParam());
    KeepingPrompter prompter;
    const LocalDateTime at{2026, 12, 13, 9, 0, 0};
    auto write = [&](const std::string& name, const std::string& what) {
        t.db().setActor({name, "前台1"});
        AuditLog::Record(t.db(), at, AuditLog::kRestore, what, "", "");
    };
    UserAdministration users(t.db(), prompter, "管理员");
    users.load();
    auto rename = [&](const std::string& from, const std::string& to) {
        t.db().setActor({"管理员", "前台1"});
        size_t row = 0;
        while (users.users()[row].loginName != from) {
            ++row;
        }
        ASSERT_TRUE(users.change(row, {to, "", "", false, "", "", {}}));
    };
    t.db().setActor({"管理员", "前台1"});
    ASSERT_TRUE(users.add("甲", "", ""));
    write("甲", "first of 甲");
    rename("甲", "乙");
    write("乙", "first of 乙");
    ASSERT_TRUE(users.add("甲", "", ""));
    write("甲", "new 甲");
    rename("乙", "丙");
    write("丙", "first of 丙");
    rename("丙", "乙");  // back to a name the operator had
    write("乙", "second of 乙");

    auto objects = [&](const std::string& name) {
        AuditFilter filter;
        filter.dateRange = false;
        filter.operatorName = name;
        filter.action = AuditLog::kRestore;
        std::vector<std::string> found;
        for (const AuditEntry& e : AuditLog::Find(t.db(), filter)) {
            found.push_back(e.object);
        }
        return found;
    };
    using Names = std::vector<std::string>;
    // The operator now called 乙 wrote all of its rows under three names.
    EXPECT_EQ(objects("乙"), (Names{"first of 甲", "first of 乙", "first of 丙", "second of 乙"}));
    // The new 甲 wrote one row; the rows written as 甲 before are listed under that name too.
    EXPECT_EQ(objects("甲"), (Names{"first of 甲", "new 甲"}));
    EXPECT_EQ(objects("丙"), (Names{"first of 丙"}));

    const OperatorRenames renames = OperatorRenames::Load(t.db());
    SqlParams params;
    // Only the row the new 甲 wrote is that operator's own.
    const std::string condition = OperatorRenames::Condition(renames.spans("甲"), params);
    params.emplace_back(std::string(AuditLog::kRestore));
    std::vector<std::string> ofNew;
    t.db().scan("SELECT dx FROM czrz WHERE " + condition + " AND dz = ? ORDER BY bh", params,
                [&](const RowCursor& row) { ofNew.emplace_back(row.text(0)); });
    EXPECT_EQ(ofNew, (Names{"new 甲"}));

    // Which operator a row's name stands for now.
    AuditFilter all;
    all.dateRange = false;
    all.action = AuditLog::kRestore;
    Names present;
    for (const AuditEntry& e : AuditLog::Find(t.db(), all)) {
        present.push_back(renames.presentName(e.operatorName, e.bh));
    }
    EXPECT_EQ(present, (Names{"乙", "乙", "甲", "乙", "乙"}));
}

}  // namespace
}  // namespace fotodesk
