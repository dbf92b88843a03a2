#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "common/NaturalOrder.h"

namespace fotodesk {
namespace {

// Pairs in the order a person puts them.
TEST(NaturalOrder, NumbersInNamesCompareByTheirValue) {
    const struct {
        const char* before;
        const char* after;
    } cases[] = {
        {"5寸", "10寸"},
        {"5寸", "5.5寸"},
        {"5.5寸", "6寸"},
        {"8寸", "12寸"},
        {"2寸", "20寸"},
        {"A4", "A10"},
        {"5x7", "8x10"},
        {"8x10", "8x12"},
        {"10寸", "10寸相框"},
        {"", "1"},
        {"1", "a"},  // digits before letters, as in plain text order
        {"数码冲印", "文件处理"},
        {"证件照1寸", "证件照2寸"},
        {"1.05米", "1.5米"},
        {"99999999999999999999寸", "100000000000000000000寸"},  // beyond any integer type
    };
    for (const auto& c : cases) {
        EXPECT_LT(NaturalCompare(c.before, c.after), 0) << c.before << " < " << c.after;
        EXPECT_GT(NaturalCompare(c.after, c.before), 0) << c.after << " > " << c.before;
        EXPECT_TRUE(NaturalLess(c.before, c.after));
        EXPECT_FALSE(NaturalLess(c.after, c.before));
    }
}

// Different ways to write one number are equal naturally, and still have one order.
TEST(NaturalOrder, OneNumberWrittenTwoWaysIsEqualButStillOrdered) {
    const struct {
        const char* a;
        const char* b;
    } cases[] = {{"05寸", "5寸"}, {"5.50寸", "5.5寸"}, {"5.0寸", "5寸"}, {"007", "7"}};
    for (const auto& c : cases) {
        EXPECT_EQ(NaturalCompare(c.a, c.b), 0) << c.a << " = " << c.b;
        EXPECT_NE(NaturalLess(c.a, c.b), NaturalLess(c.b, c.a)) << c.a << " / " << c.b;
    }
    EXPECT_EQ(NaturalCompare("6寸", "6寸"), 0);
    EXPECT_FALSE(NaturalLess("6寸", "6寸"));
}

// A shop's sizes in any order sort the same way.
TEST(NaturalOrder, SortsAShopsSizes) {
    const std::vector<std::string> sorted = {"1寸",  "2寸", "5寸",  "5.5寸",    "6寸",
                                             "7寸",  "8寸", "10寸", "12寸",     "16寸",
                                             "24寸", "A3",  "A4",   "一寸(8张)"};
    std::vector<std::string> names = sorted;
    std::mt19937 shuffle(7);
    for (int round = 0; round < 5; ++round) {
        std::shuffle(names.begin(), names.end(), shuffle);
        std::sort(names.begin(), names.end(),
                  [](const std::string& a, const std::string& b) { return NaturalLess(a, b); });
        EXPECT_EQ(names, sorted);
    }
}

}  // namespace
}  // namespace fotodesk
