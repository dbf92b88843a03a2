#include "FontSpec.h"

#include <array>
#include <climits>
#include <cstdio>

namespace fotodesk {
namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Reads a signed decimal number the way "%ld" does, clamped to 32 bits; false when there is
// none.
bool ScanNumber(std::string_view text, size_t& pos, long long& value) {
    while (pos < text.size() && IsBlank(text[pos])) {
        ++pos;
    }
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    size_t digits = pos;
    long long magnitude = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
        if (magnitude <= INT_MAX) {
            magnitude = magnitude * 10 + (text[pos] - '0');
        }
        ++pos;
    }
    if (pos == digits) {
        return false;
    }
    value = negative ? -magnitude : magnitude;
    if (value > INT_MAX) {
        value = INT_MAX;
    }
    if (value < INT_MIN) {
        value = INT_MIN;
    }
    return true;
}

// The face name is the rest of the text. Names with blanks ("Noto Sans CJK SC") are common
// and stored whole by FormatFontSpec, so they are read back whole rather than up to the blank.
std::string ScanFaceName(std::string_view rest) {
    size_t first = 0;
    while (first < rest.size() && IsBlank(rest[first])) {
        ++first;
    }
    size_t last = rest.size();
    while (last > first && IsBlank(rest[last - 1])) {
        --last;
    }
    rest = rest.substr(first, last - first);
    // Cut to the longest name a logical font holds, never inside a UTF-8 sequence.
    size_t characters = 0;
    size_t end = 0;
    while (end < rest.size()) {
        if (characters == kMaxFaceNameLength) {
            break;
        }
        ++end;
        while (end < rest.size() && (static_cast<unsigned char>(rest[end]) & 0xC0) == 0x80) {
            ++end;
        }
        ++characters;
    }
    return std::string(rest.substr(0, end));
}

// Reads the fields in order into the font, stopping at the first one that cannot be read;
// the fields after it keep their values.
void ScanInto(std::string_view text, FontSpec& font) {
    std::array<int*, 13> numbers{&font.height,        &font.width,         &font.escapement,
                                 &font.orientation,   &font.weight,        &font.italic,
                                 &font.underline,     &font.strikeOut,     &font.charSet,
                                 &font.outPrecision,  &font.clipPrecision, &font.quality,
                                 &font.pitchAndFamily};
    size_t pos = 0;
    for (size_t i = 0; i < numbers.size(); ++i) {
        long long value = 0;
        if (!ScanNumber(text, pos, value)) {
            return;
        }
        // The first five are 32-bit members; the others are bytes.
        *numbers[i] = i < 5 ? static_cast<int>(value) : static_cast<int>(value & 0xFF);
        if (pos >= text.size() || text[pos] != ',') {
            return;
        }
        ++pos;
    }
    std::string face = ScanFaceName(text.substr(pos));
    if (!face.empty()) {
        font.faceName = std::move(face);
    }
}

// number × numerator / denominator rounded to the nearest integer, as the platform's MulDiv.
int MulDiv(int number, int numerator, int denominator) {
    if (denominator == 0) {
        return 0;
    }
    long long product = static_cast<long long>(number) * numerator;
    long long half = denominator / 2;
    long long result =
        product >= 0 ? (product + half) / denominator : -((-product + half) / denominator);
    if (result > INT_MAX) {
        return INT_MAX;
    }
    if (result < INT_MIN) {
        return INT_MIN;
    }
    return static_cast<int>(result);
}

}  // namespace

FontSpec ParseFontSpec(std::string_view text, int verticalDpi, FontHeight kind,
                       std::string_view fallback) {
    FontSpec font;
    ScanInto(fallback, font);
    ScanInto(text, font);
    // Whole points only: 105 (10.5 pt) makes a 10-point font.
    int height = MulDiv(font.height / 10, verticalDpi, 72);
    font.height = kind == FontHeight::Cell ? height : -height;
    return font;
}

std::string FormatFontSpec(const FontSpec& font, int pointSizeTenths) {
    char numbers[160];
    std::snprintf(numbers, sizeof numbers, "%d,%d,%d,%d,%d,%u,%u,%u,%u,%u,%u,%u,%u,",
                  pointSizeTenths, font.width, font.escapement, font.orientation, font.weight,
                  unsigned(font.italic & 0xFF), unsigned(font.underline & 0xFF),
                  unsigned(font.strikeOut & 0xFF), unsigned(font.charSet & 0xFF),
                  unsigned(font.outPrecision & 0xFF), unsigned(font.clipPrecision & 0xFF),
                  unsigned(font.quality & 0xFF), unsigned(font.pitchAndFamily & 0xFF));
    return numbers + font.faceName;
}

}  // namespace fotodesk
