#include "MnemonicCode.h"

#include <unicode/translit.h>
#include <unicode/uscript.h>

#include <memory>
#include <mutex>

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

// The lower-case initial of one Chinese character's pinyin by ICU's Han-Latin transliteration,
// or '\0' when it has none.
char TransliteratedInitial(UChar32 character) {
    // Building the transliterator reads ICU's rule data once; a transliterator is not safe to
    // share between threads, so uses take turns.
    static std::mutex mutex;
    static std::unique_ptr<icu::Transliterator> hanLatin = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Transliterator> made(icu::Transliterator::createInstance(
            "Han-Latin; Latin-ASCII; Lower", UTRANS_FORWARD, status));
        return U_SUCCESS(status) ? std::move(made) : nullptr;
    }();
    if (!hanLatin) {
        return '\0';
    }
    icu::UnicodeString text(character);
    {
        std::lock_guard lock(mutex);
        hanLatin->transliterate(text);
    }
    if (text.isEmpty()) {
        return '\0';
    }
    const UChar first = text.charAt(0);
    return first >= u'a' && first <= u'z' ? static_cast<char>(first) : '\0';
}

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
    std::string code;
    // Character by character, so a character outside GB2312 never pairs its bytes with the
    // next character's.
    const icu::UnicodeString name = icu::UnicodeString::fromUTF8(
        icu::StringPiece(utf8Name.data(), static_cast<int32_t>(utf8Name.size())));
    for (int32_t i = 0; i < name.length(); i = name.moveIndex32(i, 1)) {
        const UChar32 character = name.char32At(i);
        if (character < 0x80) {
            continue;
        }
        std::string utf8;
        icu::UnicodeString(character).toUTF8String(utf8);
        const std::string gbk = Utf8ToGbk(utf8);
        if (gbk.size() == 2 && static_cast<unsigned char>(gbk[0]) >= 0xA1 &&
            static_cast<unsigned char>(gbk[1]) >= 0xA1) {
            const int zonePosition = (static_cast<unsigned char>(gbk[0]) - 160) * 100 +
                                     (static_cast<unsigned char>(gbk[1]) - 160);
            if (char letter = MnemonicLetter(zonePosition)) {
                code += letter;
                continue;
            }
        }
        UErrorCode status = U_ZERO_ERROR;
        if (uscript_getScript(character, &status) == USCRIPT_HAN && U_SUCCESS(status)) {
            if (char letter = TransliteratedInitial(character)) {
                code += letter;
            }
        }
    }
    return code;
}

}  // namespace fotodesk
