#pragma once

#include <optional>
#include <string>
#include <vector>

#include "RightsSet.h"
#include "common/Clock.h"
#include "data/UnitPrompter.h"

namespace fotodesk {

class Database;
class Prompter;

// One row of the user list.
struct UserRow {
    std::string number;  // 序号: the number it got when it was added to the list
    std::string loginName;
    std::string fullName;
    std::string telephone;
};

// What "修改" writes into a user.
struct UserChange {
    std::string loginName;
    std::string fullName;
    std::string telephone;
    bool resetPassword = false;
    std::string password;
    std::string passwordAgain;
    RightsSet rights;
};

// The operator accounts of czqx: list, add, change, delete, with the protections of the
// administrator account. Passwords are stored as salted hashes, rights as "1"/"0".
class UserAdministration {
public:
    static constexpr const char* kAdministratorName = "管理员";
    static constexpr const char* kNameMissingMessage = "登录名不能为空！请重新输入。";
    static constexpr const char* kNameExistsMessage = "此登录名已存在，请重新输入！";
    static constexpr const char* kAddedMessage =
        "添加用户成功，请及时设置该用户登录密码及操作权限！";
    static constexpr const char* kCannotDeleteAdministratorMessage = "不能删除管理员！";
    static constexpr const char* kCannotDeleteSelfMessage = "不能删除当前登录的用户！";
    static constexpr const char* kDeleteQuestion = "确定删除当前选中用户[%s]吗？";
    static constexpr const char* kCannotRenameAdministratorMessage = "不能修改管理员的登录名！";
    static constexpr const char* kNameHasRecordsMessage =
        "登录名[%s]下还存有以前操作员的记录，不能改用此名称，请重新输入！";
    static constexpr const char* kPasswordsDifferMessage = "两次输入的密码不一致，请重新输入。";
    static constexpr const char* kChangedMessage = "修改成功。";

    // loggedInName is the operator who runs the dialog; that account cannot be deleted.
    UserAdministration(Database& db, Prompter& prompter, std::string loggedInName,
                       const Clock& clock = WallClock())
        : db_(db), clock_(clock), prompter_(db, prompter), loggedInName_(std::move(loggedInName)) {}

    // Reads the user list.
    void load();
    const std::vector<UserRow>& users() const { return users_; }

    // The rights of the user of the row, as stored ("1" granted); a database error shows its
    // message text and gives what was read.
    RightsSet rightsOf(size_t row);

    // Adds a user without rights and without password. The new row is the last one.
    bool add(const std::string& loginName, const std::string& fullName,
             const std::string& telephone);

    // Deletes the user of the row after asking.
    bool remove(size_t row);

    // Writes the change into the user of the row. The administrator right is not granted or
    // taken here: the stored value stays. A new login name must be free, also of the records
    // of a deleted operator; it is carried over to the operator's orders, deposit movements,
    // write-offs and shift closes in the same unit of work, and the connection of an operator
    // who renames their own account goes on under the new name.
    bool change(size_t row, const UserChange& change);

    // The operator who runs the dialog, under the name the account has now.
    const std::string& loggedInName() const { return loggedInName_; }

private:
    // The stored rights of the login name; throws DbError.
    RightsSet storedRights(const std::string& loginName);
    bool nameExists(const std::string& loginName);
    bool isLastAdministrator(const std::string& loginName);
    void appendRow(UserRow row);

    Database& db_;
    const Clock& clock_;
    UnitPrompter prompter_;  // messages inside a unit wait for its end
    std::string loggedInName_;
    std::vector<UserRow> users_;
};

}  // namespace fotodesk
