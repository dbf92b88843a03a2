#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace fotodesk {

// What the first page of a Microsoft Access (Jet) database file says about it: its format,
// the code page of its text, whether its pages are encrypted and whether it has a
// database password. Read without any database library, so the file can be recognised and
// refused before anything reads its tables.
struct JetFileInfo {
    enum class Format { Jet3, Jet4, Ace };

    Format format = Format::Jet4;
    int versionByte = 0;     // 0 Jet 3, 1 Jet 4, 2 and above the Access 2007+ formats
    uint16_t codePage = 0;   // the Windows code page of Jet 3 text
    uint16_t sortOrder = 0;  // the language of the sort order (0x0804 Chinese, PRC)
    bool encrypted = false;  // pages encoded with the file's own key
    bool hasPassword = false;

    // "Jet 3 (Access 97)", "Jet 4 (Access 2000-2003)", "ACE (Access 2007+)".
    std::string formatName() const;

    // The iconv name of the code page of Jet 3 text: CP936 for a Chinese file, nothing when
    // the reader's own choice for the code page applies.
    std::optional<std::string> jet3Charset() const;

    // Whether the database password is the given one (UTF-8). The password itself is never
    // kept outside this check.
    bool passwordIs(const std::string& password) const;

    // The password bytes as the header stores them once unmasked; only passwordIs reads them.
    std::string passwordBytes;
};

// Whether the file starts like an Access database ("Standard Jet DB" or "Standard ACE DB" at
// offset 4).
bool IsJetFile(const std::filesystem::path& file);

// Applies the fixed mask of the header to the first bytes of a file in place; applied twice
// it gives the bytes back, so it masks and unmasks.
void MaskJetHeader(std::string& firstBytes);

// Reads and unmasks the header; nothing for a file that is not an Access database or is too
// short to hold a header.
std::optional<JetFileInfo> ReadJetFileInfo(const std::filesystem::path& file);

// The same from the first bytes of a file.
std::optional<JetFileInfo> ParseJetHeader(const std::string& firstBytes);

}  // namespace fotodesk
