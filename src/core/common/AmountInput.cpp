/*
 * Checks amounts that operators type and words the rule for each kind. CheckAmountInput turns
 * full-width characters into ASCII, trims blanks and drops a leading sign. It then reads the
 * digits into one integer counted in the kind's smallest unit and compares that integer with the
 * kind's limits from RuleOf. AmountRule and AmountRefusedMessage build the message shown for the
 * same kind, so the limits in RuleOf and the wording in AmountRule must be changed together.
 */
#include "AmountInput.h"

#include <cstdint>

namespace fotodesk {
namespace {

struct KindRule {
    int decimals;
    // Limits in units of the last decimal.
    int64_t min;
    int64_t max;
};

KindRule RuleOf(AmountKind kind) {
    switch (kind) {
        case AmountKind::Money:
            // The limits are in cents: 9'999'999'999 cents is 99,999,999.99.
            return {2, 0, 9'999'999'999};
        case AmountKind::PositiveMoney:
            return {2, 1, 9'999'999'999};
        case AmountKind::Quantity:
            return {0, 1, 999'999};
        case AmountKind::Area:
            // With four decimals the unit is 0.0001 m², so 999'999'999'999 units is
            // 99,999,999.9999.
            return {4, 0, 999'999'999'999};
    }
    // Reached only by a value outside the listed kinds; with no decimals and both limits at 0,
    // only "0" passes.
    return {0, 0, 0};
}

// Full-width forms an input method types, mapped to their ASCII characters; the
// ideographic space counts as a blank.
std::string HalfWidth(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const auto b0 = static_cast<unsigned char>(text[i]);
        if (b0 == 0xEF && i + 2 < text.size()) {
            // U+FF01..U+FF5E are EF BC 81..EF BD 9E; they map to 0x21..0x7E.
            const auto b1 = static_cast<unsigned char>(text[i + 1]);
            const auto b2 = static_cast<unsigned char>(text[i + 2]);
            // This decodes a three-byte UTF-8 sequence. For example, "１" is EF BC 91, which gives
            // 0xFF11, and 0xFF11 - 0xFF01 + 0x21 = 0x31, which is '1'.
            const unsigned code = ((b0 & 0x0Fu) << 12) | ((b1 & 0x3Fu) << 6) | (b2 & 0x3Fu);
            if (code >= 0xFF01 && code <= 0xFF5E) {
                out += static_cast<char>(code - 0xFF01 + 0x21);
                i += 2;
                continue;
            }
        }
        // E3 80 80 is U+3000, the ideographic space, so trimming removes it like an ASCII blank.
        if (b0 == 0xE3 && i + 2 < text.size() && text[i + 1] == '\x80' && text[i + 2] == '\x80') {
            out += ' ';
            i += 2;
            continue;
        }
        out += text[i];
    }
    return out;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

std::optional<std::string> CheckAmountInput(std::string_view typed, AmountKind kind) {
    const std::string half = HalfWidth(typed);
    std::string_view text = half;
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    const size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    const KindRule rule = RuleOf(kind);
    // An empty whole part is allowed when there is a fraction, so ".5" is accepted. A lone "." or
    // an empty text is refused.
    if ((whole.empty() && fraction.empty()) || fraction.size() > size_t(rule.decimals) ||
        (point != std::string_view::npos && rule.decimals == 0)) {
        return std::nullopt;
    }
    int64_t units = 0;
    for (char c : whole) {
        if (!IsDigit(c)) {
            return std::nullopt;
        }
        units = units * 10 + (c - '0');
        // Checking against max after each digit keeps a long run of digits from overflowing int64.
        // The unscaled whole part is compared here; the real limit is applied after scaling.
        if (units > rule.max) {
            return std::nullopt;
        }
    }
    // This pads the fraction to the kind's decimals, so units always counts the smallest unit. For
    // Money, "12.5" becomes 12, then 125, then 1250.
    for (int d = 0; d < rule.decimals; ++d) {
        const size_t at = static_cast<size_t>(d);
        if (at < fraction.size() && !IsDigit(fraction[at])) {
            return std::nullopt;
        }
        units = units * 10 + (at < fraction.size() ? fraction[at] - '0' : 0);
    }
    // A minus sign is allowed only when the amount is zero, so "-0" passes and is returned as "0"
    // because the sign was already removed.
    if (negative && units != 0) {
        return std::nullopt;  // every typed amount is a price, a payment or a count
    }
    if (units < rule.min || units > rule.max) {
        return std::nullopt;
    }
    return std::string(text);
}

std::string AmountRule(AmountKind kind) {
    switch (kind) {
        case AmountKind::Money:
            return "必须是0到99999999.99之间的数字，最多两位小数";
        case AmountKind::PositiveMoney:
            return "必须是大于0、不超过99999999.99的数字，最多两位小数";
        case AmountKind::Quantity:
            return "必须是1到999999之间的整数";
        case AmountKind::Area:
            return "必须是0到99999999.9999之间的数字，最多四位小数";
    }
    return {};
}

std::string AmountRefusedMessage(std::string_view field, AmountKind kind) {
    return std::string(field) + AmountRule(kind) + "，请重新输入！";
}

}  // namespace fotodesk
