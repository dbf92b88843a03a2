/*
 * Loads, saves and applies the file-name rules of a folder scan. The switches and the quantity
 * marker live in one section of the backup settings profile, and the keyword rules live in a
 * separate file of GBK line pairs. LoadForScan only reads them, while LoadForEditing also writes
 * defaults back for missing keys. During a scan, QuantityFromName takes a print count from the
 * digits before the marker, and MatchKeywordRule picks a processing type and its price from the
 * price table.
 */
#include "ScanRuleSet.h"

#include <optional>
#include <system_error>

#include "AreaPriceTable.h"
#include "common/DataFolder.h"
#include "common/Gbk.h"
#include "common/NumberText.h"
#include "common/PlainFile.h"
#include "common/ProfileFile.h"
#include "common/SafeFileWriter.h"

namespace fotodesk {

ScanRuleSet ScanRuleSet::LoadForScan(const DataFolder& data) {
    using K = ScanSettingsKeys;
    ProfileFile bak(data.backupSettings());
    ScanRuleSet set;
    set.quantityPrefix = bak.readString(K::kSection, K::kQuantityPrefix, "");
    // An empty marker leaves the prefix rule off, whatever the stored switch says.
    set.quantityPrefixEnabled =
        bak.readInt(K::kSection, K::kQuantityPrefixEnabled, 0) != 0 && !set.quantityPrefix.empty();
    set.keywordRulesEnabled = bak.readInt(K::kSection, K::kKeywordRulesEnabled, 0) != 0;
    set.rules = ReadRules(data.scanRules());
    return set;
}

ScanRuleSet ScanRuleSet::LoadForEditing(const DataFolder& data) {
    using K = ScanSettingsKeys;
    ProfileFile bak(data.backupSettings());
    ScanRuleSet set;
    std::vector<ProfileFile::KeyValue> defaults;  // written back in one go
    set.quantityPrefix = bak.readString(K::kSection, K::kQuantityPrefix, "");
    if (set.quantityPrefix.empty()) {
        set.quantityPrefix = K::kDefaultQuantityPrefix;
        defaults.emplace_back(K::kQuantityPrefix, K::kDefaultQuantityPrefix);
    }
    auto readSwitch = [&](const char* key) {
        // The fallback kMissingSwitch tells a missing key apart from a stored 0, and any other
        // non-zero value reads as on.
        int value = bak.readInt(K::kSection, key, K::kMissingSwitch);
        if (value == K::kMissingSwitch) {
            defaults.emplace_back(key, "0");
            value = 0;
        }
        return value != 0;
    };
    set.quantityPrefixEnabled = readSwitch(K::kQuantityPrefixEnabled);
    set.keywordRulesEnabled = readSwitch(K::kKeywordRulesEnabled);
    // The profile is written only when something was missing, so a complete profile is left
    // untouched.
    if (!defaults.empty()) {
        bak.writeStrings(K::kSection, defaults);
    }
    set.rules = ReadRules(data.scanRules());
    return set;
}

bool ScanRuleSet::save(const DataFolder& data) const {
    using K = ScanSettingsKeys;
    // The profile result is kept aside, so the rules file is still written when the profile fails,
    // and both results decide the return value.
    const bool switchesWritten =
        ProfileFile(data.backupSettings())
            .writeStrings(K::kSection,
                          {{K::kQuantityPrefixEnabled, quantityPrefixEnabled ? "1" : "0"},
                           {K::kKeywordRulesEnabled, keywordRulesEnabled ? "1" : "0"},
                           {K::kQuantityPrefix, quantityPrefix}});
    return WriteRules(data.scanRules(), rules) && switchesWritten;
}

// Exact, case-sensitive comparison of whole keywords.
bool ScanRuleSet::hasKeyword(std::string_view keyword) const {
    for (const ScanRule& rule : rules) {
        if (rule.keyword == keyword) {
            return true;
        }
    }
    return false;
}

std::vector<ScanRule> ScanRuleSet::ReadRules(const std::filesystem::path& file) {
    std::vector<ScanRule> rules;
    // A pipe or device in the file's place is never read: it counts as no rules.
    std::error_code ec;
    const std::optional<std::string> read = ReadPlainFile(file, ec);
    if (!read) {
        return rules;
    }
    const std::string& bytes = *read;
    std::vector<std::string> lines;
    size_t start = 0;
    // Splits on LF and drops a CR before it, so CR LF and LF files both read. A last line without
    // LF still counts, and a trailing LF adds no empty line. Empty lines in the middle are kept so
    // the pairs stay aligned.
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        size_t next = end == std::string::npos ? bytes.size() : end + 1;
        if (end == std::string::npos) {
            end = bytes.size();
        }
        if (end > start && bytes[end - 1] == '\r') {
            --end;
        }
        lines.push_back(GbkToUtf8(std::string_view(bytes).substr(start, end - start)));
        start = next;
    }
    // Lines pair up in order, keyword then type: five lines give three rules.
    for (size_t i = 0; i < lines.size(); i += 2) {
        rules.push_back({lines[i], i + 1 < lines.size() ? lines[i + 1] : std::string()});
    }
    return rules;
}

bool ScanRuleSet::WriteRules(const std::filesystem::path& file,
                             const std::vector<ScanRule>& rules) {
    std::string bytes;
    for (const ScanRule& rule : rules) {
        // Every line, the last included, ends in CR LF, which ReadRules strips again.
        bytes += Utf8ToGbk(rule.keyword) + "\r\n";
        bytes += Utf8ToGbk(rule.processingType) + "\r\n";
    }
    return WriteFileReplacing(file, bytes);
}

int QuantityFromName(std::string_view fileName, const ScanRuleSet& rules) {
    if (!rules.quantityPrefixEnabled || rules.quantityPrefix.empty()) {
        return 1;
    }
    // UTF-8 substring search never matches across character boundaries.
    size_t at = fileName.find(rules.quantityPrefix);
    if (at == std::string_view::npos) {
        return 1;
    }
    size_t digits = at;
    // Walks back over the digits right before the marker. For "12z-a.jpg" with "z-", at is 2 and
    // digits stops at 0, giving 12.
    while (digits > 0 && fileName[digits - 1] >= '0' && fileName[digits - 1] <= '9') {
        --digits;
    }
    // A quantity is a whole number up to kMaxQuantityPrefix; a longer run of digits (a date,
    // an order number) is not one, and the name then counts as one print.
    int quantity = 0;
    // Stops as soon as the value passes the cap, so a long run of digits cannot overflow int. For
    // "20240101z-", the value passes 9999 at 20240 and the result is 1.
    for (size_t i = digits; i < at; ++i) {
        quantity = quantity * 10 + (fileName[i] - '0');
        if (quantity > kMaxQuantityPrefix) {
            return 1;
        }
    }
    return quantity;
}

std::optional<KeywordMatch> MatchKeywordRule(std::string_view fileName, const ScanRuleSet& rules,
                                             const AreaPriceTable& prices) {
    if (!rules.keywordRulesEnabled) {
        return std::nullopt;
    }
    for (const ScanRule& rule : rules.rules) {
        // Plain substring match anywhere in the name, in rule order.
        if (fileName.find(rule.keyword) == std::string_view::npos) {
            continue;
        }
        // The first rule whose keyword occurs decides, priced or not.
        const AreaPriceTable::Row* row = prices.find(rule.processingType);
        if (row == nullptr) {
            return std::nullopt;
        }
        // The type returned is the price row's own, not the text of the rule.
        return KeywordMatch{*row->processingType, ReadDouble(row->price.value_or(""))};
    }
    return std::nullopt;
}

}  // namespace fotodesk
