#include "FontFamilies.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

namespace fotodesk {
namespace {

constexpr int kGb2312CharSet = 134;

// Compares byte by byte, folding case with tolower; names of different lengths never match.
bool SameName(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

// Whether the name holds a character from the CJK blocks (U+2E80 and up): a Chinese face name.
bool HasCjkCharacter(std::string_view name) {
    for (size_t i = 0; i < name.size(); ++i) {
        const unsigned char lead = static_cast<unsigned char>(name[i]);
        // Three-byte sequences from E2 BA 80 (U+2E80) on, and every longer one.
        if (lead >= 0xF0) {
            return true;
        }
        if (lead >= 0xE3 || (lead == 0xE2 && i + 1 < name.size() &&
                             static_cast<unsigned char>(name[i + 1]) >= 0xBA)) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::vector<std::string> ReceiptFontFamilies(const FontSpec& font) {
    static constexpr std::array<std::string_view, 8> kSerifFaces{
        "宋体", "新宋体", "仿宋", "楷体", "SimSun", "NSimSun", "FangSong", "KaiTi"};
    std::vector<std::string> families;
    const std::string& face = font.faceName;
    if (!face.empty()) {
        families.push_back(face);
    }
    if (font.charSet == kGb2312CharSet || face.empty() || HasCjkCharacter(face)) {
        if (std::any_of(kSerifFaces.begin(), kSerifFaces.end(),
                        [&face](std::string_view serif) { return SameName(face, serif); })) {
            families.emplace_back("Noto Serif CJK SC");
        }
        families.emplace_back("Noto Sans CJK SC");
    }
    return families;
}

}  // namespace fotodesk
