/*
 * Checks ProfileFile, the INI reader and writer under print.ini. Reads match section and key names
 * whatever their case, trim blanks, strip double quotes, read integers like atoi, and cut values
 * at 259 bytes without splitting a character. A write replaces or appends one key and keeps every
 * other line byte for byte. writeStrings gives the same bytes as the same writes made one key at a
 * time. The file's encoding (GBK, or UTF-8 with or without a byte order mark) and its line ends
 * are detected on read and kept on write, and damaged bytes read as replacement characters.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <vector>

#include "AsOperator.h"
#include "FileBytes.h"
#include "TempFolder.h"
#include "common/Gbk.h"
#include "common/ProfileFile.h"

namespace fotodesk {
namespace {

using testing::ReadBytes;
using testing::WriteBytes;

TEST(ProfileFile, MissingFileAndKeysGiveTheDefaults) {
    testing::TempFolder dir;
    ProfileFile file(dir / "print.ini");
    // Neither the constructor nor the reads create the file.
    EXPECT_FALSE(file.exists());
    EXPECT_EQ(file.readString("Setting", "Title", "默认"), "默认");
    EXPECT_EQ(file.readInt("Setting", "PaperWidth", 1), 1);
}

TEST(ProfileFile, ReadsGbkWithCrLf) {
    testing::TempFolder dir;
    // The comment line and the other section's Title must be skipped; "[setting]" must match
    // "Setting" and "SETTING".
    WriteBytes(dir / "a.ini", Utf8ToGbk("; comment\r\n[Other]\r\nTitle=no\r\n[setting]\r\n"
                                        "  title = 明图影楼 \r\nQuoted=\"  x \"\r\n"
                                        "Width=58mm\r\nText=abc\r\nEmpty=\r\n"));
    ProfileFile file(dir / "a.ini");
    // Blanks around the key and the value are dropped.
    EXPECT_EQ(file.readString("Setting", "Title", ""), "明图影楼");
    // Surrounding double quotes are removed and the blanks inside them are kept.
    EXPECT_EQ(file.readString("SETTING", "quoted", ""), "  x ");
    EXPECT_EQ(file.readInt("Setting", "Width", 1), 58);
    // A present but non-numeric value gives 0, not the fallback; only a missing key gives the
    // fallback.
    EXPECT_EQ(file.readInt("Setting", "Text", 1), 0);
    // An empty value is still a value, so the fallback "d" is not used.
    EXPECT_EQ(file.readString("Setting", "Empty", "d"), "");
    EXPECT_EQ(file.readInt("Setting", "Missing", 7), 7);
}

TEST(ProfileFile, LongValuesAreCutAtTheReadBuffer) {
    testing::TempFolder dir;
    ProfileFile file(dir / "a.ini");
    std::string longText(300, 'x');
    ASSERT_TRUE(file.writeString("S", "K", longText));
    EXPECT_EQ(file.readString("S", "K", "").size(), 259u);
    // Two-byte characters are never split: 130 of them take 260 bytes, 129 fit.
    std::string chinese;
    for (int i = 0; i < 130; ++i) {
        chinese += "照";
    }
    ASSERT_TRUE(file.writeString("S", "K", chinese));
    EXPECT_EQ(GbkLength(file.readString("S", "K", "")), 258u);
}

TEST(ProfileFile, WritesKeyByKeyAndKeepsTheRest) {
    testing::TempFolder dir;
    WriteBytes(dir / "a.ini", "; keep me\r\n[BakSeting]\r\nAutoBak=1\r\n\r\n[Setting]\r\nX=1\r\n");
    ProfileFile file(dir / "a.ini");
    // The section is matched without regard to case, and the new key goes after its last key,
    // before the blank line.
    ASSERT_TRUE(file.writeString("bakseting", "BakPath", "/备份"));
    // An existing key is rewritten in place with the name as it was passed, so "X=1" becomes
    // "x=2".
    ASSERT_TRUE(file.writeString("Setting", "x", "2"));
    // An unknown section is appended at the end of the file together with its key.
    ASSERT_TRUE(file.writeString("New", "Key", "v"));
    EXPECT_EQ(GbkToUtf8(ReadBytes(dir / "a.ini")),
              "; keep me\r\n[BakSeting]\r\nAutoBak=1\r\nBakPath=/备份\r\n\r\n[Setting]\r\nx=2\r\n"
              "[New]\r\nKey=v\r\n");
    // The UTF-8 bytes are not found in the raw file, so the value was converted to GBK.
    EXPECT_EQ(ReadBytes(dir / "a.ini").find("备份"), std::string::npos) << "stored as GBK";
}

// The list holds "b" for the existing "B" and writes "C" twice, so writeStrings must apply the
// case rules and the later value in order, as single writes would.
TEST(ProfileFile, SeveralKeysInOneWriteGiveWhatKeyByKeyWritesGive) {
    testing::TempFolder dir;
    const std::string start = "[S]\r\nA=1\r\n; note\r\nB=2\r\n\r\n[T]\r\nA=9\r\n";
    WriteBytes(dir / "one.ini", start);
    WriteBytes(dir / "all.ini", start);
    const std::vector<ProfileFile::KeyValue> keyValues = {
        {"b", "20"}, {"C", "新"}, {"A", "10"}, {"C", "again"}};
    ProfileFile one(dir / "one.ini");
    for (const auto& [key, value] : keyValues) {
        ASSERT_TRUE(one.writeString("S", key, value));
    }
    ASSERT_TRUE(ProfileFile(dir / "all.ini").writeStrings("S", keyValues));
    EXPECT_EQ(ReadBytes(dir / "all.ini"), ReadBytes(dir / "one.ini"));
    // The same key in another section is left alone.
    EXPECT_EQ(ProfileFile(dir / "all.ini").readString("T", "A", ""), "9");

    ASSERT_TRUE(ProfileFile(dir / "new.ini").writeStrings("N", {{"X", "1"}, {"Y", "2"}}));
    // A new file gets only the section line and the keys, in GBK with CR LF.
    EXPECT_EQ(ReadBytes(dir / "new.ini"), "[N]\r\nX=1\r\nY=2\r\n");
}

TEST(ProfileFile, UnwritableFileFailsAndStaysUnchanged) {
    testing::TempFolder dir;
    // A folder with the file's name cannot be opened as a file, so both kinds of write fail.
    std::filesystem::create_directory(dir / "folder.ini");
    EXPECT_FALSE(ProfileFile(dir / "folder.ini").writeString("S", "K", "v"));
    EXPECT_FALSE(ProfileFile(dir / "folder.ini").writeStrings("S", {{"K", "v"}, {"L", "w"}}));

    WriteBytes(dir / "ro.ini", "[S]\r\nK=old\r\n");
    // Inside testing::AsOperator on the folder, the file is made read-only with chmod 0444; the
    // write must fail and the old value still reads.
    testing::AsOperator(dir.path(), [&] {
        chmod((dir / "ro.ini").c_str(), 0444);
        ProfileFile readOnly(dir / "ro.ini");
        EXPECT_FALSE(readOnly.writeString("S", "K", "new"));
        EXPECT_EQ(readOnly.readString("S", "K", ""), "old");
    });
}

// A file saved by a Linux editor is UTF-8, often with LF line ends and sometimes with a byte
// order mark: it reads right, and a write keeps its form so the editor reads it back.
TEST(ProfileFile, KeepsTheEncodingAndLineEndsTheFileWasWrittenIn) {
    struct Case {
        const char* name;
        std::string before;
        const char* title;
        std::string after;
    };
    const Case cases[] = {
        {"UTF-8, LF", "[Setting]\nTitle=明图影楼\n", "明图影楼",
         "[Setting]\nTitle=明图影楼\nShop=小店\n"},
        {"UTF-8 with BOM, CR LF", "\xEF\xBB\xBF[Setting]\r\nTitle=明图影楼\r\n", "明图影楼",
         "\xEF\xBB\xBF[Setting]\r\nTitle=明图影楼\r\nShop=小店\r\n"},
        {"GBK, CR LF", Utf8ToGbk("[Setting]\r\nTitle=明图影楼\r\n"), "明图影楼",
         Utf8ToGbk("[Setting]\r\nTitle=明图影楼\r\nShop=小店\r\n")},
        // D3 B0 D3 B0 is well-formed UTF-8 too (two Cyrillic letters), but a GBK file.
        {"GBK that looks like UTF-8", Utf8ToGbk("[Setting]\nTitle=影影\n"), "影影",
         Utf8ToGbk("[Setting]\nTitle=影影\nShop=小店\n")},
        {"ASCII stays GBK", "[Setting]\nTitle=x\n", "x",
         "[Setting]\nTitle=x\n" + Utf8ToGbk("Shop=小店\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::TempFolder dir;
        WriteBytes(dir / "a.ini", c.before);
        ProfileFile file(dir / "a.ini");
        // Reads return UTF-8 whatever the file's encoding.
        EXPECT_EQ(file.readString("Setting", "Title", ""), c.title);
        ASSERT_TRUE(file.writeString("Setting", "Shop", "小店"));
        EXPECT_EQ(ReadBytes(dir / "a.ini"), c.after);
        // The key just written reads back in the file's own encoding.
        EXPECT_EQ(file.readString("Setting", "Shop", ""), "小店");
    }
}

TEST(ProfileFile, DamagedFilesReadWithoutCrashing) {
    testing::TempFolder dir;
    // The file holds bytes that are not valid text, a NUL inside a section name, a line with an
    // empty key and an unclosed section at the end; later keys must still be found.
    static const char kBad[] = "\xFF\xFE[S\x00]\n=\n[S]\nK=\xD5\nK2=v\n[";
    WriteBytes(dir / "bad.ini", std::string(kBad, sizeof kBad - 1));
    ProfileFile file(dir / "bad.ini");
    EXPECT_EQ(file.readString("S", "K2", "d"), "v");
    // A lone byte that starts a two-byte character reads as the replacement character U+FFFD.
    EXPECT_EQ(file.readString("S", "K", "d"), "\xEF\xBF\xBD");
}

// A byte order mark says UTF-8, but a damaged file or another program may still have put
// other bytes after it: the values read are UTF-8 all the same (the connection string, the
// shop's name on a receipt), and a write of another key keeps the file's bytes as they were.
TEST(ProfileFile, AByteOrderMarkBeforeBytesThatAreNotUtf8StillReadsAsUtf8) {
    testing::TempFolder dir;
    const std::string before =
        "\xEF\xBB\xBF[Database]\nServer= host=db\xFAshop user=desk\n[Setting]\nTitle=\xE7\x85\n";
    WriteBytes(dir / "fotodesk.ini", before);
    ProfileFile file(dir / "fotodesk.ini");
    const std::string server = "host=db\xEF\xBF\xBDshop user=desk";
    EXPECT_EQ(file.readString("Database", "Server", ""), server);
    // Each of the two bytes of the unfinished sequence becomes a replacement character of its own.
    EXPECT_EQ(file.readString("Setting", "Title", ""), "\xEF\xBF\xBD\xEF\xBF\xBD");
    ASSERT_TRUE(file.writeString("Setting", "Shop", "小店"));
    // The new key is appended in UTF-8 with LF, and every byte before it is kept as it was, bad
    // bytes included.
    EXPECT_EQ(ReadBytes(dir / "fotodesk.ini"), before + "Shop=小店\n");
    EXPECT_EQ(file.readString("Setting", "Shop", ""), "小店");
    EXPECT_EQ(file.readString("Database", "Server", ""), server);
}

}  // namespace
}  // namespace fotodesk
