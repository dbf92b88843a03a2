#pragma once

#include <string>
#include <string_view>

namespace fotodesk {

// The pinyin initial of a first-level GB2312 character given by its zone/position code
// (zone × 100 + position), or '\0' for a code outside every range.
char MnemonicLetter(int code);

// The mnemonic code of a customer name: the lower-case pinyin initials of its Chinese
// characters, in order. A first-level GB2312 character takes its letter from its code; any
// other Chinese character (frequent in given names: 璐, 瑾, 喆, 堃) from ICU's Han-Latin
// transliteration. Other characters add nothing.
std::string MakeMnemonicCode(std::string_view utf8Name);

}  // namespace fotodesk
