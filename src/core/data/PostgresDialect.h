#pragma once

#include <string>
#include <string_view>

namespace fotodesk {

// How a translated like treats case. SQLite's like ignores the case of ASCII letters, and so
// does ilike on the server's columns of collation "C"; but ilike lower-cases every row it
// compares. Where no bound text has an ASCII letter (a Chinese name, a telephone number), the
// case cannot matter and plain like finds the same rows sooner.
enum class LikeCase {
    FoldAscii,  // ilike
    Exact,      // like, unless a quoted text in the pattern has an ASCII letter
};

// Turns a statement (or a script of statements) of the program's SQL dialect, SQLite's, into
// PostgreSQL's with the same meaning:
// - ? placeholders become $1, $2, ...;
// - like compares ASCII letters without case (see LikeCase) and, unless an escape character
//   is given, without one (escape ''); the backslash, the server's own, is not named;
// - in CREATE TABLE and ALTER TABLE ... ADD, the text types (TEXT, varchar(n), DATETIME, ...)
//   become text of collation "C" (byte order, no length limit, dates kept as the ISO texts
//   the program writes), INTEGER PRIMARY KEY AUTOINCREMENT an identity column, and a table
//   without one gets the identity column rowid that SQLite gives every table.
// Texts in quotes and comments are left as they are.
std::string TranslateForPostgres(std::string_view sql, LikeCase likeCase = LikeCase::FoldAscii);

// Whether the text has a letter A-Z or a-z: the letters whose case like ignores.
bool HasAsciiLetter(std::string_view text);

// A name as PostgreSQL keeps it when it was written unquoted: ASCII letters in lower case.
std::string FoldName(std::string_view name);

}  // namespace fotodesk
