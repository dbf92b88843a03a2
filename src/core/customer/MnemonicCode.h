#pragma once

#include <string>
#include <string_view>

namespace fotodesk {

// The pinyin initial of a first-level GB2312 character given by its zone/position code
// (zone × 100 + position), or '\0' for a code outside every range.
char MnemonicLetter(int code);

// The mnemonic code of a customer name: the lower-case pinyin initials of its first-level
// Chinese characters, in order, worked out from their GBK bytes. Other characters add nothing.
std::string MakeMnemonicCode(std::string_view utf8Name);

}  // namespace fotodesk
