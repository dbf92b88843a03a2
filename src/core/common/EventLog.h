#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>

#include "DataFolder.h"

namespace fotodesk {

// Where the program notes what happened: the start, the schema upgrade, backups, failed
// prints and the error messages shown. Core code writes through LogEvent; the desktop program
// installs a RotatingFileLog, tests may install their own or none (then nothing is written).
class EventLog {
public:
    virtual ~EventLog() = default;
    virtual void write(std::string_view event) = 0;
};

// Installs the process's log (nullptr: none) and returns the one it replaces.
EventLog* SetEventLog(EventLog* log);

// Notes one event in the installed log. Amounts (numbers with a decimal point) are written as
// "#": the log tells what happened, not how much money moved; order numbers stay readable.
// Passwords of server connection strings are left out (WithoutPasswords).
void LogEvent(std::string_view event);

// The event as LogEvent writes it: passwords left out, amounts replaced, line breaks as " / ".
std::string RedactedEvent(std::string_view event);

// Notes an event that names a place: a folder, or the device, queue or network address of a
// printer. The place is written as it stands, line breaks aside: it is no amount, and an
// address such as 192.168.1.100 must stay readable. What comes before and after it is written
// as LogEvent writes an event.
void LogEventAt(std::string_view before, std::string_view place, std::string_view after = {});

// The line LogEventAt writes.
std::string EventAt(std::string_view before, std::string_view place, std::string_view after);

// Notes a message shown to the operator (kind "message" or "question", answer appended by the
// caller). A message may repeat what the operator typed, and a typed amount is often a whole
// number ("现收：20"), so every number is written as "#" except an order number (14 digits).
void LogShownMessage(std::string_view kind, std::string_view text, std::string_view suffix = {});

// The text as LogShownMessage writes it.
std::string RedactedMessage(std::string_view text);

// A log file in the data folder that never grows past a size: when a line would take it over
// the limit, it becomes "<name>.1" (the older ones move up to "<name>.<keep>") and a new file
// starts. Each line: local time, process id, event. Writes that fail are dropped: the log
// never stops the counter. Only a plain file is written: when a pipe, folder, device or
// symbolic link stands at the log's name, nothing is written (RefusedLogFileMessage tells
// the operator at the start).
class RotatingFileLog final : public EventLog {
public:
    static constexpr const char* kFileName = kLogFileName;
    static constexpr std::uintmax_t kDefaultLimit = 1024 * 1024;
    static constexpr int kDefaultKeep = 3;

    explicit RotatingFileLog(std::filesystem::path file, std::uintmax_t limit = kDefaultLimit,
                             int keep = kDefaultKeep);

    void write(std::string_view event) override;

private:
    void rotate();

    std::filesystem::path file_;
    std::uintmax_t limit_;
    int keep_;
    std::mutex mutex_;
};

}  // namespace fotodesk
