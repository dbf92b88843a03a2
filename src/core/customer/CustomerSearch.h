#pragma once

#include <optional>
#include <string>
#include <vector>

#include "CustomerFields.h"
#include "data/Database.h"

namespace fotodesk {

class Prompter;

// The search-as-you-type behind the customer search window: one customer column, a
// substring match on the typed text, and the hits.
class CustomerSearch {
public:
    // The fields offered by the search, in the order of the field list.
    enum Field { MnemonicCode, Name, Telephone, Person, Address, Qq, kFieldCount };

    static const char* fieldLabel(int field);

    CustomerSearch(Database& db, Prompter& prompter);

    // Lists the customers whose column of the field holds the text, in the table's order:
    // '%' and '_' typed by the operator match themselves, ASCII letters match without case.
    // An empty text lists every customer whose column is not NULL.
    void search(int field, const std::string& text);

    // Empties the hits, as turning "list all customers" off does.
    void clear();

    const std::vector<CustomerRow>& hits() const { return hits_; }

    // "共找到 %d 个客户" for the current hits.
    std::string countText() const;

private:
    // What the current hits are complete for.
    struct Found {
        int field;
        std::string text;
        Database::ChangeStamp stamp;
    };

    bool narrow(int field, const std::string& text, const Database::ChangeStamp& stamp);
    void query(int field, const std::string& text);

    Database& db_;
    Prompter& prompter_;
    std::vector<CustomerRow> hits_;
    std::optional<Found> found_;
};

}  // namespace fotodesk
