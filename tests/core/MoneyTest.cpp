/*
 * Tests Money, which holds an amount as whole cents, and the rule for typed amounts. Money::Read
 * parses stored text, giving zero for empty, non-numeric or infinite text, and rounds the parsed
 * double to cents. Sums kept in cents stay exact where doubles drift, and text() writes two
 * decimals. The parameterised suite gives CheckAmountInput a typed string and an AmountKind and
 * expects either the half-width text to store or a refusal. AmountRefusedMessage is checked for
 * putting the field name first.
 */
#include <gtest/gtest.h>

#include "common/AmountInput.h"
#include "common/Money.h"

namespace fotodesk {
namespace {

TEST(Money, ReadsStoredTextsAsTheReadingRuleAndRoundsLikePrintf) {
    EXPECT_EQ(Money::Read("12.5").cents(), 1250);
    // A leading space and a trailing 元 do not stop the read.
    EXPECT_EQ(Money::Read(" 12.75元").cents(), 1275);
    EXPECT_EQ(Money::Read("-50").cents(), -5000);
    EXPECT_EQ(Money::Read("").cents(), 0);
    EXPECT_EQ(Money::Read("abc").cents(), 0);
    EXPECT_EQ(Money::Read("inf").cents(), 0);
    EXPECT_EQ(Money::Read("-inf").cents(), 0);
    EXPECT_EQ(Money::Read("2.675").cents(), 267);  // the binary value lies below 2.675
    // A tiny negative amount rounds to zero cents, not to a negative cent.
    EXPECT_EQ(Money::Read("-0.001").cents(), 0);
    // 0.1 + 0.2 is a double slightly off 0.3, yet it rounds to 30 cents.
    EXPECT_EQ(Money::Round(0.1 + 0.2).cents(), 30);
}

TEST(Money, SumsStayExactWhereDoublesDrift) {
    Money sum;
    double drift = 0;
    // A thousand additions of ten cents give exactly 10000 cents in Money, while the double sum
    // misses 100.0.
    for (int i = 0; i < 1000; ++i) {
        sum += Money::Read("0.10");
        drift += 0.10;
    }
    EXPECT_EQ(sum.text(), "100.00");
    EXPECT_NE(drift, 100.0);
    // Multiplying Money by an integer stays in cents: 30 - 10 * 3 is exactly zero.
    EXPECT_EQ((Money::Read("0.30") - Money::Read("0.10") * 3).cents(), 0);
}

TEST(Money, WritesTwoDecimals) {
    EXPECT_EQ(Money::FromCents(0).text(), "0.00");
    EXPECT_EQ(Money::FromCents(5).text(), "0.05");
    EXPECT_EQ(Money::FromCents(-5).text(), "-0.05");
    EXPECT_EQ(Money::FromCents(-123456).text(), "-1234.56");
    // kMaxTypedCents is the largest amount the typing rule accepts, matching the "99999999.99"
    // input case below.
    EXPECT_EQ(Money::FromCents(Money::kMaxTypedCents).text(), "99999999.99");
}

// One row of the typed-amount table: the text as typed, the kind it is checked as, and the text
// expected to be stored.
struct InputCase {
    const char* typed;
    AmountKind kind;
    const char* stored;  // nullptr: refused
};

class TypedAmounts : public ::testing::TestWithParam<InputCase> {};

TEST_P(TypedAmounts, PassTheRuleInHalfWidthFormOrAreRefused) {
    const InputCase& c = GetParam();
    // result behaves as an optional string: it holds the text to store when the amount is accepted
    // and is empty when it is refused.
    auto result = CheckAmountInput(c.typed, c.kind);
    if (c.stored) {
        ASSERT_TRUE(result) << '"' << c.typed << '"';
        EXPECT_EQ(*result, c.stored);
    } else {
        EXPECT_FALSE(result) << '"' << c.typed << "\" gave " << result.value_or("");
    }
}

// Short names keep the table rows below compact.
constexpr AmountKind kM = AmountKind::Money;
constexpr AmountKind kP = AmountKind::PositiveMoney;
constexpr AmountKind kQ = AmountKind::Quantity;
constexpr AmountKind kA = AmountKind::Area;

// Full-width digits, sign and point become half-width before the rule applies. For kM a minus sign
// is refused except in "-0", which is stored as "0". kP refuses zero, kQ wants a whole number from
// 1 to 999999 with no decimal point, and kA accepts four decimals where money accepts two.
INSTANTIATE_TEST_SUITE_P(
    Rule, TypedAmounts,
    ::testing::Values(
        InputCase{"12.50", kM, "12.50"}, InputCase{" 35 ", kM, "35"}, InputCase{"+7", kM, "7"},
        InputCase{"１２３", kM, "123"}, InputCase{"１２．５", kM, "12.5"},
        InputCase{"\xE3\x80\x80"
                  "８\xE3\x80\x80",
                  kM, "8"},
        InputCase{"＋3", kM, "3"}, InputCase{"-0", kM, "0"}, InputCase{".5", kM, ".5"},
        InputCase{"0", kM, "0"}, InputCase{"99999999.99", kM, "99999999.99"},
        InputCase{"100000000", kM, nullptr}, InputCase{"abc", kM, nullptr},
        InputCase{"1e400", kM, nullptr}, InputCase{"inf", kM, nullptr},
        InputCase{"nan", kM, nullptr}, InputCase{"0.001", kM, nullptr},
        InputCase{"20元", kM, nullptr}, InputCase{" 1 200 ", kM, nullptr},
        InputCase{"--5", kM, nullptr}, InputCase{"-5", kM, nullptr}, InputCase{"－5", kM, nullptr},
        InputCase{"", kM, nullptr}, InputCase{" ", kM, nullptr}, InputCase{".", kM, nullptr},
        InputCase{"1,5", kM, nullptr}, InputCase{"0x10", kM, nullptr}, InputCase{"0", kP, nullptr},
        InputCase{"0.01", kP, "0.01"}, InputCase{"-0", kP, nullptr}, InputCase{"3", kQ, "3"},
        InputCase{"３", kQ, "3"}, InputCase{"0", kQ, nullptr}, InputCase{"2.5", kQ, nullptr},
        InputCase{"3.0", kQ, nullptr}, InputCase{"1000000", kQ, nullptr},
        InputCase{"0.1235", kA, "0.1235"}, InputCase{"0.12345", kA, nullptr}));

// The message puts the field name first, then states the range that fits the kind.
TEST(TypedAmounts, RefusalNamesTheField) {
    EXPECT_EQ(AmountRefusedMessage("单价", AmountKind::Money),
              "单价必须是0到99999999.99之间的数字，最多两位小数，请重新输入！");
    EXPECT_EQ(AmountRefusedMessage("数量", AmountKind::Quantity),
              "数量必须是1到999999之间的整数，请重新输入！");
}

}  // namespace
}  // namespace fotodesk
