#include "EventLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <ctime>

#include "PlainFile.h"
#include "SecretText.h"

namespace fotodesk {
namespace {

std::atomic<EventLog*> installedLog{nullptr};

constexpr int kFlags = O_WRONLY | O_CREAT | O_APPEND;

bool IsDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

std::string LocalTimeText() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

}  // namespace

EventLog* SetEventLog(EventLog* log) {
    return installedLog.exchange(log);
}

namespace {

// The text with each number (digits, then perhaps a point and more digits) that keep refuses
// written as "#", and each line break as " / ".
template <typename Keep>
std::string ReplaceNumbers(std::string_view text, Keep keep) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        if (IsDigit(text[i])) {
            size_t end = i;
            while (end < text.size() && IsDigit(text[end])) {
                ++end;
            }
            const size_t digits = end - i;
            const bool point = end + 1 < text.size() && text[end] == '.' && IsDigit(text[end + 1]);
            if (point) {
                ++end;
                while (end < text.size() && IsDigit(text[end])) {
                    ++end;
                }
            }
            if (keep(digits, point)) {
                out.append(text.substr(i, end - i));
            } else {
                out += '#';
            }
            i = end;
        } else if (text[i] == '\r' || text[i] == '\n') {
            out += " / ";
            i += (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
        } else {
            out += text[i++];
        }
    }
    return out;
}

}  // namespace

std::string RedactedEvent(std::string_view event) {
    // Amounts carry a decimal point; whole numbers (order numbers, counts) stay. A connection
    // string or the server library's words about one may carry a password.
    return ReplaceNumbers(WithoutPasswords(event), [](size_t, bool point) { return !point; });
}

std::string RedactedMessage(std::string_view text) {
    constexpr size_t kOrderNumberDigits = 14;
    return ReplaceNumbers(
        text, [](size_t digits, bool point) { return digits == kOrderNumberDigits && !point; });
}

void LogShownMessage(std::string_view kind, std::string_view text, std::string_view suffix) {
    std::string event(kind);
    event += ": ";
    event += RedactedMessage(text);
    event += suffix;
    LogEvent(event);
}

std::string EventAt(std::string_view before, std::string_view place, std::string_view after) {
    // Only the line breaks of the place change: any digit in it stays.
    std::string line = RedactedEvent(before);
    line += ReplaceNumbers(place, [](size_t, bool) { return true; });
    line += RedactedEvent(after);
    return line;
}

void LogEventAt(std::string_view before, std::string_view place, std::string_view after) {
    if (EventLog* log = installedLog.load()) {
        log->write(EventAt(before, place, after));
    }
}

void LogEvent(std::string_view event) {
    if (EventLog* log = installedLog.load()) {
        log->write(RedactedEvent(event));
    }
}

RotatingFileLog::RotatingFileLog(std::filesystem::path file, std::uintmax_t limit, int keep)
    : file_(std::move(file)), limit_(limit), keep_(keep < 1 ? 1 : keep) {}

void RotatingFileLog::rotate() {
    std::error_code ec;
    auto numbered = [this](int n) {
        return std::filesystem::path(file_.string() + "." + std::to_string(n));
    };
    std::filesystem::remove(numbered(keep_), ec);
    for (int n = keep_ - 1; n >= 1; --n) {
        std::filesystem::rename(numbered(n), numbered(n + 1), ec);
    }
    std::filesystem::rename(file_, numbered(1), ec);
}

void RotatingFileLog::write(std::string_view event) {
    const std::string line =
        LocalTimeText() + " [" + std::to_string(::getpid()) + "] " + std::string(event) + "\n";
    std::lock_guard lock(mutex_);
    // Only a plain file is written, never through a link: a link could append the log to
    // any file the user may write, and a pipe would hold the program up.
    std::error_code ec;
    int fd = OpenPlainFile(file_, kFlags, Symlinks::Refuse, ec);
    if (fd < 0) {
        return;
    }
    struct stat info {};
    if (::fstat(fd, &info) == 0 && info.st_size > 0 &&
        std::uintmax_t(info.st_size) + line.size() > limit_) {
        ::close(fd);
        rotate();
        fd = OpenPlainFile(file_, kFlags, Symlinks::Refuse, ec);
        if (fd < 0) {
            return;
        }
    }
    // Appended in one write, so lines of two programs on one folder never interleave.
    [[maybe_unused]] const ssize_t written = ::write(fd, line.data(), line.size());
    ::close(fd);
}

}  // namespace fotodesk
