#pragma once

#include <filesystem>
#include <string_view>

namespace fotodesk {

// The schema and template price lists a new installation starts with.
std::string_view InitialDatabaseScript();

// Creates the database file of a new installation. Throws DbError, and leaves an existing
// file untouched, when the file exists or cannot be written.
void CreateInitialDatabase(const std::filesystem::path& file);

class Database;

// Writes the schema and template price lists of a new installation into an open, empty
// database (a server's), in one unit. Throws DbError, and writes nothing, when the database
// already holds the shop's tables or a statement fails.
void CreateInitialSchema(Database& db);

}  // namespace fotodesk
