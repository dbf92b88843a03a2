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

// Whether the bytes are well-formed UTF-8 (no overlong forms, surrogates or stray bytes).
bool IsValidUtf8(std::string_view bytes);

// The bytes as well-formed UTF-8: each byte that does not start a well-formed sequence
// becomes U+FFFD; well-formed UTF-8 stays as it is.
std::string ToValidUtf8(std::string_view bytes);

// A file or folder name as the program shows and stores it, always valid UTF-8: the name
// itself when it is UTF-8, its GBK reading when it is valid GBK (names from old Windows
// disks), otherwise the name with each byte that is not UTF-8 written as \xNN. The file is
// still opened by its real bytes.
std::string ReadableName(std::string_view bytes);

// Number of bytes the text takes in GBK.
size_t GbkLength(std::string_view utf8);

// The longest prefix of the text whose GBK form has at most maxBytes bytes; never splits
// a character.
std::string CutToGbkBytes(std::string_view utf8, size_t maxBytes);

}  // namespace fotodesk
