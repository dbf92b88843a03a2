/*
 * Tests the schema upgrade on a fresh SQLite file built by CreateInitialDatabase. It covers what a
 * new installation holds before any upgrade, what SchemaUpgrade::run adds, and how run behaves on
 * databases that are older, partly newer or already upgraded. Each test gets its own temporary
 * folder and opened database from the fixture. A ScriptedPrompter fails finished() if run tells
 * anything it was not told to expect. run returns false when a step fails, tells the error text,
 * and still runs the later steps; a stored version stamp records how far the steps got.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "ScriptedPrompter.h"
#include "TempFolder.h"
#include "data/Database.h"
#include "schema/InitialDatabase.h"
#include "schema/SchemaUpgrade.h"
#include "users/PasswordHash.h"

namespace fotodesk {
namespace {

// A plain linear search over column or table names, where order does not matter.
bool Has(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

class SchemaUpgradeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The file is built before it is opened, so each test starts from the initial schema with
        // no upgrade applied.
        CreateInitialDatabase(dir / "mydb.mdb");
        db = Database::open(dir / "mydb.mdb");
    }

    // Declared before db, so db is destroyed first, while the folder still exists.
    testing::TempFolder dir;
    std::unique_ptr<Database> db;
};

TEST_F(SchemaUpgradeTest, NewInstallationHasTheTemplatePriceLists) {
    // The template customer 系统默认 comes with price lists for four services. The dj=tsj and jg=tsj
    // conditions count rows whose two price columns hold the same value.
    Rows services = db->query("select distinct ywlx from ywkd where kh='系统默认'");
    EXPECT_EQ(services.size(), 4u);
    EXPECT_GE(db->query("select * from ywkd where kh='系统默认' and dj=tsj").size(), 12u);
    EXPECT_GE(db->query("select * from pmj where kh='系统默认' and jg=tsj").size(), 5u);
    // The operator table and the QQ column are absent until the upgrade runs.
    EXPECT_FALSE(db->hasTable("czqx"));
    EXPECT_FALSE(Has(db->columnNames("custominfo"), "QQ"));
}

TEST_F(SchemaUpgradeTest, BringsAnInstalledDatabaseUpToDateAndSeedsTheAdministrator) {
    testing::ScriptedPrompter prompter;
    // The third argument is the administrator's password: the seeded row stores a hash that
    // CheckPassword accepts for 123.
    EXPECT_TRUE(SchemaUpgrade::run(*db, prompter, "123"));
    EXPECT_TRUE(prompter.finished()) << prompter.report();

    for (const char* table : {"yck", "hxjl", "czqx"}) {
        EXPECT_TRUE(db->hasTable(table)) << table;
    }
    auto customer = db->columnNames("custominfo");
    EXPECT_TRUE(Has(customer, "fzr") && Has(customer, "QQ") && Has(customer, "zjm"));
    auto lines = db->columnNames("djmx");
    EXPECT_TRUE(Has(lines, "shuchufei") && Has(lines, "xiangcefei"));

    Rows admin = db->query("select * from czqx");
    ASSERT_EQ(admin.size(), 1u);
    EXPECT_EQ(admin.front().text("bh"), "1");
    EXPECT_EQ(admin.front().text("logo"), "管理员");
    EXPECT_EQ(admin.front().text("tel"), "010");
    std::string psw = admin.front().text("psw");
    EXPECT_TRUE(IsPasswordHash(psw)) << "never stored in the clear";
    EXPECT_TRUE(CheckPassword(psw, "123").matches);
    for (const char* right : {"gly", "ywdj", "kd", "bfhy", "sclsdj", "kqx"}) {
        EXPECT_EQ(admin.front().text(right), "1") << right;
    }
    // Who saved an order, how it was paid, and the shift closes and audit log.
    const auto orders = db->columnNames("lsdj");
    for (const char* column : {"czy", "jqm", "zffs", "ssje"}) {
        EXPECT_NE(std::find(orders.begin(), orders.end(), column), orders.end()) << column;
    }
    EXPECT_TRUE(db->hasTable("czrz"));
    EXPECT_TRUE(db->hasTable("jbjz"));
    // Counts every index that sqlite_master lists, those of the initial schema included, so adding
    // or dropping any index changes the expected 15.
    Rows indexes = db->query("select name from sqlite_master where type='index'");
    EXPECT_EQ(indexes.size(), 15u);
}

TEST_F(SchemaUpgradeTest, OlderOperatorTableGetsTheDrawerRightForAdministratorsOnly) {
    // The operator table as an older installation has it: seventeen rights, no kqx.
    std::string create = SchemaUpgrade::kCreateOperators;
    // Cuts the kqx column out of the current create statement. The text must appear exactly like
    // this, or find gives npos and replace throws std::out_of_range.
    create.replace(create.find(",kqx varchar(1)"), std::string(",kqx varchar(1)").size(), "");
    db->execute(create);
    // gly is 1 for the first two operators, 0 for the third and an empty string for the fourth.
    for (auto [name, administrator] : {std::pair{"管理员", "1"}, std::pair{"店长", "1"},
                                       std::pair{"收银", "0"}, std::pair{"旧号", ""}}) {
        db->insert("czqx", {{"logo", std::string(name)},
                            {"gly", std::string(administrator)},
                            {"kd", std::string("1")}});
    }
    testing::ScriptedPrompter prompter;
    EXPECT_TRUE(SchemaUpgrade::run(*db, prompter, "888"));
    EXPECT_TRUE(prompter.finished()) << prompter.report();
    ASSERT_TRUE(Has(db->columnNames("czqx"), "kqx"));
    Rows rows = db->query("select logo, kqx from czqx order by bh");
    std::vector<std::pair<std::string, std::string>> rights;
    for (auto row : rows) {
        // A NULL reads as the text NULL, so a missing value is told apart from an empty one.
        rights.emplace_back(row.text("logo"), row.get("kqx").value_or("NULL"));
    }
    // kqx becomes 1 only where gly is 1; both 0 and empty leave it NULL. No administrator row is
    // added, since the four inserted rows stay the only ones.
    EXPECT_EQ(rights, (std::vector<std::pair<std::string, std::string>>{
                          {"管理员", "1"}, {"店长", "1"}, {"收银", "NULL"}, {"旧号", "NULL"}}));
}

TEST_F(SchemaUpgradeTest, SecondRunChangesNothingAndSaysNothing) {
    testing::ScriptedPrompter prompter;
    // The first run seeds the administrator with password 888.
    SchemaUpgrade::run(*db, prompter, "888");
    std::string before = db->query("select psw from czqx").front().text("psw");

    // SQLite raises schema_version on every change to the schema, so an equal value after the
    // second run shows no table, column or index was touched.
    std::string schemaBefore = *db->query("PRAGMA schema_version").front().at(0);

    // A different password shows the existing administrator is neither seeded again nor given a
    // new hash.
    EXPECT_TRUE(SchemaUpgrade::run(*db, prompter, "other"));
    EXPECT_TRUE(prompter.finished()) << prompter.report();
    EXPECT_EQ(*db->query("PRAGMA schema_version").front().at(0), schemaBefore);
    EXPECT_EQ(db->query("select psw from czqx").front().text("psw"), before);
    EXPECT_EQ(db->query("select * from czqx").size(), 1u);
}

TEST_F(SchemaUpgradeTest, CustomerTableWithQqIsNotAlteredEvenWithoutTheOthers) {
    // With QQ already present, the customer step counts as done, so fzr stays missing.
    db->execute("alter table custominfo add QQ varchar(50)");
    testing::ScriptedPrompter prompter;
    SchemaUpgrade::run(*db, prompter, "888");
    EXPECT_TRUE(prompter.finished()) << prompter.report();
    EXPECT_FALSE(Has(db->columnNames("custominfo"), "fzr"));
}

TEST_F(SchemaUpgradeTest, PartlyNewerTableReportsAndKeepsGoing) {
    // fzr without QQ: adding the three columns fails on fzr and adds none of them.
    db->execute("alter table custominfo add fzr varchar(50)");
    // Dropping djmx makes a later step fail with no such table. Both errors are told in this
    // order, and run returns false.
    db->execute("drop table djmx");
    testing::ScriptedPrompter prompter;
    prompter.expectTell("", "duplicate column name: fzr").expectTell("", "no such table: djmx");
    EXPECT_FALSE(SchemaUpgrade::run(*db, prompter, "888"));
    EXPECT_TRUE(prompter.finished()) << prompter.report();
    EXPECT_FALSE(Has(db->columnNames("custominfo"), "QQ"));
    EXPECT_TRUE(db->hasTable("czqx")) << "later steps still ran";
}

// The stamp says which steps a database has taken: a new one takes them all, a failing step
// keeps the stamp before it (so the next start tries it again), and a stamped database is
// not probed again.
TEST_F(SchemaUpgradeTest, StampsTheStepsTakenAndTriesAFailedStepAgain) {
    EXPECT_EQ(SchemaUpgrade::StoredVersion(*db), 0) << "a database before the stamp";
    db->execute("alter table custominfo add fzr varchar(50)");
    testing::ScriptedPrompter prompter;
    prompter.expectTell("", "duplicate column name: fzr");
    EXPECT_FALSE(SchemaUpgrade::run(*db, prompter, "888"));
    EXPECT_TRUE(prompter.finished()) << prompter.report();
    // Steps 1 and 2 (the deposit and write-off tables) went before the failing one.
    EXPECT_EQ(SchemaUpgrade::StoredVersion(*db), 2);
    EXPECT_TRUE(db->hasTable("czrz")) << "later steps still ran";

    // With the clash gone, the next run resumes after the stored 2 and completes every remaining
    // step.
    db->execute("alter table custominfo drop column fzr");
    EXPECT_TRUE(SchemaUpgrade::run(*db, prompter, "888"));
    EXPECT_TRUE(prompter.finished()) << prompter.report();
    EXPECT_EQ(SchemaUpgrade::StoredVersion(*db), SchemaUpgrade::LatestVersion());
    EXPECT_TRUE(Has(db->columnNames("custominfo"), "QQ"));
    // Across both runs the administrator is seeded only once, and the stamp lives in a one-row
    // schema_version table.
    EXPECT_EQ(db->query("select * from czqx").size(), 1u) << "the administrator once";
    EXPECT_EQ(db->query("select * from schema_version").size(), 1u);

    // Up to date: no step runs, so a column taken away behind the program's back stays away.
    db->execute("alter table djmx drop column xiangcefei");
    EXPECT_TRUE(SchemaUpgrade::run(*db, prompter, "888"));
    EXPECT_FALSE(Has(db->columnNames("djmx"), "xiangcefei"));
}

}  // namespace
}  // namespace fotodesk
