#pragma once

#include <exception>
#include <string>

namespace fotodesk {

// A failure of the database layer: the engine's result code, the engine's description of
// this failure, and the standard message text for the code.
class DbError : public std::exception {
public:
    // Code used when a named column is not in a result.
    static constexpr int kColumnNotFound = 25;  // SQLITE_RANGE

    // Whether the failed work is certainly not stored, or may be stored all the same: the
    // connection to the server broke while its commit was on the way, so only reading the
    // data again tells.
    enum class Outcome { NotStored, Unknown };

    DbError(int code, std::string description, Outcome outcome = Outcome::NotStored);

    int code() const { return code_; }
    const std::string& description() const { return description_; }
    bool outcomeUnknown() const { return outcome_ == Outcome::Unknown; }

    // The standard text of the code, followed by the description on a line of its own.
    std::string messageText() const;

    const char* what() const noexcept override { return what_.c_str(); }

private:
    int code_;
    std::string description_;
    Outcome outcome_;
    std::string what_;
};

}  // namespace fotodesk
