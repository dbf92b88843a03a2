/*
 * Checks the number readers and formatters of common/NumberText.h against fixed tables of inputs.
 * ReadDouble and ReadInt skip leading whitespace, take the number at the front and ignore the
 * rest, and give 0 when no number starts the text. The formatters write a fixed count of decimals.
 */
#include <gtest/gtest.h>

#include "common/NumberText.h"

namespace fotodesk {
namespace {

// One input and what each reader must return. The int reading stops at the first character that is
// not a digit, so "2.5" gives 2 and "1e2" gives 1, while the double reading takes the exponent.
struct ReadCase {
    const char* text;
    double asDouble;
    int asInt;
};

class ReadNumberText : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadNumberText, ReadsLikeScanf) {
    const ReadCase& c = GetParam();
    EXPECT_DOUBLE_EQ(ReadDouble(c.text), c.asDouble) << '"' << c.text << '"';
    EXPECT_EQ(ReadInt(c.text), c.asInt) << '"' << c.text << '"';
}

// "99999999999" fits a double exactly but not an int, so the int reader must give 2147483647, the
// largest 32-bit int, and not a wrapped value.
INSTANTIATE_TEST_SUITE_P(Texts, ReadNumberText,
                         ::testing::Values(ReadCase{"", 0, 0}, ReadCase{"abc", 0, 0},
                                           ReadCase{"2.5", 2.5, 2},
                                           ReadCase{"  12.75元", 12.75, 12},
                                           ReadCase{"-3.5", -3.5, -3}, ReadCase{"+7", 7, 7},
                                           ReadCase{"+-7", 0, 0}, ReadCase{".5", 0.5, 0},
                                           ReadCase{"1e2", 100, 1}, ReadCase{"0x10", 0, 0},
                                           ReadCase{"99999999999", 99999999999.0, 2147483647},
                                           ReadCase{"\t\n42", 42, 42}, ReadCase{"五", 0, 0}));

// Money is written with two decimals and area with four, each rounded from the stored binary
// value. A negative value that rounds to zero keeps its minus sign.
TEST(FormatNumberText, WritesLikePrintf) {
    EXPECT_EQ(FormatMoney(10), "10.00");
    EXPECT_EQ(FormatMoney(2.675), "2.67");  // the binary value lies below 2.675
    EXPECT_EQ(FormatMoney(-50), "-50.00");
    EXPECT_EQ(FormatMoney(-0.001), "-0.00");
    EXPECT_EQ(FormatArea(0.12345), "0.1235");
    EXPECT_EQ(FormatArea(0), "0.0000");
    EXPECT_EQ(FormatInt(-12), "-12");
    EXPECT_EQ(FormatMoney(1e20), "100000000000000000000.00");
}

// A list shows a stored amount with at least two decimals and never rounds it; a text that
// is not a plain number shows as stored.
TEST(AmountForDisplay, PadsPlainNumbersAndLeavesEverythingElse) {
    // A text with more than two decimals keeps every digit. Texts with a unit, an exponent, a
    // second point, full-width digits or an inner space are shown exactly as stored.
    const struct {
        const char* stored;
        const char* shown;
    } cases[] = {
        {"1.5", "1.50"},    {"12", "12.00"},      {"0", "0.00"},
        {".5", "0.50"},     {"7.", "7.00"},       {"-40", "-40.00"},
        {"+3", "3.00"},     {" 8.8 ", "8.80"},    {"10.30", "10.30"},
        {"0.125", "0.125"}, {"-0.001", "-0.001"}, {"99999999.99", "99999999.99"},
        {"", ""},           {"面议", "面议"},     {"1.5元", "1.5元"},
        {"1e3", "1e3"},     {"1.2.3", "1.2.3"},   {".", "."},
        {"-", "-"},         {"--5", "--5"},       {"１２", "１２"},
        {"1 200", "1 200"}, {"inf", "inf"},       {"0x10", "0x10"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AmountForDisplay(c.stored), c.shown) << "stored \"" << c.stored << "\"";
    }
}

}  // namespace
}  // namespace fotodesk
