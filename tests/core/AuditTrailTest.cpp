/*
 * Checks the audit log kept in the czrz table on both SQLite and Postgres. Each AuditCase performs
 * one real change through a business class, with every question confirmed and a fixed clock. The
 * parameterized test then finds the newest entry of the expected action and checks the operator,
 * the counter, the object, and what the before and after texts contain. The remaining tests check
 * that a deleted order's full content is kept, that rows cannot be updated, deleted or replaced by
 * an insert, that the upgrade adds the replace guard to an older log, that a refused change logs
 * nothing, and that a restore keeps the log and records itself.
 */
#include <gtest/gtest.h>

#include <functional>

#include "EngineTest.h"
#include "HistoryFixture.h"
#include "TestDatabase.h"
#include "audit/AuditLog.h"
#include "backup/DatabaseBackup.h"
#include "backup/ServerBackup.h"
#include "common/Clock.h"
#include "customer/CustomerPrices.h"
#include "customer/CustomerRecords.h"
#include "customer/DebtWriteOff.h"
#include "customer/PrepaidDeposits.h"
#include "history/OrderHistory.h"
#include "pricelist/AreaPriceList.h"
#include "pricelist/ServicePriceList.h"
#include "schema/SchemaUpgrade.h"
#include "users/UserAdministration.h"

