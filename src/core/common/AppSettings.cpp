/*
 * Reads and writes the program's settings in a profile file. Each accessor opens the file anew
 * through ProfileFile, so nothing is cached between calls. When a password key is empty, the
 * built-in default is used. The shop-setup flag is pending only while its value is exactly "0".
 */
#include "AppSettings.h"

#include "ProfileFile.h"

namespace fotodesk {

std::string AppSettings::adminInitialPassword() const {
    std::string value = ProfileFile(file_).readString(kSection, kAdminInitialPasswordKey, "");
    return value.empty() ? kAdminInitialPasswordDefault : value;
}

std::string AppSettings::server() const {
    std::string value = ProfileFile(file_).readString(kDatabaseSection, kServerKey, "");
    const auto first = value.find_first_not_of(" \t");
    const auto last = value.find_last_not_of(" \t");
    // Spaces and tabs are trimmed at both ends, so "  host \t" becomes "host". A value made only
    // of blanks gives an empty string.
    return first == std::string::npos ? std::string() : value.substr(first, last - first + 1);
}

std::string AppSettings::legacyDatabasePassword() const {
    std::string value = ProfileFile(file_).readString(kSection, kLegacyDatabasePasswordKey, "");
    return value.empty() ? kLegacyDatabasePasswordDefault : value;
}

bool AppSettings::writeMissingDefaults() const {
    ProfileFile file(file_);
    // A key that is present but empty reads back as "", not as this marker. Only a key that is
    // really absent is written, and a value the user left empty is kept.
    const std::string missing = "\x01";
    if (file.readString(kSection, kAdminInitialPasswordKey, missing) != missing) {
        return true;
    }
    return file.writeString(kSection, kAdminInitialPasswordKey, kAdminInitialPasswordDefault);
}

bool AppSettings::shopSetupPending() const {
    // An absent key or "1" both mean setup is not pending; only "0" means it is.
    return ProfileFile(file_).readString(kSection, kShopSetupDoneKey, "") == "0";
}

bool AppSettings::markShopSetupPending() const {
    return ProfileFile(file_).writeString(kSection, kShopSetupDoneKey, "0");
}

bool AppSettings::markShopSetupDone() const {
    return ProfileFile(file_).writeString(kSection, kShopSetupDoneKey, "1");
}

}  // namespace fotodesk
