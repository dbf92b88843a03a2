/*
 * Creates a database file and runs the initial schema script in one committed unit. On any failure
 * it closes the database, deletes the file and rethrows, so no half-built file is left.
 */
#include "InitialDatabase.h"

#include <unistd.h>

#include "Database.h"
#include "InitialDatabaseScript.h"

namespace fotodesk {

std::string_view InitialDatabaseScript() {
    return kInitialDatabaseScript;
}

void CreateInitialDatabase(const std::filesystem::path& file) {
    auto db = Database::create(file);
    try {
        Database::Transaction unit(*db);
        db->executeScript(InitialDatabaseScript());
        unit.commit();
    } catch (...) {
        db.reset();
        unlink(file.c_str());
        throw;
    }
}

}  // namespace fotodesk
