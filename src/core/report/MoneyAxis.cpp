/*
 * Builds a chart's money axis from amounts in cents. For finds the smallest 1-2-5 step whose
 * multiples bracket the values and zero in at most maxSteps steps; ticks and labels then walk that
 * axis from low to high.
 */
#include "MoneyAxis.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "common/NumberText.h"

namespace fotodesk {
namespace {

// a / b rounded toward minus and toward plus infinity, for b > 0.
int64_t FloorDiv(int64_t a, int64_t b) {
    // Division truncates toward zero, so -250 / 100 gives -2, and the correction makes it -3.
    return a / b - (a % b != 0 && a < 0 ? 1 : 0);
}

int64_t CeilDiv(int64_t a, int64_t b) {
    return a / b + (a % b != 0 && a > 0 ? 1 : 0);
}

// a × b, held at the limits of the range (only damaged amounts come near them).
int64_t Times(int64_t a, int64_t b) {
    int64_t product = 0;
    if (__builtin_mul_overflow(a, b, &product)) {
        // A product that overflows is held at the limit that has its sign.
        return (a < 0) != (b < 0) ? std::numeric_limits<int64_t>::min()
                                  : std::numeric_limits<int64_t>::max();
    }
    return product;
}

}  // namespace

int MoneyAxis::ticks() const {
    return step.cents() > 0 ? int((high.cents() - low.cents()) / step.cents()) + 1 : 1;
}

std::vector<std::string> MoneyAxis::labels() const {
    std::vector<std::string> out;
    for (int i = 0; i < ticks(); ++i) {
        const Money value = low + step * i;
        // Steps of a yuan or more print whole yuan, so 2000 cents reads "20".
        out.push_back(decimals > 0 ? value.text() : FormatInt(value.cents() / 100));
    }
    return out;
}

MoneyAxis MoneyAxis::For(const std::vector<Money>& values, int maxSteps) {
    maxSteps = std::max(maxSteps, 1);
    int64_t low = 0;
    int64_t high = 0;
    for (Money value : values) {
        // Both ends start at 0, which keeps zero on the axis.
        low = std::min(low, value.cents());
        high = std::max(high, value.cents());
    }
    MoneyAxis axis;
    // When every value is zero, or there are none, there is no span, so a fixed axis from 0 to 5
    // yuan is used.
    if (low == high) {
        axis.high = Money::FromCents(500);
        axis.step = Money::FromCents(100);
        return axis;
    }
    // The cents of 1, 2 and 5 × 10^n, from a cent upward; the largest takes any amount.
    constexpr int64_t kLargestPower = 100'000'000'000'000'000;
    for (int64_t power = 1; power <= kLargestPower; power *= 10) {
        for (int64_t factor : {1, 2, 5}) {
            const int64_t step = power * factor;
            const int64_t from = FloorDiv(low, step);
            const int64_t to = CeilDiv(high, step);
            // With values from 0 to 3700 cents and maxSteps 8, step 200 needs 19 steps and step
            // 500 needs 8, so the axis runs 0 to 40 yuan in steps of 5. The last step accepts any
            // span.
            if (to - from <= maxSteps || (power == kLargestPower && factor == 5)) {
                axis.low = Money::FromCents(Times(from, step));
                axis.high = Money::FromCents(Times(to, step));
                axis.step = Money::FromCents(step);
                axis.decimals = step < 100 ? 2 : 0;
                return axis;
            }
        }
    }
    return axis;
}

}  // namespace fotodesk
