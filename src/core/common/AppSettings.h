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

private:
    std::filesystem::path file_;
};

}  // namespace fotodesk
