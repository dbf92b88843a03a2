/*
 * Reads numbers the operator types, builds the escaped like pattern and clause for the substring
 * searches, and reformats stored date-times for the grids. Both number readers go through Trim and
 * ParseWhole; the only difference is the wholeText flag. A discount must be nothing but a number,
 * while a price cell only has to start with one.
 */
#include "CustomerText.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "common/Clock.h"

namespace fotodesk {
namespace {

// The six characters the C locale counts as white space.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Parses a number that fills the whole view, with an optional '+' sign as scanf takes it.
template <typename T>
std::optional<T> ParseWhole(std::string_view text, bool wholeText) {
    text = Trim(text);
    // std::from_chars takes no leading '+', so it is removed here. A '-' right after it would then
    // parse as a negative number, so "+-5" gives nothing.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') {
            return std::nullopt;
        }
    }
    if (text.empty()) {
        return std::nullopt;
    }
    T value{};
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars also reads "inf" and "nan", which are refused here. A value out of float's range,
    // such as "1e60", fails through ec.
    if (ec != std::errc() || !std::isfinite(value)) {
        return std::nullopt;
    }
    // With wholeText off, "12.5元" gives 12.5; with it on, as for a discount, it gives nothing.
    if (wholeText && ptr != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::optional<float> ReadDiscount(std::string_view text) {
    return ParseWhole<float>(text, true);
}

std::optional<float> ReadSinglePrice(std::string_view text) {
    return ParseWhole<float>(text, false);
}

std::string ContainsPattern(std::string_view text) {
    std::string out = "%";
    out.reserve(text.size() + 2);
    for (char c : text) {
        // For example, "5%_a" becomes "%5\%\_a%". The escape character itself is doubled too, so
        // it can never start an escape the operator did not type.
        if (c == '%' || c == '_' || c == kLikeEscape) {
            out += kLikeEscape;
        }
        out += c;
    }
    out += '%';
    return out;
}

std::string ContainsClause(std::string_view column) {
    return std::string(column) + " like ? escape '\\'";
}

std::string DisplayDateTime(std::string_view stored) {
    auto at = LocalDateTime::fromIsoText(stored);
    // A text that is not an ISO date-time comes back unchanged.
    if (!at) {
        return std::string(stored);
    }
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d/%02d/%02d %02d:%02d:%02d", at->year, at->month,
                  at->day, at->hour, at->minute, at->second);
    return buffer;
}

}  // namespace fotodesk
