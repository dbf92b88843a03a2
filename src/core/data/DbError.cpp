#include "DbError.h"

#include <sqlite3.h>

namespace fotodesk {

DbError::DbError(int code, std::string description, Outcome outcome)
    : code_(code), description_(std::move(description)), outcome_(outcome) {
    what_ = messageText();
}

std::string DbError::messageText() const {
    std::string text = sqlite3_errstr(code_);
    if (!description_.empty() && description_ != text) {
        text += "\n" + description_;
    }
    return text;
}

}  // namespace fotodesk
