/*
 * Drives OperatorLogin against a test database that starts with one administrator account, and
 * shows its messages through a scripted prompter. Each test sets up the messages it expects and
 * ends by checking prompter.finished(), so a missing message or an extra one fails the test.
 * Operators are inserted straight into czqx with a password that is hashed, stored as clear text
 * or null, and with one rights flag per column.
 */
#include <gtest/gtest.h>

#include "ScriptedPrompter.h"
#include "TestDatabase.h"
#include "users/OperatorLogin.h"
#include "users/PasswordHash.h"

namespace fotodesk {
namespace {

class OperatorLoginTest : public ::testing::Test {
protected:
    // Character i of rights goes to the column AllRights()[i].column, so rights needs one
    // character per right. In the tests, "00000000000100000" sets only index 11, and the
    // hostile-name test expects that to grant TakeOrders.
    void addOperator(const std::string& name, const SqlValue& psw,
                     const std::string& rights = "00000000000000000") {
        std::vector<std::pair<std::string, SqlValue>> row = {{"logo", name}, {"psw", psw}};
        for (size_t i = 0; i < kRightCount; ++i) {
            row.emplace_back(AllRights()[i].column, rights.substr(i, 1));
        }
        t.db().insert("czqx", row);
    }
    // Builds a new OperatorLogin for each call, so nothing carries over between logins except the
    // database and the prompter.
    std::optional<Operator> login(const std::string& name, const std::string& password) {
        return OperatorLogin(t.db(), prompter).login(name, password);
    }

