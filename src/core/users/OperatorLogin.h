#pragma once

#include <optional>
#include <string>
#include <vector>

#include "RightsSet.h"

namespace fotodesk {

class Database;
class Prompter;

// The logged-in operator: the login name and the rights, fixed for the run.
struct Operator {
    std::string loginName;
    RightsSet rights;
};

// Login and the own password change against the operator table.
class OperatorLogin {
public:
    static constexpr const char* kUnknownUserMessage = "读取用户列表失败！";
    static constexpr const char* kWrongPasswordMessage = "密码不正确，登录失败！";
    static constexpr const char* kNewPasswordMissingMessage = "请输入新密码！";
    static constexpr const char* kNewPasswordsDifferMessage = "新密码两次输入不一样，请重新输入。";
    static constexpr const char* kOldPasswordWrongMessage = "旧密码不正确，请重新输入！";
    static constexpr const char* kPasswordChangedMessage = "密码修改成功！";

    OperatorLogin(Database& db, Prompter& prompter) : db_(db), prompter_(prompter) {}

    // The login names in the order of the table, NULL names left out. A database error shows
    // its message text and returns the names read so far.
    std::vector<std::string> loginNames();

    // Checks the name and the typed password. An empty name fails without a message; an
    // unknown name, a wrong password or a database error fail with a message. A password
    // stored in the clear by an older version is replaced by its hash once it matched. After
    // a login the connection records the operator and this counter with what it writes.
    std::optional<Operator> login(const std::string& name, const std::string& password);

    // The logged-in operator's name as it is now: loggedInAs is the name of the login, and a
    // rename of that account in 权限设置 moves the connection to the new name during the run.
    std::string presentName(const std::string& loggedInAs) const;

    // Changes the password of the named operator; true when the dialog may close.
    bool changePassword(const std::string& name, const std::string& oldPassword,
                        const std::string& newPassword, const std::string& newAgain);

private:
    Database& db_;
    Prompter& prompter_;
};

}  // namespace fotodesk
