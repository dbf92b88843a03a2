/*
 * Exercises UserAdministration on the czqx table: adding users, changing names, rights and
 * passwords, renaming, protecting the administrator row and deleting with confirmation. Each test
 * loads a UserAdministration through admin(), queues the expected prompts on the ScriptedPrompter
 * before each call, and then checks both the in-memory users() list and the rows read straight
 * from the database. Each TEST_F gets a fresh database whose one user is 管理员 with number 1 and
 * telephone 010. Helpers turn a user's right columns into a flag string and read the raw password
 * cell, so the tests can see exactly what was stored.
 */
#include <gtest/gtest.h>

#include "ScriptedPrompter.h"
#include "TestDatabase.h"
#include "users/OperatorLogin.h"
#include "users/PasswordHash.h"
#include "users/UserAdministration.h"

namespace fotodesk {
namespace {

class UserAdministrationTest : public ::testing::Test {
protected:
    // loggedIn defaults to 管理员; the delete cases pass other names to test who may delete whom.
    // load() runs before returning, so users() is already filled.
    UserAdministration admin(const std::string& loggedIn = "管理员") {
        UserAdministration users(t.db(), prompter, loggedIn);
        users.load();
        return users;
    }
    // Returns the index in users() whose loginName matches. On a miss it records a failure and
    // returns 0 so the test keeps running, which points at the first row.
    size_t rowOf(const UserAdministration& users, const std::string& name) {
        for (size_t i = 0; i < users.users().size(); ++i) {
            if (users.users()[i].loginName == name) {
                return i;
            }
        }
        ADD_FAILURE() << "no user " << name;
        return 0;
    }
    // Appends one character per right, in AllRights() order, taking 'N' for a NULL column. A
    // missing user yields an empty string, and the expectations below assume 18 rights.
    std::string flags(const std::string& name) {
        std::string out;
        for (auto row : t.db().query("select * from czqx where logo=?", {name})) {
            for (const RightInfo& info : AllRights()) {
                out += row.get(info.column).value_or("N");
            }
        }
        return out;
    }
    // front() requires the user's row to exist; the tests treat the cell as false when no password
    // is stored.
    Cell password(const std::string& name) {
        return t.db().query("select psw from czqx where logo=?", {name}).front().get("psw");
    }
    // ASSERT_TRUE in a void helper only returns from the helper; the calling test goes on.
    void addUser(UserAdministration& users, const std::string& name) {
        prompter.expectTell("提示", UserAdministration::kAddedMessage);
        ASSERT_TRUE(users.add(name, "", ""));
    }

