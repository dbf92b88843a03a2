/*
 * Reads and writes numbers kept as texts in the manner of the scanf/printf formats, using
 * from_chars and to_chars so the process locale plays no part. NumberStart trims the text the same
 * way for ReadDouble and ReadInt; out-of-range values are clamped instead of failing.
 * AmountForDisplay only pads a plain stored decimal to two places and never rounds it.
 */
#include "NumberText.h"

#include <charconv>
#include <climits>
#include <cmath>

namespace fotodesk {
namespace {

// These are the six characters C isspace accepts in the "C" locale, listed out so the locale
// cannot change them.
bool IsCSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Skips the leading white space and a '+' sign that scanf accepts but from_chars does not.
std::string_view NumberStart(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && IsCSpace(text[i])) {
        ++i;
    }
    text.remove_prefix(i);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        // from_chars would read "+-5" as -5, while scanf refuses it; returning an empty view makes
        // it read as 0.
        if (!text.empty() && text.front() == '-') {
            return {};
        }
    }
    return text;
}

bool ParseDouble(std::string_view text, double& out) {
    text = NumberStart(text);
    if (text.empty()) {
        return false;
    }
    double value = 0;
    // from_chars reads the longest leading number and leaves the rest, so "2.5元" reads as 2.5.
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec == std::errc::result_out_of_range) {
        // scanf gives HUGE_VAL or 0 here; keep the sign of the text.
        value = (text.front() == '-') ? -HUGE_VAL : HUGE_VAL;
        out = value;
        return true;
    }
    if (ec != std::errc()) {
        return false;
    }
    (void)ptr;
    out = value;
    return true;
}

}  // namespace

double ReadDouble(std::string_view text) {
    double value = 0;
    return ParseDouble(text, value) ? value : 0.0;
}

int ReadInt(std::string_view text) {
    text = NumberStart(text);
    if (text.empty()) {
        return 0;
    }
    long long value = 0;
    // Read as long long first, so a value outside int but inside long long is clamped below.
    // Parsing stops at '.', so "2.5" reads as 2.
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    (void)ptr;
    if (ec == std::errc::result_out_of_range) {
        return text.front() == '-' ? INT_MIN : INT_MAX;
    }
    if (ec != std::errc()) {
        return 0;
    }
    // Example: "3000000000" fits in long long but not in int, so it becomes INT_MAX.
    if (value > INT_MAX) {
        return INT_MAX;
    }
    if (value < INT_MIN) {
        return INT_MIN;
    }
    return static_cast<int>(value);
}

std::string FormatFixed(double value, int decimals) {
    // to_chars has no fixed form for NaN or infinity, so the printf-style words are written here.
    if (std::isnan(value)) {
        return std::signbit(value) ? "-nan" : "nan";
    }
    if (std::isinf(value)) {
        return value < 0 ? "-inf" : "inf";
    }
    // 400 characters hold the 309 whole digits of the largest double plus sign, point and a few
    // decimals; if a request does not fit, to_chars reports an error and "0" comes back.
    char buffer[400];
    auto [ptr, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (ec != std::errc()) {
        return "0";
    }
    return std::string(buffer, ptr);
}

std::string FormatMoney(double value) {
    return FormatFixed(value, 2);
}

std::string FormatArea(double value) {
    return FormatFixed(value, 4);
}

std::string FormatInt(long long value) {
    return std::to_string(value);
}

std::string AmountForDisplay(std::string_view stored) {
    std::string_view text = stored;
    while (!text.empty() && IsCSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsCSpace(text.back())) {
        text.remove_suffix(1);
    }
    std::string_view sign;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        // A '+' sign is dropped from what is shown and a '-' is kept, so "-.5" shows as "-0.50".
        sign = text.front() == '-' ? "-" : "";
        text.remove_prefix(1);
    }
    const size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    auto digits = [](std::string_view part) {
        for (char c : part) {
            if (c < '0' || c > '9') {
                return false;
            }
        }
        return true;
    };
    // Refuses texts with no digits, such as "." or "-", and any part that is not all digits, such
    // as "1.5元" or "1.2.3". The stored text is returned untrimmed.
    if ((whole.empty() && fraction.empty()) || !digits(whole) || !digits(fraction)) {
        return std::string(stored);
    }
    std::string shown(sign);
    shown += whole.empty() ? std::string_view("0") : whole;
    shown += '.';
    shown += fraction;
    // Only pads up to two decimals: "1." shows as "1.00", while "0.125" keeps its three.
    if (fraction.size() < 2) {
        shown.append(2 - fraction.size(), '0');
    }
    return shown;
}

}  // namespace fotodesk
