#pragma once

#include <optional>
#include <string>
#include <vector>

namespace fotodesk {

class Database;
class Prompter;

// The customer side of the cash desk: the names for the customer box, a customer's deposit
// balance and total debt, read from the database as texts to show.
class CustomerPanel {
public:
    static constexpr const char* kDebtFailedMessage = "显示总欠款失败";

    CustomerPanel(Database& db, Prompter& prompter) : db_(db), prompter_(prompter) {}

    // "guest", then every stored customer name in the table's order. A database error shows
    // its message text and keeps the names read so far.
    std::vector<std::string> FillCustomerBox();

    // Whether the name has a record in the customer file; false when it cannot be read (the
    // panel then shows no figures, and saving checks again). A broken connection to the server
    // is no answer: its message is shown and the result is empty.
    std::optional<bool> IsOnFile(const std::string& name);

    // "0" without movements, else the balance of the last movement (highest bh) as stored.
    // Errors give "0" without a message.
    std::string ShowDepositBalance(const std::string& customer);

    // "0" without orders, else "%.2lf" of the sum of the negative xs − (je − yh) of the
    // customer's orders. A database error shows "显示总欠款失败" (a broken connection its own
    // message) and gives "0".
    std::string ShowTotalDebt(const std::string& customer);

private:
    Database& db_;
    Prompter& prompter_;
};

}  // namespace fotodesk
