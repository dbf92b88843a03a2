/*
 * Lists login names, logs an operator in and changes an operator's own password, all against the
 * operator table czqx. Passwords are compared through CheckPassword and written through
 * HashPassword. Database errors caught here are shown through the prompter, and the method then
 * fails or returns what it read. A successful login turns a matching clear-text password into a
 * hash and sets the connection's actor. presentName reads that actor back, so it follows a rename
 * made later in the run.
 */
#include "OperatorLogin.h"

#include <iostream>

#include "PasswordHash.h"
#include "common/NumberText.h"
#include "common/Prompter.h"
#include "data/Database.h"

namespace fotodesk {

std::vector<std::string> OperatorLogin::loginNames() {
    std::vector<std::string> names;
    try {
        Rows rows = db_.query("select * from czqx order by bh");
        for (auto row : rows) {
            if (const Cell& logo = row.get("logo")) {
                names.push_back(*logo);
            }
        }
    } catch (const DbError& e) {
        prompter_.tell(kTitleApplication, e.messageText());
    }
    return names;
}

std::optional<Operator> OperatorLogin::login(const std::string& name, const std::string& password) {
    if (name.empty()) {
        return std::nullopt;
    }
    Operator op;
    // Starts as an empty text rather than no value, so a name whose rows all hold NULL is checked
    // as a clear-text empty password: only an empty typed password matches, and it is marked for
    // rehashing.
    std::optional<std::string> stored = std::string();
    try {
        Rows rows = db_.query("select * from czqx where logo=?", {name});
        if (rows.empty()) {
            prompter_.tell(kTitleApplication, kUnknownUserMessage);
            return std::nullopt;
        }
        // With several rows of one name the last one wins; a NULL keeps the value before it.
        for (auto row : rows) {
            if (const Cell& psw = row.get("psw")) {
                stored = *psw;
            }
            // Every row of the name is read, so a later row's non-NULL flags overwrite those of an
            // earlier row.
            ReadRights(row, op.rights);
        }
    } catch (const DbError& e) {
        // Without a readable account there is nothing to check the password against.
        prompter_.tell(kTitleApplication, e.messageText());
        return std::nullopt;
    }

    // For example, with "abc" stored in the clear and "abc" typed, both matches and needsRehash
    // are true, so the hash replaces it below.
    PasswordCheck check = CheckPassword(stored, password);
    if (!check.matches) {
        prompter_.tell(kTitleHint, kWrongPasswordMessage);
        return std::nullopt;
    }
    if (check.needsRehash) {
        try {
            // The psw=? condition overwrites only rows that still hold the clear text that was
            // read. A failed write is only logged, and the login goes on.
            db_.execute("update czqx set psw=? where logo=? and psw=?",
                        {HashPassword(password), name, *stored});
        } catch (const DbError& e) {
            std::cerr << "fotodesk: the password of " << name
                      << " stays unhashed: " << e.description() << "\n";
        }
    }
    op.loginName = name;
    // Everything this connection writes from now on is recorded as the operator's, at this
    // counter.
    db_.setActor({name, Actor::LocalCounterName()});
    return op;
}

std::string OperatorLogin::presentName(const std::string& loggedInAs) const {
    const std::string& current = db_.actor().operatorName;
    // An empty actor name means no login or rename has set one on this connection, so the caller's
    // name is used.
    return current.empty() ? loggedInAs : current;
}

bool OperatorLogin::changePassword(const std::string& name, const std::string& oldPassword,
                                   const std::string& newPassword, const std::string& newAgain) {
    if (newPassword.empty() || newAgain.empty()) {
        prompter_.tell(kTitleHint, kNewPasswordMissingMessage);
        return false;
    }
    if (newPassword != newAgain) {
        prompter_.tell(kTitleHint, kNewPasswordsDifferMessage);
        return false;
    }
    std::optional<std::string> stored = std::string();
    try {
        Rows rows = db_.query("select * from czqx where logo=?", {name});
        if (rows.empty()) {
            // An unknown name fails here without a message, unlike login.
            return false;
        }
        // Unlike login, only the last row's value is checked.
        stored = rows.back().get("psw");
    } catch (const DbError& e) {
        prompter_.tell(kTitleApplication, e.messageText());
        return false;
    }
    if (!CheckPassword(stored, oldPassword).matches) {
        prompter_.tell(kTitleHint, kOldPasswordWrongMessage);
        return false;
    }
    try {
        // Every row of the name gets the new hash, whatever each row held before.
        db_.execute("update czqx set psw=? where logo=?", {HashPassword(newPassword), name});
    } catch (const DbError& e) {
        prompter_.tell(kTitleApplication, e.messageText());
        return false;
    }
    prompter_.tell(kTitleHint, kPasswordChangedMessage);
    return true;
}

}  // namespace fotodesk
