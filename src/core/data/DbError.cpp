#include "DbError.h"

#include <sqlite3.h>

namespace fotodesk {

DbError::DbError(int code, std::string description)
    : code_(code), description_(std::move(description)) {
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
