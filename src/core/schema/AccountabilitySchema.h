#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace fotodesk {

class Database;

// The tables and columns that record who did what: the operator and counter of orders,
// deposit movements and write-offs, how an order was paid, the shift closes and the
// append-only audit log, and the renames of operators.
namespace accountability {

// The audit log: one row per audited change, never changed or deleted.
inline constexpr const char* kCreateAuditLog =
    "CREATE TABLE czrz(bh INTEGER PRIMARY KEY AUTOINCREMENT,sj DATETIME,czy varchar(40),"
    "jqm varchar(64),dz varchar(40),dx varchar(200),qz TEXT,hz TEXT)";

// The shift closes: the figures of each closed shift as they were at the close.
inline constexpr const char* kCreateShiftCloses =
    "CREATE TABLE jbjz(bh INTEGER PRIMARY KEY AUTOINCREMENT,czy varchar(40),jqm varchar(64),"
    "ks DATETIME,js DATETIME,dds varchar(20),mxs varchar(20),xsje varchar(30),"
    "zkhje varchar(30),xjsk varchar(30),yckzf varchar(30),qkje varchar(30),xjhx varchar(30),"
    "xjcz varchar(30),xjtk varchar(30),sctk varchar(30),kcxj varchar(30),ydxj varchar(30),"
    "sdxj varchar(30),ce varchar(30),bz varchar(100),yckhx varchar(30),sctyck varchar(30))";

// The renames of operator logins. The audit log keeps the name each row was written under,
// so a rename row says up to which audit row (bh, inclusive) the old name stood for the
// account that carries the new one. It is data like the records it renamed: a restore of an
// older backup takes back the rename with them.
inline constexpr const char* kCreateOperatorRenames =
    "CREATE TABLE czygm(bh INTEGER PRIMARY KEY AUTOINCREMENT,sj DATETIME,jm varchar(40),"
    "xm varchar(40),rzbh BIGINT)";

// The tables whose newer columns AddNewerColumns adds: lsdj, yck, hxjl and jbjz.
const std::vector<std::string_view>& TablesWithNewerColumns();

// Adds the newer columns of the table that it lacks: the who-columns of lsdj, yck and hxjl,
// the payment columns of lsdj and hxjl, the customer's own date of a deposit movement, the
// deposit figures of a shift close. A missing table is left to the step that creates it.
// Throws DbError.
void AddNewerColumns(Database& db, std::string_view table);

// Creates the audit log when it is missing (ProtectAuditLog guards it). Throws DbError.
void CreateAuditLog(Database& db);

// Creates the table of shift closes when it is missing. Throws DbError.
void CreateShiftCloses(Database& db);

// Creates the table of operator renames when it is missing. Throws DbError.
void CreateOperatorRenames(Database& db);

// Guards the audit log at the engine against changes, deletions and replacing inserts. False,
// with a line on the console, when the engine refused a guard.
bool ProtectAuditLog(Database& db);

// The indexes the shift close and the reports select by. False, with a line on the console,
// when one was not created; they only speed things up.
bool CreateIndexes(Database& db);

// Runs CREATE INDEX statements each in a unit of its own, so an index the engine refuses
// leaves the others; a refusal goes to the console and the log. False when one was refused.
bool CreateIndexesQuietly(Database& db, const std::vector<std::string>& statements);

}  // namespace accountability
}  // namespace fotodesk
