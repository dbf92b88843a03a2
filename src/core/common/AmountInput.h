#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace fotodesk {

// What a typed number means, which decides the rule it must pass.
enum class AmountKind {
    Money,          // a price, a fee, a payment or a discount: 0 to 99,999,999.99
    PositiveMoney,  // a top-up, a refund or a write-off: above 0, up to 99,999,999.99
    Quantity,       // a number of pieces: a whole number from 1 to 999,999
    Area,           // square metres: 0 to 99,999,999.9999
};

// The one rule for every number an operator types. The text may use half-width or
// full-width characters (an input method's "１２３"), a leading sign and blanks around it;
// it must be a finite decimal number with at most two decimals for money (four for an
// area, none for a quantity) within the kind's range. Returns the text in half-width form
// without the blanks and the '+' ("-0" becomes "0"), to be stored as typed; nothing for
// anything else ("abc", "1e400", "inf", "0.001", "20元", " 1 200 ", "--5").
std::optional<std::string> CheckAmountInput(std::string_view typed, AmountKind kind);

// The kind's rule in the program's words: "必须是0到99999999.99之间的数字，最多两位小数".
std::string AmountRule(AmountKind kind);

// The refusal of a typed text, naming the field: "单价必须是……，请重新输入！".
std::string AmountRefusedMessage(std::string_view field, AmountKind kind);

}  // namespace fotodesk
