#pragma once

#include <functional>
#include <string_view>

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

// Adds what is missing: the who-columns of lsdj, yck and hxjl, the payment columns of lsdj
// and hxjl, the customer's own date of a deposit movement, the deposit figures of a shift
// close, the two tables and their indexes. Each failing step is handed to fail (the
// upgrade shows it) and the rest goes on.
void Upgrade(Database& db, const std::function<void(const std::function<void()>&)>& step);

// Adds the newer columns of a ledger table (yck or hxjl) that was created after the upgrade
// ran, so its writers can record the operator. Throws DbError.
void EnsureWhoColumns(Database& db, std::string_view table);

// Creates the audit log when it is missing. Throws DbError.
void EnsureAuditLog(Database& db);

// Creates the table of operator renames when it is missing. Throws DbError.
void EnsureOperatorRenames(Database& db);

}  // namespace accountability
}  // namespace fotodesk
