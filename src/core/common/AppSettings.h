#pragma once

#include <filesystem>
#include <string>

namespace fotodesk {

// fotodesk.ini: settings this program adds to the shop's data folder.
class AppSettings {
public:
    static constexpr const char* kSection = "Setting";
    static constexpr const char* kAdminInitialPasswordKey = "AdminInitialPassword";
    static constexpr const char* kAdminInitialPasswordDefault = "888";
    // The PostgreSQL server several counters share, as a libpq connection string; empty for
    // the database file of the data folder. Never holds a password (~/.pgpass does).
    static constexpr const char* kDatabaseSection = "Database";
    static constexpr const char* kServerKey = "Server";

    // The database password of the Access files of older installations, which an import
    // must match before it reads a password-protected file.
    static constexpr const char* kLegacyDatabasePasswordKey = "LegacyDatabasePassword";
    static constexpr const char* kLegacyDatabasePasswordDefault = "5148390";

    // The shop's first set-up (shop name, receipt paper, printer, backup): "0" while it is
    // still to be offered after a login, written with a new database; "1" once it was done
    // or skipped. Folders of shops that worked before it existed lack the key and are not
    // asked.
    static constexpr const char* kShopSetupDoneKey = "ShopSetupDone";

    explicit AppSettings(std::filesystem::path file) : file_(std::move(file)) {}

    // The password the administrator account gets when it is created; the default when the
    // file or key is missing or the value is empty.
    std::string adminInitialPassword() const;

    // The connection string of the shared server; empty when the data folder's file is used.
    std::string server() const;

    // The database password an imported Access file may have; the default when the file or
    // key is missing or the value is empty.
    std::string legacyDatabasePassword() const;

    // Writes the defaults of the keys that the file lacks; false when it cannot be written.
    bool writeMissingDefaults() const;

    // Whether the first set-up is still to be offered.
    bool shopSetupPending() const;
    // Records that it is, for a new database, or that it was done or skipped; false when the
    // file cannot be written.
    bool markShopSetupPending() const;
    bool markShopSetupDone() const;

private:
    std::filesystem::path file_;
};

}  // namespace fotodesk
