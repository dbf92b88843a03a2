/*
 * Checks that a typed price, trimmed of spaces and tabs and one leading plus, parses in full as a
 * finite number.
 */
#include "PriceText.h"

#include <charconv>
#include <cmath>

namespace fotodesk {

bool IsPriceText(std::string_view text) {
    const char* blanks = " \t";
    size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) {
        return false;
    }
    text = text.substr(first, text.find_last_not_of(blanks) - first + 1);
    // std::from_chars refuses a leading plus, so one is dropped here; "++1" still fails.
    if (text.front() == '+') {
        text.remove_prefix(1);
    }
    double value = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && ptr == text.data() + text.size() && std::isfinite(value);
}

}  // namespace fotodesk
