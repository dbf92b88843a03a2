/*
 * Writes the built-in start-up script into a database in one transaction, refusing one that
 * already has custominfo. CreateInitialDatabase creates a new file, and removes it when the schema
 * fails.
 */
#include "InitialDatabase.h"

#include <unistd.h>

#include "InitialDatabaseScript.h"
#include "data/Database.h"

namespace fotodesk {

std::string_view InitialDatabaseScript() {
    return kInitialDatabaseScript;
}

void CreateInitialSchema(Database& db) {
    Database::Transaction unit(db);
    if (db.hasTable("custominfo")) {
        throw DbError(DbError::kError,
                      "the database already holds the shop's tables; it is never overwritten");
    }
    db.executeScript(InitialDatabaseScript());
    unit.commit();
}

void CreateInitialDatabase(const std::filesystem::path& file) {
    auto db = Database::create(file);
    try {
        CreateInitialSchema(*db);
    } catch (...) {
        // The handle is closed before the new file is unlinked and the error passed on.
        db.reset();
        unlink(file.c_str());
        throw;
    }
}

}  // namespace fotodesk
