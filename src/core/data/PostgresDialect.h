#pragma once

#include <string>
#include <string_view>

namespace fotodesk {

// Turns a statement (or a script of statements) of the program's SQL dialect, SQLite's, into
// PostgreSQL's with the same meaning:
// - ? placeholders become $1, $2, ...;
// - like compares ASCII letters without case (ilike on columns of collation "C") and, unless
//   an escape character is given, without one (escape '');
// - in CREATE TABLE and ALTER TABLE ... ADD, the text types (TEXT, varchar(n), DATETIME, ...)
//   become text of collation "C" (byte order, no length limit, dates kept as the ISO texts
//   the program writes), INTEGER PRIMARY KEY AUTOINCREMENT an identity column, and a table
//   without one gets the identity column rowid that SQLite gives every table.
// Texts in quotes and comments are left as they are.
std::string TranslateForPostgres(std::string_view sql);

// A name as PostgreSQL keeps it when it was written unquoted: ASCII letters in lower case.
std::string FoldName(std::string_view name);

}  // namespace fotodesk
