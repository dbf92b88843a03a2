#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fotodesk {

class AreaPriceTable;
class DataFolder;

// The "ScanSeting" section of Bak.ini: the two switches and the quantity marker.
struct ScanSettingsKeys {
    static constexpr const char* kSection = "ScanSeting";
    static constexpr const char* kQuantityPrefixEnabled = "blsum";
    static constexpr const char* kQuantityPrefix = "flag";
    static constexpr const char* kKeywordRulesEnabled = "blpmj";
    static constexpr const char* kDefaultQuantityPrefix = "z-";
    // The rules dialog reads the switches with this fallback to tell a missing key.
    static constexpr int kMissingSwitch = 101;
};

// One keyword rule: a file name containing the keyword is billed as the processing type.
struct ScanRule {
    std::string keyword;
    std::string processingType;

    bool operator==(const ScanRule&) const = default;
};

// The file-name rules a folder scan applies: the quantity prefix and the keyword rules.
struct ScanRuleSet {
    bool quantityPrefixEnabled = false;
    std::string quantityPrefix;
    bool keywordRulesEnabled = false;
    std::vector<ScanRule> rules;

    // What a scan reads when it starts: the switches of Bak.ini (missing keys are off, an
    // empty marker turns the quantity prefix off) and the rules of ScandRule.ini.
    static ScanRuleSet LoadForScan(const DataFolder& data);

    // What the rules dialog shows when it opens. A missing or empty marker becomes "z-" and
    // missing switches become "0"; both are written back to Bak.ini.
    static ScanRuleSet LoadForEditing(const DataFolder& data);

    // Writes the switches and the marker to Bak.ini and the rules to ScandRule.ini. False
    // when either file cannot be written; each file is written whole or left unchanged.
    bool save(const DataFolder& data) const;

    bool hasKeyword(std::string_view keyword) const;

    // ScandRule.ini: GBK lines, keyword then processing type, CR LF. A missing file is an
    // empty list; a last keyword without its type line gets an empty type; bytes that are
    // not GBK become U+FFFD.
    static std::vector<ScanRule> ReadRules(const std::filesystem::path& file);

    // Replaces the file with the rules; false when it cannot be written (it is then
    // unchanged).
    static bool WriteRules(const std::filesystem::path& file, const std::vector<ScanRule>& rules);
};

// The largest number of prints a file name's prefix gives.
inline constexpr int kMaxQuantityPrefix = 9999;

// The number of prints a file name encodes: the digits right before the first occurrence of
// the marker ("3z-照片A.jpg" gives 3); 1 when the rule is off, the marker is absent or the
// digits make more than kMaxQuantityPrefix, 0 when no digit stands before it.
int QuantityFromName(std::string_view fileName, const ScanRuleSet& rules);

struct KeywordMatch {
    std::string processingType;
    double pricePerM2 = 0;
};

// The processing type and price of the first rule whose keyword occurs in the file name,
// when the price table has a row of that type; nothing when the rules are off, no keyword
// occurs, or the first occurring keyword's type has no price row.
std::optional<KeywordMatch> MatchKeywordRule(std::string_view fileName, const ScanRuleSet& rules,
                                             const AreaPriceTable& prices);

}  // namespace fotodesk
