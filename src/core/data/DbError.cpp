/*
 * Builds the database layer's failure values and the text each one shows. A fixed table gives
 * every code its standard text. The constructor stores the code, description and outcome, and
 * caches the composed message for what(). ConnectionLost and WithDetail build on the constructor:
 * the first sets the broken-connection flag, the second the log-only detail. ConnectionLost must
 * compose the cached text again once the flag is set.
 */
#include "DbError.h"

#include <array>

namespace fotodesk {

const char* DbError::StandardText(Code code) {
    static constexpr std::array<const char*, kNotADatabase + 1> kTexts = {
        "not an error",
        "SQL logic error",
        "unknown error",
        "access permission denied",
        "query aborted",
        "database is locked",
        "database table is locked",
        "out of memory",
        "attempt to write a readonly database",
        "interrupted",
        "disk I/O error",
        "database disk image is malformed",
        "unknown operation",
        "database or disk is full",
        "unable to open database file",
        "locking protocol",
        "unknown error",
        "database schema has changed",
        "string or blob too big",
        "constraint failed",
        "datatype mismatch",
        "bad parameter or other API misuse",
        "unknown error",
        "authorization denied",
        "unknown error",
        "column index out of range",
        "file is not a database",
    };
    // Index 0 and anything past kNotADatabase fall back to "unknown error"; for example kBusy (5)
    // picks "database is locked".
    const int index = static_cast<int>(code);
    return index > 0 && index < static_cast<int>(kTexts.size()) ? kTexts[static_cast<size_t>(index)]
                                                                : "unknown error";
}

DbError::DbError(Code code, std::string description, Outcome outcome)
    : code_(code), description_(std::move(description)), outcome_(outcome) {
    what_ = messageText();
}

DbError DbError::ConnectionLost(Outcome outcome, std::string detail) {
    DbError error(
        kCantOpen,
        outcome == Outcome::Unknown ? kConnectionLostOutcomeUnknownMessage : kConnectionLostMessage,
        outcome);
    error.connectionLost_ = true;
    error.detail_ = std::move(detail);
    // The constructor cached the text while connectionLost_ was still false, so it is composed
    // again to become the one sentence alone.
    error.what_ = error.messageText();
    return error;
}

DbError DbError::WithDetail(Code code, std::string description, std::string detail) {
    DbError error(code, std::move(description));
    error.detail_ = std::move(detail);
    return error;
}

std::string DbError::messageText() const {
    if (connectionLost_) {
        return description_;
    }
    std::string text = StandardText(code_);
    // A description that repeats the standard text is dropped, so kBusy with "database is locked"
    // gives one line rather than the same line twice.
    if (!description_.empty() && description_ != text) {
        text += "\n" + description_;
    }
    return text;
}

std::string DbError::shownInstead(std::string_view ownMessage) const {
    return connectionLost_ ? description_ : std::string(ownMessage);
}

}  // namespace fotodesk
