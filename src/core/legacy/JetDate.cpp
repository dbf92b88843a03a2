#include "JetDate.h"

#include <cmath>
#include <cstdio>

namespace fotodesk {
namespace {

constexpr long long kDaysFrom1970To18991230 = -25569;
// 0100-01-01 and 9999-12-31 23:59:59 as Jet values.
constexpr double kFirst = -657434.0;
constexpr double kLast = 2958466.0;

// The civil date of a day number counted from 1970-01-01 (proleptic Gregorian calendar).
void CivilFromDays(long long z, int& year, int& month, int& day) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

}  // namespace

std::string JetDateText(double value) {
    if (!std::isfinite(value) || value < kFirst || value >= kLast) {
        return std::string();
    }
    double whole = std::trunc(value);
    long long seconds = std::llround(std::fabs(value - whole) * 86400.0);
    long long days = static_cast<long long>(whole);
    if (seconds >= 86400) {
        seconds -= 86400;
        days += 1;
    }
    int year = 0;
    int month = 0;
    int day = 0;
    CivilFromDays(days + kDaysFrom1970To18991230, year, month, day);
    if (year < 100 || year > 9999) {
        return std::string();
    }
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day,
                  static_cast<int>(seconds / 3600), static_cast<int>(seconds / 60 % 60),
                  static_cast<int>(seconds % 60));
    return text;
}

}  // namespace fotodesk
