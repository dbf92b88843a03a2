/*
 * Checks that MoneyAxis::For picks a chart axis for a set of Money amounts whose step is 1, 2 or 5
 * times a power of ten, and that its labels read as expected. Each case builds amounts with Yuan,
 * asks for the axis, and compares labels and tick count. It then checks that every bar lies
 * between low and high, that there are at most nine ticks, and that the span is a whole number of
 * steps. A second test checks that one-bar axes never repeat a label and that the largest cent
 * amount still gets an axis.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "report/MoneyAxis.h"

namespace fotodesk {
namespace {

std::vector<Money> Yuan(std::initializer_list<double> amounts) {
    std::vector<Money> values;
    for (double amount : amounts) {
        // Money::Round turns a yuan amount into whole cents, so 1.5 becomes 150 cents; the axis
        // sees only these rounded values.
        values.push_back(Money::Round(amount));
    }
    return values;
}

TEST(MoneyAxis, StepsAreOneTwoOrFiveTimesAPowerOfTen) {
    struct Case {
        const char* name;
        std::vector<Money> values;
        std::vector<std::string> labels;
    } cases[] = {
        // Two small amounts gave 0, 1, 1, 2, 2 before: labels rounded to whole yuan.
        {"small amounts", Yuan({1.5, 2.0}), {"0.00", "0.50", "1.00", "1.50", "2.00"}},
        {"cents", Yuan({0.07}), {"0.00", "0.01", "0.02", "0.03", "0.04", "0.05", "0.06", "0.07"}},
        {"under a yuan",
         Yuan({0.7, 0.3}),
         {"0.00", "0.10", "0.20", "0.30", "0.40", "0.50", "0.60", "0.70"}},
        {"tens", Yuan({30, 45, 80}), {"0", "10", "20", "30", "40", "50", "60", "70", "80"}},
        {"a week of sales", Yuan({250, 12.5}), {"0", "50", "100", "150", "200", "250"}},
        {"thousands", Yuan({1234.5}), {"0", "200", "400", "600", "800", "1000", "1200", "1400"}},
        {"a year", Yuan({876543.21}), {"0", "200000", "400000", "600000", "800000", "1000000"}},
        {"below zero too",
         Yuan({-30, 45}),
         {"-30", "-20", "-10", "0", "10", "20", "30", "40", "50"}},
        {"nothing sold", Yuan({0, 0}), {"0", "1", "2", "3", "4", "5"}},
        {"no bars", {}, {"0", "1", "2", "3", "4", "5"}},
    };
    for (const Case& c : cases) {
        const MoneyAxis axis = MoneyAxis::For(c.values);
        EXPECT_EQ(axis.labels(), c.labels) << c.name;
        // ticks() counts the labels: for "a week of sales" the axis runs 0 to 250 in steps of 50,
        // giving six.
        EXPECT_EQ(axis.ticks(), int(c.labels.size())) << c.name;
        // Every bar stands inside the axis, and the axis has at most 8 steps.
        for (Money value : c.values) {
            EXPECT_LE(axis.low, value) << c.name;
            EXPECT_GE(axis.high, value) << c.name;
        }
        // Nine ticks means at most eight steps between low and high.
        EXPECT_LE(axis.ticks(), 9) << c.name;
        // For "below zero too" the span is -30 to 50, 8000 cents, which splits into eight steps of
        // 1000 cents with nothing left over.
        EXPECT_EQ((axis.high - axis.low).cents() % axis.step.cents(), 0) << c.name;
    }
}

TEST(MoneyAxis, LabelsNeverRepeatAndAmountsAtTheLimitStillGetAnAxis) {
    // Each top is in cents, so the amounts run from 0.01 up to 1234567.89 yuan.
    for (int64_t top : {1LL, 3LL, 99LL, 101LL, 12345LL, 999999LL, 123456789LL}) {
        const std::vector<std::string> labels = MoneyAxis::For({Money::FromCents(top)}).labels();
        for (size_t i = 1; i < labels.size(); ++i) {
            EXPECT_NE(labels[i], labels[i - 1]) << top;
        }
    }
    // The largest int64 cent count leaves no room above it, yet the axis must still have a
    // positive step and at least two ticks.
    const MoneyAxis huge = MoneyAxis::For({Money::FromCents(std::numeric_limits<int64_t>::max())});
    EXPECT_GT(huge.step.cents(), 0);
    EXPECT_GE(huge.ticks(), 2);
}

}  // namespace
}  // namespace fotodesk
