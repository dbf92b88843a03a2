#include "WrapText.h"

#include <algorithm>

namespace fotodesk {
namespace {

constexpr std::string_view kTimes = "×";

// The byte position after the UTF-8 character that starts at pos.
size_t NextCharacter(std::string_view text, size_t pos) {
    ++pos;
    while (pos < text.size() && (static_cast<unsigned char>(text[pos]) & 0xC0) == 0x80) {
        ++pos;
    }
    return pos;
}

bool IsDigit(std::string_view text, size_t pos) {
    return pos < text.size() && text[pos] >= '0' && text[pos] <= '9';
}

// The length of a mark at pos that joins the digits on either side into one figure: a decimal
// point, a thousands comma, the dashes of a date, the colons of a time, a slash, "×".
size_t JoinerAt(std::string_view text, size_t pos) {
    if (pos >= text.size()) {
        return 0;
    }
    if (text.substr(pos, kTimes.size()) == kTimes) {
        return kTimes.size();
    }
    const char c = text[pos];
    return c == '.' || c == ',' || c == ':' || c == '-' || c == '/' ? 1 : 0;
}

// The byte ranges [begin, end) of the numbers of a text.
std::vector<std::pair<size_t, size_t>> NumberSpans(std::string_view text) {
    std::vector<std::pair<size_t, size_t>> spans;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t begin = pos;
        bool starts = IsDigit(text, pos);
        // A sign or a leading point belongs to the number it stands before.
        if (!starts && (text[pos] == '-' || text[pos] == '+' || text[pos] == '.') &&
            IsDigit(text, pos + 1) && (pos == 0 || !IsDigit(text, pos - 1))) {
            starts = true;
        }
        if (!starts) {
            pos = NextCharacter(text, pos);
            continue;
        }
        pos = begin + 1;
        while (pos < text.size()) {
            if (IsDigit(text, pos)) {
                ++pos;
            } else if (const size_t joiner = JoinerAt(text, pos);
                       joiner > 0 && IsDigit(text, pos + joiner)) {
                pos += joiner + 1;
            } else {
                break;
            }
        }
        if (pos < text.size() && text[pos] == '%') {
            ++pos;
        }
        spans.emplace_back(begin, pos);
    }
    return spans;
}

// Whether a line may end at the byte position: at a character boundary outside every number.
class BreakRule {
public:
    explicit BreakRule(std::string_view text) : spans_(NumberSpans(text)) {}

    bool allows(size_t pos) const {
        return std::none_of(spans_.begin(), spans_.end(), [pos](const auto& span) {
            return pos > span.first && pos < span.second;
        });
    }

    // The next position after pos where a line may end.
    size_t next(std::string_view text, size_t pos) const {
        do {
            pos = NextCharacter(text, pos);
        } while (pos < text.size() && !allows(pos));
        return pos;
    }

private:
    std::vector<std::pair<size_t, size_t>> spans_;
};

// The byte length of the longest prefix that fits and ends where a line may end; at least the
// first unbreakable part.
size_t FittingPrefix(std::string_view text, int maxWidth, const BreakRule& rule,
                     const std::function<int(std::string_view)>& width) {
    size_t fits = rule.next(text, 0);
    while (fits < text.size()) {
        const size_t next = rule.next(text, fits);
        if (width(text.substr(0, next)) > maxWidth) {
            break;
        }
        fits = next;
    }
    return fits;
}

}  // namespace

std::vector<std::string> WrapText(std::string_view text, int maxWidth,
                                  const std::function<int(std::string_view)>& width) {
    std::vector<std::string> lines;
    while (!text.empty() && width(text) > maxWidth) {
        const BreakRule rule(text);
        size_t cut = FittingPrefix(text, maxWidth, rule, width);
        // Prefer to break after the last blank of the line that follows some printed text.
        const size_t blank = text.substr(0, cut).find_last_of(' ');
        if (blank != std::string_view::npos) {
            const size_t printed = text.substr(0, blank).find_last_not_of(' ');
            if (printed != std::string_view::npos) {
                cut = blank + 1;
            }
        }
        if (cut >= text.size()) {
            break;  // one number as wide as the line: it stays whole
        }
        lines.emplace_back(text.substr(0, cut));
        text.remove_prefix(cut);
    }
    if (!text.empty() || lines.empty()) {
        lines.emplace_back(text);
    }
    return lines;
}

std::vector<std::string_view> NumbersIn(std::string_view text) {
    std::vector<std::string_view> numbers;
    for (const auto& [begin, end] : NumberSpans(text)) {
        numbers.push_back(text.substr(begin, end - begin));
    }
    return numbers;
}

int WidestUnbreakable(std::string_view text, const std::function<int(std::string_view)>& width) {
    const BreakRule rule(text);
    int widest = 0;
    for (size_t pos = 0; pos < text.size();) {
        const size_t next = rule.next(text, pos);
        if (text[pos] != ' ') {
            widest = std::max(widest, width(text.substr(pos, next - pos)));
        }
        pos = next;
    }
    return widest;
}

}  // namespace fotodesk
