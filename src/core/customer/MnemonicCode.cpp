#include "MnemonicCode.h"

#include "common/Gbk.h"

namespace fotodesk {
namespace {

struct LetterRange {
    int last;  // the range of a letter ends here and starts after the previous one
    char letter;
};

// First-level GB2312 characters are ordered by pinyin, so each initial covers one band of
// codes; the bands are contiguous from 1601 to 5589.
constexpr int kFirstCode = 1601;
constexpr LetterRange kRanges[] = {
    {1636, 'a'}, {1832, 'b'}, {2077, 'c'}, {2273, 'd'}, {2301, 'e'}, {2432, 'f'},
    {2593, 'g'}, {2786, 'h'}, {3105, 'j'}, {3211, 'k'}, {3471, 'l'}, {3634, 'm'},
    {3721, 'n'}, {3729, 'o'}, {3857, 'p'}, {4026, 'q'}, {4085, 'r'}, {4389, 's'},
    {4557, 't'}, {4683, 'w'}, {4924, 'x'}, {5248, 'y'}, {5589, 'z'},
};

}  // namespace

char MnemonicLetter(int code) {
    if (code < kFirstCode) {
        return '\0';
    }
    for (const LetterRange& range : kRanges) {
        if (code <= range.last) {
            return range.letter;
        }
    }
    return '\0';
}

std::string MakeMnemonicCode(std::string_view utf8Name) {
    const std::string gbk = Utf8ToGbk(utf8Name);
    std::string code;
    size_t i = 0;
    while (i < gbk.size()) {
        const auto lead = static_cast<unsigned char>(gbk[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        const auto trail = i + 1 < gbk.size() ? static_cast<unsigned char>(gbk[i + 1]) : 0;
        if (lead >= 0xA1 && trail >= 0xA1) {
            if (char letter = MnemonicLetter((lead - 160) * 100 + (trail - 160))) {
                code += letter;
            }
            i += 2;
        } else {
            // Not a GB2312 pair: the next byte may still start one.
            ++i;
        }
    }
    return code;
}

}  // namespace fotodesk
