#include "EventLog.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <ctime>

namespace fotodesk {
namespace {

std::atomic<EventLog*> installedLog{nullptr};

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

std::string RedactedEvent(std::string_view event) {
    std::string out;
    out.reserve(event.size());
    size_t i = 0;
    while (i < event.size()) {
        if (IsDigit(event[i])) {
            size_t end = i;
            while (end < event.size() && IsDigit(event[end])) {
                ++end;
            }
            if (end + 1 < event.size() && event[end] == '.' && IsDigit(event[end + 1])) {
                ++end;
                while (end < event.size() && IsDigit(event[end])) {
                    ++end;
                }
                out += '#';
            } else {
                out.append(event.substr(i, end - i));
            }
            i = end;
        } else if (event[i] == '\r' || event[i] == '\n') {
            out += " / ";
            i += (event[i] == '\r' && i + 1 < event.size() && event[i + 1] == '\n') ? 2 : 1;
        } else {
            out += event[i++];
        }
    }
    return out;
}

std::string RedactedMessage(std::string_view text) {
    constexpr size_t kOrderNumberDigits = 14;
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        if (!IsDigit(text[i])) {
            out += text[i++];
            continue;
        }
        size_t end = i;
        while (end < text.size() && IsDigit(text[end])) {
            ++end;
        }
        const bool orderNumber =
            end - i == kOrderNumberDigits && (end == text.size() || text[end] != '.');
        if (orderNumber) {
            out.append(text.substr(i, end - i));
        } else {
            if (end + 1 < text.size() && text[end] == '.' && IsDigit(text[end + 1])) {
                ++end;
                while (end < text.size() && IsDigit(text[end])) {
                    ++end;
                }
            }
            out += '#';
        }
        i = end;
    }
    return out;
}

void LogShownMessage(std::string_view kind, std::string_view text, std::string_view suffix) {
    std::string event(kind);
    event += ": ";
    event += RedactedMessage(text);
    event += suffix;
    LogEvent(event);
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
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(file_, ec);
    if (!ec && size > 0 && size + line.size() > limit_) {
        rotate();
    }
    // Appended in one write, so lines of two programs on one folder never interleave.
    const int fd = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) {
        return;
    }
    [[maybe_unused]] const ssize_t written = ::write(fd, line.data(), line.size());
    ::close(fd);
}

}  // namespace fotodesk
