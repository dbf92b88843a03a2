#pragma once

#include <string>
#include <string_view>

// The program works in UTF-8; GBK bytes matter only on disk (settings files), for byte
// limits and for the mnemonic code. GB18030 is used as the GBK codec: it writes every GBK
// character with the same bytes and keeps characters outside GBK instead of losing them.
namespace fotodesk {

// UTF-8 to GBK bytes. Invalid UTF-8 sequences become '?'.
std::string Utf8ToGbk(std::string_view utf8);

// GBK bytes to UTF-8. Invalid or truncated byte sequences become U+FFFD.
std::string GbkToUtf8(std::string_view gbk);

// Number of bytes the text takes in GBK.
size_t GbkLength(std::string_view utf8);

// The longest prefix of the text whose GBK form has at most maxBytes bytes; never splits
// a character.
std::string CutToGbkBytes(std::string_view utf8, size_t maxBytes);

}  // namespace fotodesk