namespace fotodesk {
namespace {

// Confirms every question and lets every message pass.
class YesPrompter : public Prompter {
public:
    void tell(const std::string&, const std::string&) override {}
    // Answering yes lets every confirmation in the actions go ahead, so each case reaches its
    // write.
    bool ask(const std::string&, const std::string&) override { return true; }
};

// One fixed moment for every clock and every direct Record call, so no test depends on the real
// time.
const LocalDateTime kAt{2026, 12, 13, 10, 0, 0};

// With dateRange off, the filter returns every row whatever its time.
AuditFilter AllRows() {
    AuditFilter all;
    all.dateRange = false;
    return all;
}

// One audited action: name labels the test, act performs the change, action selects the entries,
// object must match exactly, and before and after are substrings searched for in the entry's
// texts.
struct AuditCase {
    const char* name;
    std::function<void(Database&, Prompter&, FixedClock&)> act;
    const char* action;
    const char* object;
    const char* before;  // found in the before text
    const char* after;   // found in the after text
};

// Adds an order with one service line, lists history without a date range, selects the first row
// and deletes it. The ASSERT inside this helper only returns from the helper, which the test
// checks afterwards.
void DeleteOrder(Database& db, Prompter& p, FixedClock& clock) {
    testing::AddOrder(
        db, {"20261213090000", "张三", "138", "2026-12-13 09:00:00", "30.00", "", "30", "加急"});
    testing::AddLine(db, "20261213090000",
                     testing::ServiceLine("数码冲印", "5寸", "1.00", "30", "30.00"));
    OrderHistory history(db, p, RightsSet::all(), clock);
    HistoryFilter filter;
    filter.dateRange = false;
    history.query(filter);
    history.select(0);
    ASSERT_TRUE(history.deleteSelected());
}

void ChangeServicePrice(Database& db, Prompter& p, FixedClock&) {
    ServicePriceList list(db, p);
    list.loadType("数码");
    size_t row = 0;
    // Searches the 数码 list for 5寸; ASSERT_LT stops the case when it is absent.
    while (row < list.rows().size() && list.rows()[row].entry.name != "5寸") {
        ++row;
    }
    ASSERT_LT(row, list.rows().size());
    ServiceEntry entry = list.rows()[row].entry;
    entry.price = "1.20";
    ASSERT_TRUE(list.change(row, entry));
}

void ChangeAreaPrice(Database& db, Prompter& p, FixedClock&) {
    AreaPriceList list(db, p);
    list.load();
    // Keeps the first area row's type and changes only its square-metre price.
    ASSERT_TRUE(list.change(0, list.rows()[0].type, "88"));
}

void ChangeCustomerPrice(Database& db, Prompter& p, FixedClock&) {
    CustomerRecords records(db, p, RightsSet::all());
    CustomerFields boxes;
    boxes.name = "张三";
    ASSERT_GE(records.add(boxes), 0);
    CustomerPrices prices(db, p, "张三");
    prices.loadServiceType("数码");
    // Sets a special price on the first service of the type and saves it; the case expects the
    // default price in before and the special price in after.
    prices.setSpecialPrice(0, "0.80");
    ASSERT_TRUE(prices.save());
}

void AddServicePrice(Database& db, Prompter& p, FixedClock&) {
    ServicePriceList list(db, p);
    list.loadType("数码");
    ASSERT_TRUE(list.add({"数码冲印", "36寸海报", "张", "6.00"}));
}

// The row of a service in the template's list of its type.
size_t ServiceRow(const ServicePriceList& list, const std::string& name) {
    // Returns rows().size() when no row has the name, so callers compare against that before using
    // the row.
    size_t row = 0;
    while (row < list.rows().size() && list.rows()[row].entry.name != name) {
        ++row;
    }
    return row;
}

void DeleteServicePrice(Database& db, Prompter& p, FixedClock&) {
    ServicePriceList list(db, p);
    list.loadType("数码");
    const size_t row = ServiceRow(list, "5寸");
    ASSERT_LT(row, list.rows().size());
    ASSERT_TRUE(list.remove(row));
}

void AddAreaPrice(Database& db, Prompter& p, FixedClock&) {
    AreaPriceList list(db, p);
    list.load();
    ASSERT_TRUE(list.add("灯箱片", "120"));
}

void DeleteAreaPrice(Database& db, Prompter& p, FixedClock&) {
    AreaPriceList list(db, p);
    list.load();
    ASSERT_TRUE(list.remove(0));
}

void RenameCustomer(Database& db, Prompter& p, FixedClock&) {
    CustomerRecords records(db, p, RightsSet::all());
    CustomerFields boxes{"张三", "138", "", "", "", ""};
    // The row that add returns is the one renamed; a negative row stops the case.
    const int row = records.add(boxes);
    ASSERT_GE(row, 0);
    boxes.name = "张三丰";
    ASSERT_TRUE(records.change(row, boxes));
}

void DeleteCustomer(Database& db, Prompter& p, FixedClock&) {
    CustomerRecords records(db, p, RightsSet::all());
    CustomerFields boxes{"张三", "", "", "东街1号", "", ""};
    ASSERT_TRUE(records.remove(records.add(boxes)));
}

void TopUp(Database& db, Prompter& p, FixedClock& clock) {
    PrepaidDeposits deposits(db, p, clock, "张三");
    deposits.load();
    // book returns 0 when the movement is booked; the refund test below expects -1 for a refused
    // one.
    ASSERT_EQ(deposits.book(PrepaidDeposits::TopUp, "100", "店员", ""), 0);
}

void WriteOff(Database& db, Prompter& p, FixedClock& clock) {
    testing::AddOrder(db,
                      {"20261213080000", "李四", "", "2026-12-13 08:00:00", "80.00", "", "30", ""});
    DebtWriteOff debts(db, p, clock, "李四");
    debts.open();
    // Writes off 20 of the order's outstanding amount in cash; the case expects the debt in before
    // and the written-off amount in after.
    ASSERT_TRUE(debts.writeOff("20", DebtWriteOff::Payment::Cash, "店员", ""));
}

void AddOperator(Database& db, Prompter& p, FixedClock&) {
    UserAdministration users(db, p, "管理员");
    users.load();
    ASSERT_TRUE(users.add("小王", "王五", "139"));
}

void ChangeRights(Database& db, Prompter& p, FixedClock& clock) {
    AddOperator(db, p, clock);
    // A second UserAdministration loads again to see the operator just added; the change and
    // remove calls use index 1 for that operator.
    UserAdministration users(db, p, "管理员");
    users.load();
    UserChange change{"小王", "王五", "139", false, "", "", RightsSet()};
    // Only TakeOrders is set, so the after text should list just that right's label.
    change.rights.set(Right::TakeOrders, 1);
    ASSERT_TRUE(users.change(1, change));
}

void ResetPassword(Database& db, Prompter& p, FixedClock& clock) {
    AddOperator(db, p, clock);
    UserAdministration users(db, p, "管理员");
    users.load();
    // The reset flag comes with the same password typed twice. The telephone also changes, so
    // before shows the old number, and the test checks that the password itself never appears.
    UserChange change{"小王", "王五", "137", true, "secret", "secret", RightsSet()};
    ASSERT_TRUE(users.change(1, change));
}

void DeleteOperator(Database& db, Prompter& p, FixedClock& clock) {
    AddOperator(db, p, clock);
    UserAdministration users(db, p, "管理员");
    users.load();
    ASSERT_TRUE(users.remove(1));
}

// Each row pairs an action with the entry it must leave. A case whose helper adds an operator
// first also leaves an add entry, which the action filter keeps out.
const AuditCase kCases[] = {
    {"order deleted", DeleteOrder, AuditLog::kOrderDeleted, "20261213090000", "khmc=张三", ""},
    {"service price", ChangeServicePrice, AuditLog::kPriceChanged, "系统默认/数码/数码冲印/5寸",
     "门市价=1.00", "门市价=1.20"},
    {"area price", ChangeAreaPrice, AuditLog::kPriceChanged, "系统默认/相纸", "平米价=80",
     "平米价=88"},
    {"service price added", AddServicePrice, AuditLog::kPriceAdded,
     "系统默认/数码/数码冲印/36寸海报", "", "门市价=6.00"},
    {"service price deleted", DeleteServicePrice, AuditLog::kPriceDeleted,
     "系统默认/数码/数码冲印/5寸", "门市价=1.00", ""},
    {"area price added", AddAreaPrice, AuditLog::kPriceAdded, "系统默认/灯箱片", "", "平米价=120"},
    {"area price deleted", DeleteAreaPrice, AuditLog::kPriceDeleted, "系统默认/相纸", "平米价=80",
     ""},
    {"customer renamed", RenameCustomer, AuditLog::kCustomerRenamed, "张三", "客户名称=张三\n",
     "客户名称=张三丰"},
    {"customer deleted", DeleteCustomer, AuditLog::kCustomerDeleted, "张三", "地址=东街1号", ""},
    {"customer price", ChangeCustomerPrice, AuditLog::kPriceChanged, "张三/5寸", "特殊价=1.00",
     "特殊价=0.80"},
    {"deposit top-up", TopUp, AuditLog::kDepositMovement, "张三", "余额=0.00", "金额=+100"},
    {"write-off", WriteOff, AuditLog::kWriteOff, "李四", "欠款=50.00", "核销金额=20"},
    {"operator added", AddOperator, AuditLog::kOperatorAdded, "小王", "", "真实姓名=王五"},
    {"rights changed", ChangeRights, AuditLog::kRightsChanged, "小王",
     "权限=", "权限=允许开单操作"},
    {"password reset", ResetPassword, AuditLog::kOperatorChanged, "小王", "电话=139",
     "密码=已重置"},
    {"operator deleted", DeleteOperator, AuditLog::kOperatorDeleted, "小王", "用户名=小王", ""},
};

class AuditTrailTest : public ::testing::TestWithParam<std::tuple<AuditCase, Database::Kind>> {
protected:
    void SetUp() override {
        // Postgres runs are skipped when no test server is available; SQLite runs always go ahead.
        if (std::get<1>(GetParam()) == Database::Kind::Postgres && !testing::TestServer()) {
            GTEST_SKIP() << testing::kNoServerMessage;
        }
    }
};

TEST_P(AuditTrailTest, TheChangeLeavesItsRowWithWhoAndWhere) {
    const AuditCase& c = std::get<0>(GetParam());
    testing::TestDatabase t(std::get<1>(GetParam()));
    // The actor set here is what every entry must name as operator and counter.
    t.db().setActor({"管理员", "前台1"});
    YesPrompter prompter;
    FixedClock clock(kAt);
    c.act(t.db(), prompter, clock);
    // A failed ASSERT in the helper only returned from the helper, so the test stops here instead
    // of checking a log that was never written.
    if (::testing::Test::HasFatalFailure()) {
        return;
    }
    AuditFilter all;
    all.dateRange = false;
    all.action = c.action;
    const auto entries = AuditLog::Find(t.db(), all);
    ASSERT_FALSE(entries.empty());
    // Filtering by action and taking the last entry ignores rows that other steps of the case may
    // leave.
    const AuditEntry& e = entries.back();
    EXPECT_EQ(e.operatorName, "管理员");
    EXPECT_EQ(e.counter, "前台1");
    EXPECT_EQ(e.object, c.object);
    EXPECT_NE(e.before.find(c.before), std::string::npos) << e.before;
    EXPECT_NE(e.after.find(c.after), std::string::npos) << e.after;
    // A password never reaches the log.
    EXPECT_EQ(e.after.find("secret"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Actions, AuditTrailTest,
                         ::testing::Combine(::testing::ValuesIn(kCases),
                                            ::testing::Values(Database::Kind::Sqlite,
                                                              Database::Kind::Postgres)),
                         [](const auto& param_info) {
                             // Builds a test name from the case name, with spaces and hyphens
                             // turned into underscores, plus the engine; for example, "deposit
                             // top-up" on SQLite becomes deposit_top_up_Sqlite.
                             std::string name = std::get<0>(param_info.param).name;
                             for (char& ch : name) {
                                 if (ch == ' ' || ch == '-') {
                                     ch = '_';
                                 }
                             }
                             return name + (std::get<1>(param_info.param) == Database::Kind::Sqlite
                                                ? "_Sqlite"
                                                : "_Postgres");
                         });

class AuditTrail : public testing::EngineTest {};
FOTODESK_ON_BOTH_ENGINES(AuditTrail);

// The order and its lines leave lsdj and djmx. The single entry's before text keeps the order's
// fields and its line as a 明细1 entry of pipe-separated values.
TEST_P(AuditTrail, ADeletedOrderKeepsEveryLineInItsRow) {
    testing::TestDatabase t(GetParam());
    YesPrompter prompter;
    FixedClock clock(kAt);
    DeleteOrder(t.db(), prompter, clock);
    EXPECT_TRUE(t.db().query("select * from lsdj").empty());
    EXPECT_TRUE(t.db().query("select * from djmx").empty());
    AuditFilter all;
    all.dateRange = false;
    const auto entries = AuditLog::Find(t.db(), all);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_NE(entries[0].before.find("je=30.00\n"), std::string::npos);
    EXPECT_NE(entries[0].before.find("bz=加急"), std::string::npos);
    EXPECT_NE(entries[0].before.find("明细1=|数码冲印|5寸|张|||1.00|30||30.00|"), std::string::npos)
        << entries[0].before;
}

TEST_P(AuditTrail, RowsCannotBeChangedOrDeleted) {
    testing::TestDatabase t(GetParam());
    // Recording works, but afterwards neither an update nor a delete of czrz gets through, and the
    // row is still there.
    AuditLog::Record(t.db(), kAt, AuditLog::kRestore, "x", "", "");
    EXPECT_THROW(t.db().execute("update czrz set dz='x'"), DbError);
    EXPECT_THROW(t.db().execute("delete from czrz"), DbError);
    EXPECT_EQ(t.db().query("select * from czrz").size(), 1u);
}

// An insert whose number is taken would put a new row in the place of an old one (SQLite's
// INSERT OR REPLACE and REPLACE INTO, an upsert on either engine): every form is refused and
// the old row stays as it was, while new rows still go in.
TEST_P(AuditTrail, RowsCannotBeReplacedByAnInsert) {
    testing::TestDatabase t(GetParam());
    t.db().setActor({"管理员", "前台1"});
    AuditLog::Record(t.db(), kAt, AuditLog::kOrderDeleted, "20261213090000", "zffs=现金结算\nje=30",
                     "");
    // The existing row's number, reused below so every statement collides with that row.
    const long long bh = AuditLog::Find(t.db(), AllRows()).front().bh;
    // A dump of the table taken before the attempts, compared after each one to show that nothing
    // changed.
    const std::string before = testing::DumpTables(t.db(), {"czrz"});
    std::vector<std::string> statements = {
        "insert into czrz(bh,sj,czy,dz,dx,qz) values(?,?,?,?,?,?)",
        "insert into czrz(bh,sj,czy,dz,dx,qz) values(?,?,?,?,?,?) "
        "on conflict(bh) do update set dz=excluded.dz, dx=excluded.dx, qz=excluded.qz",
    };
    // The SQLite-only forms, insert or ignore among them, are tried only off the server.
    if (!onServer()) {
        statements.push_back("insert or replace into czrz(bh,sj,czy,dz,dx,qz) values(?,?,?,?,?,?)");
        statements.push_back("replace into czrz(bh,sj,czy,dz,dx,qz) values(?,?,?,?,?,?)");
        statements.push_back("insert or ignore into czrz(bh,sj,czy,dz,dx,qz) values(?,?,?,?,?,?)");
    }
    for (const std::string& sql : statements) {
        EXPECT_THROW(t.db().execute(sql, {bh, std::string("2026-12-13 10:00:00"),
                                          std::string("管理员"), std::string(AuditLog::kRestore),
                                          std::string("rewritten"), std::string("")}),
                     DbError)
            << sql;
        EXPECT_EQ(testing::DumpTables(t.db(), {"czrz"}), before) << sql;
    }
    // New rows still go in, both through Record and through a plain insert with a fresh number and
    // fewer columns.
    AuditLog::Record(t.db(), kAt, AuditLog::kRestore, "after", "", "");
    t.db().execute("insert into czrz(bh,sj,dz,dx) values(?,?,?,?)",
                   {bh + 10, std::string("2026-12-13 11:00:00"), std::string(AuditLog::kRestore),
                    std::string("numbered")});
    const auto entries = AuditLog::Find(t.db(), AllRows());
    // Three rows: the original with its before text unchanged, then the two new ones in order.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].object, "20261213090000");
    EXPECT_EQ(entries[0].before, "zffs=现金结算\nje=30");
    EXPECT_EQ(entries[1].object, "after");
    EXPECT_EQ(entries[2].object, "numbered");
}

// A database whose log was guarded against changes and deletions only gets the insert guard
// at the next start's upgrade.
TEST_P(AuditTrail, TheUpgradeGuardsAnOlderLogAgainstReplacing) {
    testing::TestDatabase t(GetParam());
    AuditLog::Record(t.db(), kAt, AuditLog::kOrderDeleted, "kept", "", "");
    // Removing the replace trigger leaves the log as an older database had it; on Postgres, drop
    // trigger must also name the table.
    t.db().execute(onServer() ? "drop trigger czrz_no_replace on czrz"
                              : "drop trigger czrz_no_replace");
    // A database of an older version carries no stamp of the upgrade's steps.
    t.db().execute("delete from schema_version");
    testing::ScriptedPrompter quiet;
    // The upgrade runs with a default ScriptedPrompter; finished() must hold afterwards, and
    // report() is printed when it does not.
    EXPECT_TRUE(SchemaUpgrade::run(t.db(), quiet, testing::kTestAdminPassword));
    EXPECT_TRUE(quiet.finished()) << quiet.report();
    const long long bh = AuditLog::Find(t.db(), AllRows()).front().bh;
    // The engine's own replacing form, aimed at the kept row's number, must now be refused again.
    const std::string sql = onServer() ? "insert into czrz(bh,dz,dx) values(?,?,?) on "
                                         "conflict(bh) do update set dx=excluded.dx"
                                       : "insert or replace into czrz(bh,dz,dx) values(?,?,?)";
    EXPECT_THROW(t.db().execute(sql, {bh, std::string(AuditLog::kRestore), std::string("gone")}),
                 DbError);
    const auto entries = AuditLog::Find(t.db(), AllRows());
    // Only the kept row remains, unchanged.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].object, "kept");
}

TEST_P(AuditTrail, AChangeThatFailsLeavesNoRow) {
    testing::TestDatabase t(GetParam());
    YesPrompter prompter;
    // A refund above the balance is refused: no movement, no audit row.
    FixedClock clock(kAt);
    PrepaidDeposits deposits(t.db(), prompter, clock, "张三");
    deposits.load();
    EXPECT_EQ(deposits.book(PrepaidDeposits::Refund, "10", "店员", ""), -1);
    AuditFilter all;
    all.dateRange = false;
    // The refused booking leaves the log empty, so no audit row is written for it.
    EXPECT_TRUE(AuditLog::Find(t.db(), all).empty());
}

TEST_P(AuditTrail, ARestoreKeepsTheLogAndRecordsItself) {
    testing::TestDatabase t(GetParam());
    t.db().setActor({"管理员", "前台1"});
    AuditLog::Record(t.db(), kAt, AuditLog::kOrderDeleted, "before the backup", "", "");
    // The backup is taken between two entries, through ServerBackup on the server and
    // DatabaseBackup otherwise.
    const auto backup =
        onServer() ? ServerBackup::BackUp(t.connectionString(), t.folder().path() / "bak", kAt)
                   : DatabaseBackup::BackUp(t.file(), t.folder().path() / "bak", kAt);
    ASSERT_TRUE(backup.has_value());
    AuditLog::Record(t.db(), kAt, AuditLog::kOrderDeleted, "after the backup", "", "");
    const Actor actor{"管理员", "前台1"};
    // Restore gets a callback that closes the test's connection, along with the actor and the time
    // to record.
    const auto result = onServer()
                            ? ServerBackup::Restore(
                                  *backup, t.connectionString(), [&] { t.close(); }, actor, kAt)
                            : DatabaseBackup::Restore(
                                  *backup, t.file(), [&] { t.close(); }, actor, kAt);
    ASSERT_EQ(result, DatabaseBackup::RestoreResult::Restored);
    auto db = t.openAnother();
    AuditFilter all;
    all.dateRange = false;
    const auto entries = AuditLog::Find(*db, all);
    // Three entries: the one from before the backup, the one made after it (which the restore did
    // not drop), and the restore's own entry naming the actor.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].object, "before the backup");
    EXPECT_EQ(entries[1].object, "after the backup");
    EXPECT_EQ(entries[2].action, AuditLog::kRestore);
    EXPECT_EQ(entries[2].operatorName, "管理员");
    EXPECT_EQ(entries[2].counter, "前台1");
    // The log still refuses changes, and new rows follow on.
    EXPECT_THROW(db->execute("delete from czrz"), DbError);
    AuditLog::Record(*db, kAt, AuditLog::kOrderDeleted, "after the restore", "", "");
    const auto more = AuditLog::Find(*db, all);
    ASSERT_EQ(more.size(), 4u);
    // A row added after the restore gets a higher number than the restore entry.
    EXPECT_GT(more[3].bh, more[2].bh);
}

}  // namespace
}  // namespace fotodesk
