#pragma once

#include <optional>
#include <string>
#include <vector>

#include "DepositLedger.h"
#include "DepositReceipt.h"
#include "data/UnitPrompter.h"

namespace fotodesk {

class Clock;
class Database;
class Prompter;

// The prepaid deposit of one customer behind the deposit window: its movement history, its
// balance, and the booking of top-ups and refunds.
class PrepaidDeposits {
public:
    enum Kind { TopUp, Refund };

    static constexpr const char* kSavedMessage = "保存成功!";
    static constexpr const char* kRefundTooLargeMessage =
        "退还金额不能大于预存款余额%s，请重新输入！本次没有保存。";

    struct Row {
        int number = 0;
        DepositMovement movement;
    };

    PrepaidDeposits(Database& db, Prompter& prompter, const Clock& clock, std::string customer);

    // Creates the ledger table when missing and lists the customer's movements.
    void load();

    const std::vector<Row>& rows() const { return rows_; }
    // The balance after the latest movement, "0" for a customer without movements.
    const std::string& balanceText() const { return balance_; }

    static const char* kindText(Kind kind) {
        return kind == Refund ? DepositLedger::kRefund : DepositLedger::kTopUp;
    }
    // The caption of the amount box for the kind.
    static const char* amountCaption(Kind kind) { return kind == Refund ? "退还金额" : "充值金额"; }

    // Books a movement of the typed amount, stored in its half-width form, at the clock's
    // time of the booking: that time is what the shift close and the audit log count by, so
    // no date typed in the window can move money out of a shift. A date the operator gives
    // (the customer's own paper) is kept beside it for display. An empty amount does
    // nothing; an amount the rule refuses, and a refund above the balance read in the
    // booking's own unit of work, are refused with a message. Returns the index of the new
    // row, or -1.
    int book(Kind kind, const std::string& amountText, const std::string& handler,
             const std::string& remark,
             const std::optional<LocalDateTime>& customerDate = std::nullopt);

    // What the receipt of a row prints; with no row the operator is told to choose one.
    std::optional<DepositReceiptData> receipt(int row);

private:
    Database& db_;
    mutable UnitPrompter prompter_;  // messages inside a unit wait for its end
    const Clock& clock_;
    std::string customer_;
    std::vector<Row> rows_;
    std::string balance_ = "0";
};

}  // namespace fotodesk
