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

}  // namespace
}  // namespace fotodesk
