#include "UserAdministration.h"

#include "PasswordHash.h"
#include "audit/AuditLog.h"
#include "audit/OperatorRenames.h"
#include "common/Clock.h"
#include "common/NumberText.h"
#include "common/Prompter.h"
#include "data/Database.h"

namespace fotodesk {
namespace {

std::string FlagText(int value) {
    return value == 1 ? "1" : "0";
}

// The granted rights by their labels, for the audit log.
std::string GrantedText(const RightsSet& rights) {
    std::string text;
    for (const RightInfo& info : AllRights()) {
        if (rights.value(info.right) == 1) {
            text += (text.empty() ? "" : "、") + std::string(info.label);
        }
    }
    return text;
}

std::string AccountText(const std::string& name, const std::string& fullName,
                        const std::string& telephone) {
    return AuditLog::Fields({{"用户名", name}, {"真实姓名", fullName}, {"电话", telephone}});
}

}  // namespace

void UserAdministration::load() {
    users_.clear();
    try {
        Rows rows = db_.query("select * from czqx order by bh");
        for (auto row : rows) {
            appendRow({"", row.text("logo"), row.text("zsxm"), row.text("tel")});
        }
    } catch (const DbError& e) {
        prompter_.tell(kTitleApplication, e.messageText());
    }
}

void UserAdministration::appendRow(UserRow row) {
    // The number counts the header row too, so the first user is 1; deletions leave gaps.
    row.number = FormatInt(static_cast<long long>(users_.size()) + 1);
    users_.push_back(std::move(row));
}

RightsSet UserAdministration::rightsOf(size_t row) {
    RightsSet rights;
    if (row >= users_.size()) {
        return rights;
    }
    try {
        rights = storedRights(users_[row].loginName);
    } catch (const DbError& e) {
        prompter_.tell(kTitleApplication, e.messageText());
    }
    return rights;
}

RightsSet UserAdministration::storedRights(const std::string& loginName) {
    RightsSet rights;
    for (auto stored : db_.query("select * from czqx where logo=?", {loginName})) {
        ReadRights(stored, rights);
    }
    return rights;
}

bool UserAdministration::nameExists(const std::string& loginName) {
    return !db_.query("SELECT * FROM czqx where logo=?", {loginName}).empty();
}

bool UserAdministration::add(const std::string& loginName, const std::string& fullName,
                             const std::string& telephone) {
    if (loginName.empty()) {
        prompter_.tell(kTitleHint, kNameMissingMessage);
        return false;
    }
    try {
        if (nameExists(loginName)) {
            prompter_.tell(kTitleHint, kNameExistsMessage);
            return false;
        }
        std::vector<std::pair<std::string, SqlValue>> values = {
            {"logo", loginName}, {"zsxm", fullName}, {"tel", telephone}};
        for (const RightInfo& info : AllRights()) {
            values.emplace_back(info.column, std::string("0"));
        }
        Database::Transaction unit(db_);
        db_.insert("czqx", values);
        AuditLog::Record(db_, clock_.now(), AuditLog::kOperatorAdded, loginName, "",
                         AccountText(loginName, fullName, telephone));
        unit.commit();
    } catch (const DbError& e) {
        prompter_.tell(kTitleApplication, e.messageText());
        return false;
    }
    appendRow({"", loginName, fullName, telephone});
    prompter_.tell(kTitleHint, kAddedMessage);
    return true;
}

bool UserAdministration::isLastAdministrator(const std::string& loginName) {
    Rows others = db_.query("select logo from czqx where gly=? and logo<>?", {"1", loginName});
    Rows self = db_.query("select logo from czqx where gly=? and logo=?", {"1", loginName});
    return !self.empty() && others.empty();
}

bool UserAdministration::remove(size_t row) {
    if (row >= users_.size()) {
        return false;
    }
    const std::string name = users_[row].loginName;
    if (name == kAdministratorName) {
        prompter_.tell(kTitleHint, kCannotDeleteAdministratorMessage);
        return false;
    }
    if (name == loggedInName_) {
        prompter_.tell(kTitleHint, kCannotDeleteSelfMessage);
        return false;
    }
    try {
        // Without an account holding the administrator right nobody could manage users again.
        if (isLastAdministrator(name)) {
            prompter_.tell(kTitleHint, kCannotDeleteAdministratorMessage);
            return false;
        }
    } catch (const DbError& e) {
        prompter_.tell(kTitleApplication, e.messageText());
        return false;
    }
    if (!prompter_.ask(kTitleConfirm, FillPlaceholder(kDeleteQuestion, "%s", name))) {
        return false;
    }
    try {
        Database::Transaction unit(db_);
        const RightsSet rights = storedRights(name);
        db_.execute("delete from czqx where logo=?", {name});
        AuditLog::Record(db_, clock_.now(), AuditLog::kOperatorDeleted, name,
                         AccountText(name, users_[row].fullName, users_[row].telephone) +
                             "\n权限=" + GrantedText(rights),
                         "");
        unit.commit();
    } catch (const DbError& e) {
        prompter_.tell(kTitleApplication, e.messageText());
        return false;
    }
    users_.erase(users_.begin() + static_cast<std::ptrdiff_t>(row));
    return true;
}

bool UserAdministration::change(size_t row, const UserChange& change) {
    if (row >= users_.size() || change.loginName.empty()) {
        return false;
    }
    UserRow& target = users_[row];
    const std::string oldName = target.loginName;
    if (oldName == kAdministratorName && change.loginName != oldName) {
        prompter_.tell(kTitleHint, kCannotRenameAdministratorMessage);
        return false;
    }
    if (change.resetPassword && change.password != change.passwordAgain) {
        prompter_.tell(kTitleHint, kPasswordsDifferMessage);
        return false;
    }
    const bool renamed = change.loginName != oldName;
    const LocalDateTime now = clock_.now();
    try {
        Database::Transaction unit(db_);
        if (renamed) {
            // Two accounts of one name would log in as whichever row comes last.
            if (nameExists(change.loginName)) {
                prompter_.tell(kTitleHint, kNameExistsMessage);
                return false;
            }
            // A deleted operator's orders and shift closes under that name would become this
            // operator's, and the last of those closes would start this operator's shift.
            if (OperatorRenames::HasRecords(db_, change.loginName)) {
                prompter_.tell(kTitleHint,
                               FillPlaceholder(kNameHasRecordsMessage, "%s", change.loginName));
                return false;
            }
        }
        // The administrator flag is not edited here: it is kept as stored. A failed read ends
        // the change, so that the flag is never written from a read that did not happen.
        const RightsSet before = storedRights(oldName);
        RightsSet rights = change.rights;
        rights.set(Right::Administrator, before.value(Right::Administrator));

        std::string sql = "update czqx set logo=?,zsxm=?,tel=?";
        SqlParams params = {change.loginName, change.fullName, change.telephone};
        if (change.resetPassword) {
            sql += ",psw=?";
            params.emplace_back(HashPassword(change.password));
        }
        for (const RightInfo& info : AllRights()) {
            sql += std::string(",") + info.column + "=?";
            params.emplace_back(FlagText(rights.value(info.right)));
        }
        sql += " where logo=?";
        params.emplace_back(oldName);
        db_.execute(sql, params);
        const std::string oldAccount = AccountText(oldName, target.fullName, target.telephone);
        const std::string newAccount =
            AccountText(change.loginName, change.fullName, change.telephone);
        if (oldAccount != newAccount || change.resetPassword) {
            // The password itself is never written down, only that it was reset.
            AuditLog::Record(db_, now, AuditLog::kOperatorChanged, oldName, oldAccount,
                             newAccount + (change.resetPassword ? "\n密码=已重置" : ""));
        }
        if (GrantedText(before) != GrantedText(rights)) {
            AuditLog::Record(db_, now, AuditLog::kRightsChanged, change.loginName,
                             AuditLog::Fields({{"权限", GrantedText(before)}}),
                             AuditLog::Fields({{"权限", GrantedText(rights)}}));
        }
        // Last in the unit, so that every audit row of this change counts as the old name's.
        if (renamed) {
            OperatorRenames::Rename(db_, now, oldName, change.loginName);
        }
        unit.commit();
    } catch (const DbError& e) {
        prompter_.tell(kTitleApplication, e.messageText());
        return false;
    }
    if (renamed) {
        if (loggedInName_ == oldName) {
            loggedInName_ = change.loginName;
        }
        // The renamed operator may be the one at this counter: what the connection writes from
        // now on carries the new name.
        if (db_.actor().operatorName == oldName) {
            db_.setActor({change.loginName, db_.actor().counter});
        }
    }
    // The list follows the change, so a second change of the same user finds it again.
    target.loginName = change.loginName;
    target.fullName = change.fullName;
    target.telephone = change.telephone;
    prompter_.tell(kTitleHint, kChangedMessage);
    return true;
}

}  // namespace fotodesk