    testing::TestDatabase t;
    testing::ScriptedPrompter prompter;
};

// The seeded administrator is the only login name, and it holds every right.
TEST_F(OperatorLoginTest, AdministratorLogsInWithTheInitialPassword) {
    auto names = OperatorLogin(t.db(), prompter).loginNames();
    EXPECT_EQ(names, std::vector<std::string>{"管理员"});
    auto op = login("管理员", testing::kTestAdminPassword);
    ASSERT_TRUE(op);
    EXPECT_EQ(op->loginName, "管理员");
    for (const RightInfo& info : AllRights()) {
        EXPECT_TRUE(op->rights.has(info.right)) << info.column;
    }
    EXPECT_TRUE(prompter.finished()) << prompter.report();
}

// A null title means the failure must show no message at all. An unknown user gets an empty title,
// and a wrong password gets its own title.
struct FailedLoginCase {
    const char* name;
    std::string user;
    std::string password;
    const char* title;  // nullptr: no message
    const char* message;
};

class FailedLogin : public OperatorLoginTest,
                    public ::testing::WithParamInterface<FailedLoginCase> {};

TEST_P(FailedLogin, EndsWithItsMessage) {
    const FailedLoginCase& c = GetParam();
    if (c.title) {
        prompter.expectTell(c.title, c.message);
    }
    EXPECT_FALSE(login(c.user, c.password));
    EXPECT_TRUE(prompter.finished()) << prompter.report();
}

// Each case name becomes the test name. The password "888 " fails, so passwords are compared
// exactly and are not trimmed. Quote-laden names and passwords are matched only as plain text and
// log no one in.
INSTANTIATE_TEST_SUITE_P(Cases, FailedLogin,
                         ::testing::Values(FailedLoginCase{"cancelled", "", "", nullptr, nullptr},
                                           FailedLoginCase{"unknown", "nobody", "888", "",
                                                           OperatorLogin::kUnknownUserMessage},
                                           FailedLoginCase{"wrong", "管理员", "889", "提示",
                                                           OperatorLogin::kWrongPasswordMessage},
                                           FailedLoginCase{"caseDiffers", "管理员", "888 ", "提示",
                                                           OperatorLogin::kWrongPasswordMessage},
                                           FailedLoginCase{"injectedName", "' or '1'='1", "888", "",
                                                           OperatorLogin::kUnknownUserMessage},
                                           FailedLoginCase{"injectedPassword", "管理员",
                                                           "' or '1'='1", "提示",
                                                           OperatorLogin::kWrongPasswordMessage},
                                           FailedLoginCase{"longName", std::string(300, 'x'), "888",
                                                           "", OperatorLogin::kUnknownUserMessage}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// Quotes, emoji and texts over 300 characters must be stored and compared unchanged, both in the
// name and in the password.
TEST_F(OperatorLoginTest, HostileNamesAndPasswordsWorkAsPlainTexts) {
    const std::string name = "O'Brien😀" + std::string(300, 'z');
    const std::string password = "p'w\"d😀" + std::string(300, 'q');
    addOperator(name, HashPassword(password), "00000000000100000");
    auto op = login(name, password);
    ASSERT_TRUE(op);
    EXPECT_TRUE(op->rights.has(Right::TakeOrders));
    EXPECT_FALSE(op->rights.has(Right::Administrator));
    EXPECT_TRUE(prompter.finished()) << prompter.report();
}

// A null psw column accepts only the empty password. Any other password gets the wrong-password
// message.
TEST_F(OperatorLoginTest, NullPasswordIsTheEmptyPassword) {
    addOperator("店员", SqlValue{});
    EXPECT_TRUE(login("店员", ""));
    prompter.expectTell("提示", OperatorLogin::kWrongPasswordMessage);
    EXPECT_FALSE(login("店员", "x"));
    EXPECT_TRUE(prompter.finished()) << prompter.report();
}

// A password stored as clear text is still accepted. After that login the column holds a hash, and
// the same password still logs in.
TEST_F(OperatorLoginTest, ClearPasswordFromAnOlderFileIsHashedAfterItsFirstLogin) {
    addOperator("老店员", std::string("abc"));
    ASSERT_TRUE(login("老店员", "abc"));
    std::string stored =
        t.db().query("select psw from czqx where logo='老店员'").front().text("psw");
    EXPECT_TRUE(IsPasswordHash(stored));
    EXPECT_TRUE(login("老店员", "abc"));
    EXPECT_TRUE(prompter.finished()) << prompter.report();
}

// When two rows share a login name, only the row added last counts: its password and rights
// replace those of the first.
TEST_F(OperatorLoginTest, RightsAreIndependentAndTheLastRowOfANameWins) {
    // gly alone grants nothing else.
    addOperator("组长", HashPassword("1"), "10000000000000000");
    auto op = login("组长", "1");
    ASSERT_TRUE(op);
    EXPECT_TRUE(op->rights.has(Right::Administrator));
    EXPECT_FALSE(op->rights.has(Right::ServicePrices));

    addOperator("组长", HashPassword("2"), "01000000000000000");
    prompter.expectTell("提示", OperatorLogin::kWrongPasswordMessage);
    EXPECT_FALSE(login("组长", "1"));
    op = login("组长", "2");
    ASSERT_TRUE(op);
    EXPECT_FALSE(op->rights.has(Right::Administrator));
    EXPECT_TRUE(op->rights.has(Right::ServicePrices));
    EXPECT_TRUE(prompter.finished()) << prompter.report();
}

// A database error ends the login with the driver's error text, shown under an empty title.
TEST_F(OperatorLoginTest, BrokenOperatorTableFailsTheLogin) {
    t.db().execute("drop table czqx");
    prompter.expectTell("", "SQL logic error\nno such table: czqx");
    EXPECT_FALSE(login("管理员", ""));
    EXPECT_TRUE(prompter.finished()) << prompter.report();
}

// closes is the value changePassword must return. When it is true, the new password must work
// afterwards; otherwise "old" still does.
struct ChangeCase {
    const char* name;
    const char* oldPassword;
    const char* newPassword;
    const char* again;
    const char* message;
    bool closes;
};

class ChangePassword : public OperatorLoginTest,
                       public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(ChangePassword, ChecksThenStoresAHash) {
    const ChangeCase& c = GetParam();
    addOperator("店员", HashPassword("old"));
    prompter.expectTell("提示", c.message);
    OperatorLogin accounts(t.db(), prompter);
    EXPECT_EQ(accounts.changePassword("店员", c.oldPassword, c.newPassword, c.again), c.closes);
    EXPECT_TRUE(prompter.finished()) << prompter.report();
    std::string expected = c.closes ? c.newPassword : "old";
    EXPECT_TRUE(login("店员", expected));
    // The administrator's row is never touched.
    EXPECT_TRUE(login("管理员", testing::kTestAdminPassword));
}

// The "againEmpty" case shows that an empty field is reported as a missing password before the two
// new entries are compared.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChangePassword,
    ::testing::Values(
        ChangeCase{"ok", "old", "n'ew😀", "n'ew😀", OperatorLogin::kPasswordChangedMessage, true},
        ChangeCase{"newEmpty", "old", "", "", OperatorLogin::kNewPasswordMissingMessage, false},
        ChangeCase{"againEmpty", "old", "x", "", OperatorLogin::kNewPasswordMissingMessage, false},
        ChangeCase{"differ", "old", "x", "y", OperatorLogin::kNewPasswordsDifferMessage, false},
        ChangeCase{"oldWrong", "bad", "x", "x", OperatorLogin::kOldPasswordWrongMessage, false}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// A name that is not in czqx makes changePassword return false, and no message is shown.
TEST_F(OperatorLoginTest, ChangeForAnUnknownNameDoesNothing) {
    EXPECT_FALSE(OperatorLogin(t.db(), prompter).changePassword("nobody", "", "a", "a"));
    EXPECT_TRUE(prompter.finished()) << prompter.report();
}

}  // namespace
}  // namespace fotodesk