    testing::TestDatabase t;
    testing::ScriptedPrompter prompter;
};

TEST_F(UserAdministrationTest, AddedUserHasNoRightsNoPasswordAndLogsInEmpty) {
    auto users = admin();
    ASSERT_EQ(users.users().size(), 1u);
    EXPECT_EQ(users.users()[0].number, "1");
    EXPECT_EQ(users.users()[0].loginName, "管理员");
    EXPECT_EQ(users.users()[0].telephone, "010");

    prompter.expectTell("提示", UserAdministration::kAddedMessage);
    // A quote and an emoji in the login name and a % in the full name check that these characters
    // are stored and looked up unchanged.
    ASSERT_TRUE(users.add("O'Brien 😀", "王%小明", "138"));
    EXPECT_EQ(users.users().back().number, "2");
    EXPECT_EQ(users.users().back().fullName, "王%小明");
    EXPECT_EQ(flags("O'Brien 😀"), "000000000000000000");
    EXPECT_FALSE(password("O'Brien 😀"));
    // A user with no stored password logs in with an empty one.
    EXPECT_TRUE(OperatorLogin(t.db(), prompter).login("O'Brien 😀", "").has_value());

    // Refusals change nothing.
    prompter.expectTell("提示", UserAdministration::kNameExistsMessage)
        .expectTell("提示", UserAdministration::kNameExistsMessage)
        .expectTell("提示", UserAdministration::kNameMissingMessage);
    // A duplicate of the new user, a duplicate of the existing administrator, then an empty name;
    // the queued messages match this order.
    EXPECT_FALSE(users.add("O'Brien 😀", "x", "y"));
    EXPECT_FALSE(users.add("管理员", "x", "y"));
    EXPECT_FALSE(users.add("", "x", "y"));
    EXPECT_EQ(users.users().size(), 2u);
    EXPECT_EQ(t.db().query("select * from czqx").size(), 2u);
    EXPECT_TRUE(prompter.finished()) << prompter.report();
}

TEST_F(UserAdministrationTest, ChangeWritesRightsAndHashesAResetPassword) {
    auto users = admin();
    addUser(users, "店员");
    size_t row = rowOf(users, "店员");

    // resetPassword is false, so the empty password fields are not used.
    UserChange change{"店员", "王五", "139", false, "", "", {}};
    change.rights.set(Right::History, 1);
    change.rights.set(Right::ExportHistory, 1);
    // Administrator is requested too, but the flags below show only two rights set, so this change
    // does not grant it.
    change.rights.set(Right::Administrator, 1);  // not granted here
    prompter.expectTell("提示", UserAdministration::kChangedMessage);
    ASSERT_TRUE(users.change(row, change));
    EXPECT_EQ(flags("店员"), "000000000000101000");
    EXPECT_FALSE(password("店员"));
    RightsSet loaded = users.rightsOf(row);
    EXPECT_TRUE(loaded.has(Right::History));
    EXPECT_FALSE(loaded.has(Right::TakeOrders));

    change.resetPassword = true;
    change.password = change.passwordAgain = "p'w%😀";
    prompter.expectTell("提示", UserAdministration::kChangedMessage);
    ASSERT_TRUE(users.change(row, change));
    ASSERT_TRUE(password("店员"));
    // What is stored must have the hash form, and logging in with the plain text must still work.
    EXPECT_TRUE(IsPasswordHash(*password("店员")));
    auto op = OperatorLogin(t.db(), prompter).login("店员", "p'w%😀");
    ASSERT_TRUE(op);
    EXPECT_FALSE(op->rights.has(Right::TakeOrders));
    EXPECT_TRUE(op->rights.has(Right::History));

    // Different passwords change nothing.
    const std::string storedPassword = *password("店员");
    // The mismatch refuses the whole change: the new full name is not written, and zsxm keeps 王五.
    change.passwordAgain = "other";
    change.fullName = "改了";
    prompter.expectTell("提示", UserAdministration::kPasswordsDifferMessage);
    EXPECT_FALSE(users.change(row, change));
    EXPECT_EQ(*password("店员"), storedPassword);
    EXPECT_EQ(t.db().query("select zsxm from czqx where logo='店员'").front().text("zsxm"), "王五");
    EXPECT_TRUE(prompter.finished()) << prompter.report();
}

TEST_F(UserAdministrationTest, RenamedUserCanBeChangedAgainAndNamesStayUnique) {
    auto users = admin();
    addUser(users, "甲");
    addUser(users, "乙");
    size_t row = rowOf(users, "甲");
    prompter.expectTell("提示", UserAdministration::kChangedMessage)
        .expectTell("提示", UserAdministration::kChangedMessage);
    // The same row index is used again after the rename, so the in-memory row must follow the new
    // name.
    ASSERT_TRUE(users.change(row, {"丙", "", "", false, "", "", {}}));
    EXPECT_EQ(users.users()[row].loginName, "丙");
    ASSERT_TRUE(users.change(row, {"丙", "全名", "", false, "", "", {}}));
    EXPECT_EQ(t.db().query("select zsxm from czqx where logo='丙'").front().text("zsxm"), "全名");

    prompter.expectTell("提示", UserAdministration::kNameExistsMessage);
    EXPECT_FALSE(users.change(row, {"乙", "", "", false, "", "", {}}));
    EXPECT_EQ(t.db().query("select * from czqx where logo='乙'").size(), 1u);
    // An empty name is refused without any message; any tell here would leave the prompter's
    // script unmatched.
    EXPECT_FALSE(users.change(row, {"", "", "", false, "", "", {}}));  // silently
    // Row 99 is out of range and is refused, also without a message.
    EXPECT_FALSE(users.change(99, {"x", "", "", false, "", "", {}}));
    EXPECT_TRUE(prompter.finished()) << prompter.report();
}

TEST_F(UserAdministrationTest, AdministratorCanBeChangedButNotRenamedNorStripped) {
    auto users = admin();
    size_t row = rowOf(users, "管理员");
    prompter.expectTell("提示", UserAdministration::kCannotRenameAdministratorMessage);
    // Renaming the administrator is refused even when all rights are offered.
    EXPECT_FALSE(users.change(row, {"老板", "", "", false, "", "", RightsSet::all()}));

    UserChange change{"管理员", "老板", "020", true, "新密码", "新密码", {}};
    change.rights.set(Right::BackupRestore, 1);
    prompter.expectTell("提示", UserAdministration::kChangedMessage);
    ASSERT_TRUE(users.change(row, change));
    // The administrator right keeps its stored value: the tree cannot toggle it.
    EXPECT_EQ(flags("管理员"), "100000000000000010");
    EXPECT_TRUE(OperatorLogin(t.db(), prompter).login("管理员", "新密码").has_value());
    EXPECT_TRUE(prompter.finished()) << prompter.report();
}

struct DeleteCase {
    const char* name;
    const char* loggedIn;
    const char* victim;
    const char* refusal;  // nullptr: asked and deleted
};

class DeleteUser : public UserAdministrationTest,
                   public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(DeleteUser, IsRefusedOrAskedFirst) {
    const DeleteCase& c = GetParam();
    auto users = admin(c.loggedIn);
    addUser(users, "店员");
    addUser(users, "老板");
    // 老板 holds the administrator right, as a row of an older file may.
    t.db().execute("update czqx set gly='1' where logo='老板'");
    // Only in LastAdministrator does 管理员 lose the right, leaving 老板 as the only holder, and
    // deleting 老板 is then refused.
    if (std::string(c.victim) == "老板" && std::string(c.name) == "LastAdministrator") {
        t.db().execute("update czqx set gly='0' where logo='管理员'");
    }
    size_t row = rowOf(users, c.victim);
    const size_t before = users.users().size();
    if (c.refusal) {
        prompter.expectTell("提示", c.refusal);
        EXPECT_FALSE(users.remove(row));
        EXPECT_EQ(users.users().size(), before);
        EXPECT_EQ(t.db().query("select * from czqx where logo=?", {std::string(c.victim)}).size(),
                  1u);
    } else {
        std::string question = std::string("确定删除当前选中用户[") + c.victim + "]吗？";
        // The first question is answered no and deletes nothing; the same question answered yes
        // deletes the row.
        prompter.expectAsk("确认", question, false).expectAsk("确认", question, true);
        EXPECT_FALSE(users.remove(row));
        ASSERT_TRUE(users.remove(row));
        EXPECT_EQ(users.users().size(), before - 1);
        EXPECT_TRUE(
            t.db().query("select * from czqx where logo=?", {std::string(c.victim)}).empty());
    }
    EXPECT_TRUE(prompter.finished()) << prompter.report();
}

// The administrator row cannot be deleted by anyone, no user can delete themselves, and the last
// holder of the administrator right is kept. A non-administrator holding that right can be deleted
// once another holder remains.
INSTANTIATE_TEST_SUITE_P(
    Cases, DeleteUser,
    ::testing::Values(DeleteCase{"Administrator", "管理员", "管理员",
                                 UserAdministration::kCannotDeleteAdministratorMessage},
                      DeleteCase{"AdministratorBySomeoneElse", "老板", "管理员",
                                 UserAdministration::kCannotDeleteAdministratorMessage},
                      DeleteCase{"Oneself", "老板", "老板",
                                 UserAdministration::kCannotDeleteSelfMessage},
                      DeleteCase{"LastAdministrator", "店员", "老板",
                                 UserAdministration::kCannotDeleteAdministratorMessage},
                      DeleteCase{"OperatorWithAdministratorRight", "管理员", "老板", nullptr},
                      DeleteCase{"Operator", "管理员", "店员", nullptr}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace fotodesk
