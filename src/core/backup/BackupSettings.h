#pragma once

#include <filesystem>
#include <string>

#include "common/DataFolder.h"

namespace fotodesk {

// Section "BakSeting" of Bak.ini: the backup folder and whether every exit makes a backup.
class BackupSettings {
public:
    static constexpr const char* kSection = "BakSeting";
    static constexpr const char* kFolderKey = "BakPath";
    static constexpr const char* kAutomaticKey = "AutoBak";
    // AutoBak is read with this value when missing; only "1" switches the backup on.
    static constexpr int kAutomaticMissing = 101;
    static constexpr const char* kDefaultFolderName = "bak";

    // What the backup page shows.
    struct Values {
        std::string folder;
        bool automatic = false;
    };

    explicit BackupSettings(const DataFolder& dataFolder);

    // The data folder's "bak" folder.
    std::filesystem::path defaultFolder() const;

    // Reads the settings for the backup page and writes the defaults of missing keys: the
    // default folder for an empty BakPath and "0" for a missing AutoBak.
    Values loadForPage();

    // Writes both keys; false when the file cannot be written.
    bool save(const std::string& folder, bool automatic);

    // The stored folder, empty when missing; no default is written.
    std::string folder() const;

    // Whether AutoBak is exactly 1.
    bool automatic() const;

private:
    DataFolder dataFolder_;
};

}  // namespace fotodesk
