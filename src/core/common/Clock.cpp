/*
 * Converts a LocalDateTime to and from its two text forms, reads the system's local time and moves
 * a time by seconds. The compact form is read by rebuilding it as ISO text and passing it to
 * fromIsoText, so both forms share one range check. plusSeconds normalises through timegm and
 * gmtime_r, treating the fields as UTC, so the fields roll over with no time-zone or daylight
 * shift. WallClock hands every caller the same SystemClock.
 */
#include "Clock.h"

#include <cstdio>
#include <ctime>

namespace fotodesk {
namespace {

LocalDateTime FromTm(const std::tm& tm) {
    return LocalDateTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                         tm.tm_hour,        tm.tm_min,     tm.tm_sec};
}

}  // namespace

std::string LocalDateTime::isoText() const {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour,
                  minute, second);
    return buffer;
}

std::string LocalDateTime::compactText() const {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%d%02d%02d%02d%02d%02d", year, month, day, hour, minute,
                  second);
    return buffer;
}

std::optional<LocalDateTime> LocalDateTime::fromIsoText(std::string_view text) {
    std::string s(text);
    LocalDateTime t;
    char sep = ' ';
    // The count of fields read picks the form: 3 is a date alone, 6 is a time without seconds and
    // 7 a full time. For example, "2013-05-06T08:03" gives 6, so its second is set to 0. A count
    // of 4 or 5 is refused.
    int n = std::sscanf(s.c_str(), "%d-%d-%d%c%d:%d:%d", &t.year, &t.month, &t.day, &sep, &t.hour,
                        &t.minute, &t.second);
    bool dateOnly = n == 3;
    bool withTime = (n == 6 || n == 7) && (sep == ' ' || sep == 'T');
    if (!dateOnly && !withTime) {
        return std::nullopt;
    }
    if (dateOnly) {
        t.hour = t.minute = t.second = 0;
    } else if (n == 6) {
        t.second = 0;
    }
    // The day is checked only against 1 to 31, not against the month's length. A second of 60
    // passes.
    if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour < 0 || t.hour > 23 ||
        t.minute < 0 || t.minute > 59 || t.second < 0 || t.second > 60) {
        return std::nullopt;
    }
    return t;
}

LocalDateTime SystemClock::now() const {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return FromTm(tm);
}

LocalDateTime LocalDateTime::plusSeconds(int seconds) const {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    // tm_sec may leave its range and timegm carries it over. For example, 2013-12-31 23:59:50 plus
    // 15 gives 2014-01-01 00:00:05.
    tm.tm_sec = second + seconds;
    tm.tm_isdst = -1;
    std::time_t t = timegm(&tm);
    std::tm out{};
    gmtime_r(&t, &out);
    return FromTm(out);
}

std::optional<LocalDateTime> LocalDateTime::fromCompactText(std::string_view text) {
    // The text must be exactly 14 digits. For example, "20130506080309" becomes "2013-05-06
    // 08:03:09".
    if (text.size() != 14 || text.find_first_not_of("0123456789") != std::string_view::npos) {
        return std::nullopt;
    }
    const std::string iso = std::string(text.substr(0, 4)) + "-" + std::string(text.substr(4, 2)) +
                            "-" + std::string(text.substr(6, 2)) + " " +
                            std::string(text.substr(8, 2)) + ":" + std::string(text.substr(10, 2)) +
                            ":" + std::string(text.substr(12, 2));
    return fromIsoText(iso);
}

void FixedClock::advanceSeconds(int seconds) {
    at_ = at_.plusSeconds(seconds);
}

const Clock& WallClock() {
    static const SystemClock clock;
    return clock;
}

}  // namespace fotodesk
