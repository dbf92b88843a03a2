#include "Money.h"

#include <cmath>
#include <cstdlib>

#include "NumberText.h"

namespace fotodesk {
namespace {

// Beyond this a double no longer holds every cent; stored texts this large are damage, not
// money, and are held at the limit so that sums cannot overflow.
constexpr double kLimit = 1e13;

}  // namespace

Money Money::Read(std::string_view text) {
    return Round(ReadDouble(text));
}

Money Money::Round(double value) {
    if (!std::isfinite(value)) {
        return Money();
    }
    if (value > kLimit) {
        value = kLimit;
    } else if (value < -kLimit) {
        value = -kLimit;
    }
    // The digits "%.2lf" writes are the rounding of record: take them back as cents.
    const std::string fixed = FormatMoney(value);
    const bool negative = fixed.front() == '-';
    int64_t cents = 0;
    for (char c : fixed) {
        if (c >= '0' && c <= '9') {
            cents = cents * 10 + (c - '0');
        }
    }
    return Money(negative ? -cents : cents);
}

std::string Money::text() const {
    const int64_t magnitude = std::llabs(cents_);
    std::string out = cents_ < 0 ? "-" : "";
    out += std::to_string(magnitude / 100);
    out += '.';
    out += static_cast<char>('0' + magnitude % 100 / 10);
    out += static_cast<char>('0' + magnitude % 10);
    return out;
}

}  // namespace fotodesk
