#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace fotodesk {

// An amount of money in whole cents. Stored and shown amounts stay texts; a text is read
// into Money once, every sum, difference and comparison is exact, and the result is
// written back with two decimals.
class Money {
public:
    // The largest amount an operator may type, and so the largest of a single amount.
    static constexpr int64_t kMaxTypedCents = 9'999'999'999;

    constexpr Money() = default;
    static constexpr Money FromCents(int64_t cents) { return Money(cents); }

    // A stored or shown text read as "%lf" reads it (the leading number; an empty,
    // unreadable or infinite text is 0), then rounded to the cent as "%.2lf" rounds.
    static Money Read(std::string_view text);
    // A computed amount (a price times an area) rounded to the cent as "%.2lf" rounds.
    static Money Round(double value);

    constexpr int64_t cents() const { return cents_; }
    // The amount as a number, for multiplying by an area.
    double value() const { return static_cast<double>(cents_) / 100.0; }
    // "%.2lf": "12.50", "-3.00", "0.00".
    std::string text() const;

    constexpr bool isZero() const { return cents_ == 0; }
    constexpr bool isNegative() const { return cents_ < 0; }

    constexpr Money operator-() const { return Money(-cents_); }
    constexpr Money operator+(Money other) const { return Money(cents_ + other.cents_); }
    constexpr Money operator-(Money other) const { return Money(cents_ - other.cents_); }
    constexpr Money operator*(int64_t times) const { return Money(cents_ * times); }
    constexpr Money& operator+=(Money other) {
        cents_ += other.cents_;
        return *this;
    }
    constexpr Money& operator-=(Money other) {
        cents_ -= other.cents_;
        return *this;
    }
    constexpr auto operator<=>(const Money&) const = default;

private:
    constexpr explicit Money(int64_t cents) : cents_(cents) {}
    int64_t cents_ = 0;
};

}  // namespace fotodesk
