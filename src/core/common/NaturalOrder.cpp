#include "NaturalOrder.h"

namespace fotodesk {
namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// A number written at a position: its whole part without leading zeros, its decimal part
// without trailing zeros, and where it ends.
struct WrittenNumber {
    std::string_view whole;
    std::string_view fraction;
    size_t end;
};

WrittenNumber NumberAt(std::string_view text, size_t at) {
    size_t end = at;
    while (end < text.size() && IsDigit(text[end])) {
        ++end;
    }
    std::string_view whole = text.substr(at, end - at);
    while (whole.size() > 1 && whole.front() == '0') {
        whole.remove_prefix(1);
    }
    std::string_view fraction;
    if (end + 1 < text.size() && text[end] == '.' && IsDigit(text[end + 1])) {
        const size_t start = end + 1;
        end = start;
        while (end < text.size() && IsDigit(text[end])) {
            ++end;
        }
        fraction = text.substr(start, end - start);
        while (!fraction.empty() && fraction.back() == '0') {
            fraction.remove_suffix(1);
        }
    }
    return {whole, fraction, end};
}

int Sign(int value) {
    return (value > 0) - (value < 0);
}

}  // namespace

int NaturalCompare(std::string_view a, std::string_view b) {
    size_t i = 0;
    size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (IsDigit(a[i]) && IsDigit(b[j])) {
            const WrittenNumber x = NumberAt(a, i);
            const WrittenNumber y = NumberAt(b, j);
            // Without leading zeros the longer whole part is the larger number.
            if (x.whole.size() != y.whole.size()) {
                return x.whole.size() < y.whole.size() ? -1 : 1;
            }
            if (int c = x.whole.compare(y.whole); c != 0) {
                return Sign(c);
            }
            // Decimal parts without trailing zeros compare digit by digit.
            if (int c = x.fraction.compare(y.fraction); c != 0) {
                return Sign(c);
            }
            i = x.end;
            j = y.end;
            continue;
        }
        if (a[i] != b[j]) {
            return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]) ? -1 : 1;
        }
        ++i;
        ++j;
    }
    return Sign(int(i < a.size()) - int(j < b.size()));
}

bool NaturalLess(std::string_view a, std::string_view b) {
    const int c = NaturalCompare(a, b);
    return c != 0 ? c < 0 : a < b;
}

}  // namespace fotodesk
