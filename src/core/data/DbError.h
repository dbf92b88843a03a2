#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace fotodesk {

// A failure of the database layer: what kind of failure it is (the layer's own code, onto
// which each engine maps its codes), the engine's description of this failure, and the
// standard message text for the code.
class DbError : public std::exception {
public:
    // The kinds of failure. Their standard texts are the ones operators have always read
    // (the file engine's own words for the same failures).
    enum Code : int {
        kError = 1,      // a statement the engine refused
        kInternal,       // the engine's own fault
        kPermission,     // access refused
        kAborted,        // the work was called off (a unit rolled back after an error)
        kBusy,           // another connection holds the lock
        kLocked,         // a table is locked by this connection's other work
        kNoMemory,       //
        kReadOnly,       // a write to a read-only database
        kInterrupted,    // a statement that ran out of time
        kIoError,        // the disk failed
        kCorrupt,        // a damaged file
        kNotFound,       //
        kFull,           // the disk or the server's space is full
        kCantOpen,       // no database there, or the server cannot be reached
        kProtocol,       //
        kEmpty,          //
        kSchemaChanged,  //
        kTooBig,         //
        kConstraint,     // a rule of the database (a unique index) refused the change
        kMismatch,       //
        kMisuse,         // the program used the engine wrongly (an empty statement)
        kNoLargeFiles,   //
        kAuthorization,  //
        kFormat,         //
        kRange,          // a parameter or a column that is not there
        kNotADatabase,   // a file that is not a database
    };
    // Code used when a named column is not in a result.
    static constexpr Code kColumnNotFound = kRange;

    // What the operator reads when the connection to the server broke: one sentence whatever
    // the statement, the server library's own words going to the log only. Whether the work
    // is stored is certain (not stored), or open when the connection broke while a commit or
    // a write outside a unit was on its way (then only reading the data again tells).
    static constexpr const char* kConnectionLostMessage =
        "与数据库服务器的连接已中断，请检查网络和服务器后再试。本次操作没有保存。";
    static constexpr const char* kConnectionLostOutcomeUnknownMessage =
        "与数据库服务器的连接已中断，不确定本次操作是否已保存。请检查网络和服务器，"
        "查看数据后再决定是否重做。";

    // Whether the failed work is certainly not stored, or may be stored all the same: the
    // connection to the server broke while its commit was on the way, so only reading the
    // data again tells.
    enum class Outcome { NotStored, Unknown };

    DbError(Code code, std::string description, Outcome outcome = Outcome::NotStored);

    // The connection to the server broke; detail is the server library's account of it.
    static DbError ConnectionLost(Outcome outcome, std::string detail);
    // A failure whose description is for the operator and whose detail, the engine's own
    // words, is for the log and for an administrator's command.
    static DbError WithDetail(Code code, std::string description, std::string detail);

    // The standard text of a code.
    static const char* StandardText(Code code);

    Code code() const { return code_; }
    const std::string& description() const { return description_; }
    bool outcomeUnknown() const { return outcome_ == Outcome::Unknown; }
    bool connectionLost() const { return connectionLost_; }
    // The engine's own words, never shown to the operator; empty when the description says all.
    const std::string& detail() const { return detail_; }

    // The standard text of the code, followed by the description on a line of its own; for a
    // broken connection, its one sentence alone.
    std::string messageText() const;

    // What a window shows for this failure where it has a message of its own: that message,
    // except for a broken connection, which always shows its one sentence (a window's own
    // words such as "nothing was changed" may not hold when the outcome is unknown).
    std::string shownInstead(std::string_view ownMessage) const;

    const char* what() const noexcept override { return what_.c_str(); }

private:
    Code code_;
    std::string description_;
    Outcome outcome_;
    bool connectionLost_ = false;
    std::string detail_;
    std::string what_;
};

}  // namespace fotodesk
