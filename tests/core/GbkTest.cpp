#include <gtest/gtest.h>

#include "common/Gbk.h"

namespace fotodesk {
namespace {

TEST(Gbk, ConvertsBothWays) {
    std::string gbk = Utf8ToGbk("照相馆");
    EXPECT_EQ(gbk, "\xD5\xD5\xCF\xE0\xB9\xDD");
    EXPECT_EQ(GbkToUtf8(gbk), "照相馆");
    EXPECT_EQ(GbkLength("a照"), 3u);
}

TEST(Gbk, KeepsCharactersOutsideGbkAndSurvivesBadBytes) {
    EXPECT_EQ(GbkToUtf8(Utf8ToGbk("相片😀")), "相片😀");
    // A lone lead byte at the end and an invalid pair become replacement characters.
    EXPECT_EQ(GbkToUtf8("ab\xD5"), "ab\xEF\xBF\xBD");
    EXPECT_NO_THROW(GbkToUtf8(std::string("\xFF\xFF\x80\x00z", 5)));
}

TEST(Gbk, CutsWithoutSplittingACharacter) {
    EXPECT_EQ(CutToGbkBytes("照相馆", 5), "照相");
    EXPECT_EQ(CutToGbkBytes("照相馆", 6), "照相馆");
    EXPECT_EQ(CutToGbkBytes("ab照", 3), "ab");
    EXPECT_EQ(CutToGbkBytes("", 3), "");
}

// Names from old Windows disks are GBK bytes; shown and stored, they are always UTF-8.
TEST(Gbk, ReadableNames) {
    const struct {
        std::string bytes;
        std::string shown;
    } cases[] = {
        {"照片A.jpg", "照片A.jpg"},  // UTF-8 as it is
        {"\xD5\xD5\xC6\xAC"
         "A.jpg",
         "照片A.jpg"},                         // GBK
        {"\xCD\xF5\xCE\xE5", "王五"},          // a GBK folder
        {"a\xFF\xFE.jpg", "a\\xFF\\xFE.jpg"},  // neither: escaped
        {"\xD5\xD5\xC6"
         ".jpg",
         "\\xD5\\xD5\\xC6.jpg"},     // a GBK pair cut short
        {"\xC0\xAF.jpg", "蜡.jpg"},  // an overlong UTF-8 form is no UTF-8; it is GBK
        {"", ""},
    };
    for (const auto& c : cases) {
        const std::string shown = ReadableName(c.bytes);
        EXPECT_EQ(shown, c.shown) << c.bytes;
        EXPECT_TRUE(IsValidUtf8(shown)) << c.bytes;
    }
}

// Texts that must be UTF-8 for the program but come from a file that only claims to be.
TEST(Gbk, BytesThatAreNotUtf8BecomeReplacementCharacters) {
    const struct {
        std::string bytes;
        std::string text;
    } cases[] = {
        {"照片A", "照片A"},                                        // well-formed: as it is
        {"x\xFAy", "x\xEF\xBF\xBDy"},                              // a stray byte
        {"\xE7\x85", "\xEF\xBF\xBD\xEF\xBF\xBD"},                  // a character cut short
        {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},                  // an overlong form
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // a surrogate
        {std::string("a\0b", 3), std::string("a\0b", 3)},
        {"", ""},
    };
    for (const auto& c : cases) {
        const std::string text = ToValidUtf8(c.bytes);
        EXPECT_EQ(text, c.text) << c.bytes;
        EXPECT_TRUE(IsValidUtf8(text)) << c.bytes;
    }
}

}  // namespace
}  // namespace fotodesk
