#pragma once

#include <string>

namespace fotodesk {

class Database;
class Prompter;

// Brings the database of an older installation up to the schema this program uses, in
// numbered steps: creates the deposit, write-off, operator, audit, shift-close and rename
// tables, adds the newer columns of custominfo, djmx, lsdj, yck, hxjl and jbjz and the cash
// drawer right of czqx (granted to the administrators), seeds the administrator account and
// creates the lookup indexes and the audit log's guards. Every table the program keeps
// beside the initial script's is created here and nowhere else.
//
// The database stamps the last step it has taken (table schema_version); a start runs the
// steps after it, each in one unit with the stamp. A database of a version before the stamp
// reads as 0, and its steps find what an earlier version already added and leave it. A failing
// step shows the engine's description and the upgrade goes on; the stamp stays before it, so
// the next start tries it again.
class SchemaUpgrade {
public:
    static constexpr const char* kVersionTable = "schema_version";
    static constexpr const char* kCreateVersion =
        "CREATE TABLE schema_version(version INTEGER NOT NULL)";
    static constexpr const char* kCreateDeposits =
        "CREATE TABLE yck(bh INTEGER PRIMARY KEY AUTOINCREMENT,kh varchar(40),sj DATETIME,"
        "lx varchar(40),je varchar(30),ye varchar(30),jsr varchar(30),bz varchar(100))";
    static constexpr const char* kCreateWriteOffs =
        "CREATE TABLE hxjl(bh INTEGER PRIMARY KEY AUTOINCREMENT,kh varchar(40),sj DATETIME,"
        "je varchar(30),sje varchar(30),jsr varchar(30),bz varchar(100))";
    static constexpr const char* kCreateOperators =
        "CREATE TABLE czqx(bh INTEGER PRIMARY KEY AUTOINCREMENT,logo varchar(40),"
        "zsxm varchar(30),tel varchar(20),psw varchar(30),gly varchar(1),ywdj varchar(1),"
        "pmj varchar(1),dysz varchar(1),khgl varchar(1),xzkh varchar(1),xgkh varchar(1),"
        "sckh varchar(1),dldj varchar(1),yck varchar(1),qkhx varchar(1),kd varchar(1),"
        "tjcx varchar(1),cdlsdj varchar(1),dclsdj varchar(1),sclsdj varchar(1),bfhy varchar(1),"
        "kqx varchar(1))";
    static constexpr const char* kAdministratorName = "管理员";

    // Runs every step the database has not taken; true when none failed.
    static bool run(Database& db, Prompter& prompter, const std::string& adminInitialPassword);

    // The number of the last step; a database stamped with it is up to date.
    static int LatestVersion();

    // The step the database is stamped with; 0 for a database of a version before the stamp.
    // Throws DbError.
    static int StoredVersion(Database& db);
};

}  // namespace fotodesk
