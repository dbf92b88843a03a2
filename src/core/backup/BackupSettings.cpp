/*
 * Reads and writes the BakSeting section of the backup settings file through ProfileFile, opening
 * the file anew in each method. folder and automatic only read. loadForPage fills in missing
 * values and writes them back in one call, and save writes both keys.
 */
#include "BackupSettings.h"

#include <limits>

#include "common/NumberText.h"
#include "common/ProfileFile.h"

namespace fotodesk {
namespace {

// A folder path is read whole: a path cut after 259 bytes would name another folder.
constexpr size_t kWholeValue = std::numeric_limits<size_t>::max();

}  // namespace

BackupSettings::BackupSettings(const DataFolder& dataFolder) : dataFolder_(dataFolder) {}

std::filesystem::path BackupSettings::defaultFolder() const {
    return dataFolder_.folder() / kDefaultFolderName;
}

std::string BackupSettings::folder() const {
    return ProfileFile(dataFolder_.backupSettings())
        .readString(kSection, kFolderKey, "", kWholeValue);
}

bool BackupSettings::automatic() const {
    return ProfileFile(dataFolder_.backupSettings())
               .readInt(kSection, kAutomaticKey, kAutomaticMissing) == 1;
}

BackupSettings::Values BackupSettings::loadForPage() {
    ProfileFile file(dataFolder_.backupSettings());
    Values values;
    std::vector<ProfileFile::KeyValue> defaults;  // written back in one go
    values.folder = folder();
    // An empty or missing BakPath shows the data folder's bak folder and stores that path as the
    // default.
    if (values.folder.empty()) {
        values.folder = defaultFolder().string();
        defaults.emplace_back(kFolderKey, values.folder);
    }
    int automatic = file.readInt(kSection, kAutomaticKey, kAutomaticMissing);
    // Only the sentinel 101 counts as missing; a stored value such as 2 is kept as it is and shows
    // as off, because only 1 switches the backup on.
    if (automatic == kAutomaticMissing) {
        defaults.emplace_back(kAutomaticKey, "0");
        automatic = 0;
    }
    if (!defaults.empty()) {
        file.writeStrings(kSection, defaults);
    }
    values.automatic = automatic == 1;
    return values;
}

bool BackupSettings::save(const std::string& folder, bool automatic) {
    // The check box is stored as the text "1" or "0".
    const std::string automaticValue = FormatInt(automatic ? 1 : 0);
    return ProfileFile(dataFolder_.backupSettings())
        .writeStrings(kSection, {{kAutomaticKey, automaticValue}, {kFolderKey, folder}});
}

}  // namespace fotodesk
