/*
 * Keeps one customer's deposit rows and balance in memory. load() fills them from the ledger
 * history, and book() extends them after writing a movement in its own unit of work. receipt()
 * turns a chosen row into receipt texts. Messages go through a UnitPrompter, so one raised inside
 * a unit shows after the unit ends.
 */
#include "PrepaidDeposits.h"

#include "CustomerText.h"
#include "common/AmountInput.h"
#include "common/Clock.h"
#include "common/Prompter.h"
#include "data/Database.h"

namespace fotodesk {

PrepaidDeposits::PrepaidDeposits(Database& db, Prompter& prompter, const Clock& clock,
                                 std::string customer)
    : db_(db), prompter_(db, prompter), clock_(clock), customer_(std::move(customer)) {}

void PrepaidDeposits::load() {
    rows_.clear();
    balance_ = "0";
    try {
        DepositLedger ledger(db_);
        for (DepositMovement& movement : ledger.history(customer_)) {
            // An empty ye keeps the previous balance, so balance_ ends as the last non-empty one,
            // or "0" when there is none.
            if (!movement.ye.empty()) {
                balance_ = movement.ye;
            }
            rows_.push_back({static_cast<int>(rows_.size()) + 1, std::move(movement)});
        }
    } catch (const DbError& e) {
        prompter_.tell(kTitleApplication, e.messageText());
    }
}

int PrepaidDeposits::book(Kind kind, const std::string& amountText, const std::string& handler,
                          const std::string& remark,
                          const std::optional<LocalDateTime>& customerDate) {
    // An empty box is ignored without any message.
    if (amountText.empty()) {
        return -1;
    }
    const auto amount = CheckAmountInput(amountText, AmountKind::PositiveMoney);
    if (!amount) {
        prompter_.tell(kTitleHint,
                       AmountRefusedMessage(amountCaption(kind), AmountKind::PositiveMoney));
        return -1;
    }
    // The stored amount carries its sign, so a refund of 50 is stored as -50.
    const std::string sign = kind == Refund ? "-" : "+";
    try {
        DepositLedger ledger(db_);
        Database::Transaction unit(db_);
        // The balance is read under the unit's write lock, so no other booking can lower it
        // between the check and this movement.
        if (kind == Refund) {
            const Money balance = ledger.balance(customer_);
            if (Money::Read(*amount) > balance) {
                prompter_.tell(kTitleHint,
                               FillPlaceholder(kRefundTooLargeMessage, "%s", balance.text()));
                return -1;
            }
        }
        DepositMovement movement = ledger.book(customer_, clock_.now(), kindText(kind),
                                               sign + *amount, handler, remark, customerDate);
        // The in-memory rows change only after the commit succeeds. A DbError before it leaves
        // them as they were, and the unit's destructor rolls back.
        unit.commit();
        balance_ = movement.ye;
        rows_.push_back({static_cast<int>(rows_.size()) + 1, std::move(movement)});
    } catch (const DbError& e) {
        prompter_.tell(kTitleApplication, e.messageText());
        return -1;
    }
    prompter_.tell(kTitleApplication, kSavedMessage);
    // The new row is last, so its index is size − 1: with three rows before it, the result is 3.
    return static_cast<int>(rows_.size()) - 1;
}

std::optional<DepositReceiptData> PrepaidDeposits::receipt(int row) {
    if (row < 0 || row >= static_cast<int>(rows_.size())) {
        prompter_.tell(kTitleHint, DepositReceipt::kNoRowMessage);
        return std::nullopt;
    }
    const DepositMovement& m = rows_[static_cast<size_t>(row)].movement;
    DepositReceiptData data{customer_, DisplayDateTime(m.sj), m.lx, m.je, m.ye, m.jsr, m.bz};
    if (!m.customerDate.empty()) {
        data.customerDate = DisplayDateTime(m.customerDate);
    }
    return data;
}

}  // namespace fotodesk
