#pragma once

#include <string>
#include <vector>

#include "common/Money.h"

namespace fotodesk {

// The value axis of a chart of amounts: from `low` to `high` in equal round steps of 1, 2 or
// 5 × 10^n yuan (down to a cent), with zero on the axis, so its labels read 0, 20, 40, …
// rather than 0, 1, 1, 2, 2. Labels show two decimals when a step is less than a yuan.
struct MoneyAxis {
    Money low;
    Money high;
    Money step;
    int decimals = 0;

    // The number of ticks from low to high, both ends included.
    int ticks() const;
    // The tick labels from low to high: "0", "20", … or "0.00", "0.20", ….
    std::vector<std::string> labels() const;

    // The axis for bars of these values: the smallest round step that covers them (and 0) in
    // at most maxSteps steps. Without values, or with only zeros, 0 to 5 in steps of 1.
    static MoneyAxis For(const std::vector<Money>& values, int maxSteps = 8);
};

}  // namespace fotodesk
