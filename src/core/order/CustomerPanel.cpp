/*
 * Turns database answers about customers into the texts the cash desk shows. Each method catches
 * DbError itself and returns a usable value: the names read so far, false or empty, or "0". Only
 * the customer box, a lost connection in IsOnFile and the debt tell the operator.
 */
#include "CustomerPanel.h"

#include "Catalogue.h"
#include "common/Prompter.h"
#include "customer/OrderDebt.h"
#include "data/Database.h"

namespace fotodesk {

std::vector<std::string> CustomerPanel::FillCustomerBox() {
    std::vector<std::string> names{kWalkInCustomer};
    try {
        for (auto row : db_.query("select kh from custominfo order by rowid")) {
            // A NULL kh cell is skipped rather than listed as an empty name.
            if (const Cell& name = row.at(0)) {
                names.push_back(*name);
            }
        }
    } catch (const DbError& e) {
        prompter_.tell(kTitleApplication, e.messageText());
    }
    return names;
}

std::optional<bool> CustomerPanel::IsOnFile(const std::string& name) {
    try {
        // Only whether a record exists matters, so limit 1 stops at the first match.
        return !db_.query("select 1 from custominfo where kh=? limit 1", {name}).empty();
    } catch (const DbError& e) {
        // Any other error answers false without a message, so the name is treated like one without
        // a record.
        if (e.connectionLost()) {
            prompter_.tell(kTitleApplication, e.messageText());
            return std::nullopt;
        }
        return false;
    }
}

std::string CustomerPanel::ShowDepositBalance(const std::string& customer) {
    try {
        // The last movement carries the balance after it.
        Rows rows = db_.query("select ye from yck where kh=? order by bh desc limit 1", {customer});
        // A last movement whose ye is NULL also falls through to "0".
        if (!rows.empty() && rows.front().at(0)) {
            return *rows.front().at(0);
        }
    } catch (const DbError&) {
        // The balance is only shown; a failed read shows none.
    }
    return "0";
}

std::string CustomerPanel::ShowTotalDebt(const std::string& customer) {
    try {
        // A customer without orders shows "0"; one whose orders are all paid shows 0.00.
        long long orders = 0;
        const Money debt = CustomerDebt(db_, customer, &orders);
        return orders == 0 ? "0" : debt.text();
    } catch (const DbError& e) {
        prompter_.tell(kTitleApplication, e.shownInstead(kDebtFailedMessage));
    }
    return "0";
}

}  // namespace fotodesk
