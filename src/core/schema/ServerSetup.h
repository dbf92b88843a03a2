#pragma once

#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace fotodesk {

class Database;

// Setting up the PostgreSQL database that several counters share: the schema of a new shop,
// or a copy of an existing data folder's file.
class ServerSetup {
public:
    // Per customer: the sum of its deposit movements and its latest balance; and the debt of
    // all orders. Equal before and after a copy, or the copy stores nothing.
    struct LedgerFigures {
        std::map<std::string, std::string> depositSums;
        std::map<std::string, std::string> balances;
        std::string totalDebt;
        bool operator==(const LedgerFigures&) const = default;
    };
    static LedgerFigures ReadLedger(Database& db);

    struct CopyReport {
        std::vector<std::pair<std::string, long long>> rows;  // table, rows copied
        std::vector<std::string> skipped;                     // tables the server does not keep
        LedgerFigures ledger;
    };

    // Writes the schema, the template price lists and the operator table into an empty
    // server database, and brings it to the program's schema. Throws DbError; an existing
    // shop database is refused and left as it is.
    static void InitialiseServer(Database& server, const std::string& adminInitialPassword);

    // Copies every table of the source file into an empty server database, in one unit:
    // the server's schema is the program's, the rows keep their order, their numbers and
    // their texts, and the ledger figures are checked before the unit is committed. Throws
    // DbError and stores nothing when anything fails or does not add up.
    static CopyReport CopyToServer(Database& source, Database& server,
                                   const std::string& adminInitialPassword);

    static void PrintReport(const CopyReport& report, std::ostream& out);
};

}  // namespace fotodesk
