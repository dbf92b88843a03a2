#include "DbError.h"

#include <sqlite3.h>

namespace fotodesk {

DbError::DbError(int code, std::string description, Outcome outcome)
    : code_(code), description_(std::move(description)), outcome_(outcome) {
    what_ = messageText();
}

DbError DbError::ConnectionLost(Outcome outcome, std::string detail) {
    DbError error(
        SQLITE_CANTOPEN,
        outcome == Outcome::Unknown ? kConnectionLostOutcomeUnknownMessage : kConnectionLostMessage,
        outcome);
    error.connectionLost_ = true;
    error.detail_ = std::move(detail);
    error.what_ = error.messageText();
    return error;
}

DbError DbError::WithDetail(int code, std::string description, std::string detail) {
    DbError error(code, std::move(description));
    error.detail_ = std::move(detail);
    return error;
}

std::string DbError::messageText() const {
    if (connectionLost_) {
        return description_;
    }
    std::string text = sqlite3_errstr(code_);
    if (!description_.empty() && description_ != text) {
        text += "\n" + description_;
    }
    return text;
}

std::string DbError::shownInstead(std::string_view ownMessage) const {
    return connectionLost_ ? description_ : std::string(ownMessage);
}

}  // namespace fotodesk
