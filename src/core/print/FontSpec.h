#pragma once

#include <string>
#include <string_view>

namespace fotodesk {

// A receipt font: the fourteen fields of print.ini's font text, the members of a Windows
// logical font. In the stored text `height` is the size in tenths of a point; after
// ParseFontSpec it is a height in device pixels.
struct FontSpec {
    int height = 0;
    int width = 0;
    int escapement = 0;
    int orientation = 0;
    int weight = 0;  // 400 normal, 700 bold
    int italic = 0;  // the byte fields hold 0-255
    int underline = 0;
    int strikeOut = 0;
    int charSet = 0;  // 134 is GB2312
    int outPrecision = 0;
    int clipPrecision = 0;
    int quality = 0;
    int pitchAndFamily = 0;
    std::string faceName;  // at most kMaxFaceNameLength characters

    bool operator==(const FontSpec&) const = default;
};

inline constexpr size_t kMaxFaceNameLength = 31;

// What the height of a parsed font means.
// GCC 12 takes the scoped enumerator Cell for a shadow of the type fotodesk::Cell.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
enum class FontHeight {
    Cell,       // positive: the height of a line of the font (printing and the preview)
    Character,  // negative: the character height (the font chooser's initial font)
};
#pragma GCC diagnostic pop

// Reads the font text "size,width,...,face" into a font whose height is the size converted
// to device pixels at the vertical resolution. Fields the text lacks or that cannot be read
// keep their value from `fallback` (the slot's default text), so a damaged font key still
// prints in the default font.
FontSpec ParseFontSpec(std::string_view text, int verticalDpi, FontHeight kind = FontHeight::Cell,
                       std::string_view fallback = {});

// The font text of a chosen font, with its point size in tenths of a point in the first field.
std::string FormatFontSpec(const FontSpec& font, int pointSizeTenths);

}  // namespace fotodesk
