/*
 * Checks how scan rules turn an image file name into a print quantity and a processing type with
 * its area price, and how the rule set is read from and written to its files. QuantityRules builds
 * a set with only the quantity prefix switched on. The first two tests pass hand-built sets to
 * QuantityFromName and MatchKeywordRule. The later tests work in temporary folders, through
 * ReadRules and WriteRules on the rules file, LoadForScan reading switches from the backup
 * settings profile, and save writing both files.
 */
#include <gtest/gtest.h>

#include "FileBytes.h"
#include "TempFolder.h"
#include "area/AreaPriceTable.h"
#include "area/ScanRuleSet.h"
#include "common/DataFolder.h"
#include "common/ProfileFile.h"

using namespace fotodesk;
using fotodesk::testing::TempFolder;
using fotodesk::testing::WriteBytes;

namespace {

// Sets only the prefix switch and its marker; every other member stays as the default-constructed
// set has it.
ScanRuleSet QuantityRules(const char* marker) {
    ScanRuleSet rules;
    rules.quantityPrefixEnabled = true;
    rules.quantityPrefix = marker;
    return rules;
}

// The count is the run of digits right before the first marker, wherever that marker sits: in
// ab7z-c.jpg the marker follows ab7, so the digits are 7. No marker gives 1, a marker with nothing
// before it gives 0, leading zeros are dropped, and a value above 9999 or too long to hold falls
// back to 1.
TEST(QuantityFromName, DigitsBeforeTheFirstMarker) {
    ScanRuleSet rules = QuantityRules("z-");
    struct {
        const char* name;
        int quantity;
    } cases[] = {{"3z-照片A.jpg", 3},
                 {"照片A.jpg", 1},
                 {"12z-a.jpg", 12},
                 {"ab7z-c.jpg", 7},
                 {"z-a.jpg", 0},
                 {"3z-4z-a.jpg", 3},
                 {"照3z-a.jpg", 3},
                 {"3Z-a.jpg", 1},
                 {"9999z-a.jpg", 9999},
                 {"0009999z-a.jpg", 9999},
                 {"10000z-a.jpg", 1},
                 {"20261212z-a.jpg", 1},
                 {"99999999999z-a.jpg", 1},
                 {"99999999999999999999z-a.jpg", 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(QuantityFromName(c.name, rules), c.quantity) << c.name;
    }
    // A marker of Chinese text is found as whole characters.
    EXPECT_EQ(QuantityFromName("5张-a.jpg", QuantityRules("张-")), 5);
    // Switched off, or switched on with an empty marker, the name reads as one copy.
    rules.quantityPrefixEnabled = false;
    EXPECT_EQ(QuantityFromName("3z-a.jpg", rules), 1);
    EXPECT_EQ(QuantityFromName("3z-a.jpg", QuantityRules("")), 1);
}

// Several price rows can share a type: 写真布 appears at 55 and at 99, and the first row, 55, is the
// one used.
TEST(MatchKeywordRule, FirstOccurringKeywordDecides) {
    AreaPriceTable prices({{std::nullopt, "1"},
                           {"惠普/激光", "35.5"},
                           {"写真布", "55"},
                           {"写真布", "99"},
                           {"坏价", std::nullopt}});
    ScanRuleSet rules;
    rules.keywordRulesEnabled = true;
    rules.rules = {{"hp", "惠普/激光"}, {"布", "写真布"}, {"nop", "没有价"},
                   {"x", "写真布 "},    {"bad", "坏价"},  {"", "写真布"}};
    auto match = MatchKeywordRule("a-hp-布.jpg", rules, prices);
    ASSERT_TRUE(match);
    EXPECT_EQ(match->processingType, "惠普/激光");
    EXPECT_EQ(match->pricePerM2, 35.5);
    EXPECT_EQ(MatchKeywordRule("布.jpg", rules, prices)->pricePerM2, 55);
    // Case matters; a type without price row, or with a trailing blank, stops the search.
    EXPECT_FALSE(MatchKeywordRule("nop.jpg", rules, prices));
    EXPECT_FALSE(MatchKeywordRule("x.jpg", rules, prices));
    // HP.jpg misses the lowercase hp, so the search runs on to the last rule, whose empty keyword
    // matches it.
    EXPECT_EQ(MatchKeywordRule("HP.jpg", rules, prices)->processingType, "写真布");
    // A NULL price reads as 0 and the scan goes on.
    EXPECT_EQ(MatchKeywordRule("bad.jpg", rules, prices)->pricePerM2, 0);
    // With keyword rules off there is no match, even for a name that holds a listed keyword.
    rules.keywordRulesEnabled = false;
    EXPECT_FALSE(MatchKeywordRule("hp.jpg", rules, prices));
}

// Each rule is written as two lines, keyword then type, each ended by CR LF. The empty type of the
// second rule becomes an empty line, so the file ends in two line ends. Reading the file back
// gives the same two rules.
TEST(ScanRuleSet, RulesFileRoundTripsInGbkWithCrLf) {
    TempFolder folder;
    std::vector<ScanRule> rules = {{"hp", "惠普/激光"}, {"布", ""}};
    ASSERT_TRUE(ScanRuleSet::WriteRules(folder / "ScandRule.ini", rules));
    EXPECT_EQ(fotodesk::testing::ReadBytes(folder / "ScandRule.ini"),
              "hp\r\n\xBB\xDD\xC6\xD5/\xBC\xA4\xB9\xE2\r\n\xB2\xBC\r\n\r\n");
    EXPECT_EQ(ScanRuleSet::ReadRules(folder / "ScandRule.ini"), rules);
}

TEST(ScanRuleSet, DamagedRulesFilesLoadWhatTheyCan) {
    TempFolder folder;
    // A missing file gives an empty list rather than an error.
    EXPECT_TRUE(ScanRuleSet::ReadRules(folder / "missing.ini").empty());
    // Odd line count, LF-only line ends, no final line end.
    WriteBytes(folder / "odd.ini", "hp\n\xBB\xDD\xC6\xD5\r\nlast");
    EXPECT_EQ(ScanRuleSet::ReadRules(folder / "odd.ini"),
              (std::vector<ScanRule>{{"hp", "惠普"}, {"last", ""}}));
    // A byte that is no GBK character becomes U+FFFD; the other rules stay.
    WriteBytes(folder / "bad.ini", "a\xFF\r\n\xBB\r\nhp\r\n\xBB\xDD\xC6\xD5\r\n");
    std::vector<ScanRule> read = ScanRuleSet::ReadRules(folder / "bad.ini");
    ASSERT_EQ(read.size(), 2u);
    // Only the first character is pinned, since the keyword must hold more than the plain a.
    EXPECT_EQ(read[0].keyword.substr(0, 1), "a");
    EXPECT_NE(read[0].keyword, "a");
    EXPECT_EQ(read[1], (ScanRule{"hp", "惠普"}));
}

TEST(ScanRuleSet, SwitchesForAScan) {
    TempFolder folder;
    DataFolder data(folder.path());
    // With no settings file, both switches are off and no rules are loaded.
    ScanRuleSet none = ScanRuleSet::LoadForScan(data);
    EXPECT_FALSE(none.quantityPrefixEnabled);
    EXPECT_FALSE(none.keywordRulesEnabled);
    EXPECT_TRUE(none.rules.empty());

    // Both switches are set to 1 under section ScanSeting. The quantity prefix also needs a
    // non-empty flag, which holds the marker.
    ProfileFile bak(data.backupSettings());
    bak.writeString("ScanSeting", "blsum", "1");
    bak.writeString("ScanSeting", "blpmj", "1");
    bak.writeString("ScanSeting", "flag", "");
    ScanRuleSet set = ScanRuleSet::LoadForScan(data);
    EXPECT_FALSE(set.quantityPrefixEnabled);  // an empty marker turns the prefix rule off
    EXPECT_TRUE(set.keywordRulesEnabled);
    bak.writeString("ScanSeting", "flag", "张-");
    set = ScanRuleSet::LoadForScan(data);
    EXPECT_TRUE(set.quantityPrefixEnabled);
    EXPECT_EQ(set.quantityPrefix, "张-");
}

TEST(ScanRuleSet, SavingSaysSoWhenEitherFileCannotBeWritten) {
    TempFolder folder;
    DataFolder data(folder.path());
    ScanRuleSet set = QuantityRules("张-");
    set.rules = {{"hp", "相纸"}};
    ASSERT_TRUE(set.save(data));
    // The marker that save writes is what LoadForScan reads back as the prefix.
    EXPECT_EQ(ScanRuleSet::LoadForScan(data).quantityPrefix, "张-");

    // A folder where a file belongs cannot be replaced by a file.
    std::filesystem::remove(data.backupSettings());
    std::filesystem::create_directory(data.backupSettings());
    EXPECT_FALSE(set.save(data));
    // Clearing the folder first means the second failure comes only from the rules path.
    std::filesystem::remove(data.backupSettings());
    std::filesystem::remove(data.scanRules());
    std::filesystem::create_directory(data.scanRules());
    EXPECT_FALSE(set.save(data));
}

}  // namespace
