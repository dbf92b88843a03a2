#pragma once

#include <string>
#include <utility>
#include <vector>

#include "common/Money.h"
#include "common/PaymentMethod.h"
#include "data/UnitPrompter.h"

namespace fotodesk {

class Clock;
class Database;
class Prompter;

// The debts of one customer behind the debt write-off window: the orders that still owe
// money, their ticks, the write-off history, and the write-off that pays the ticked orders
// oldest first in cash or from the prepaid deposit.
class DebtWriteOff {
public:
    // A write-off is paid in cash or from the prepaid deposit.
    using Payment = PaymentMethod;

    static constexpr const char* kConfirmFormat =
        "核销操作不能恢复，请谨慎。\n核销金额：%s\n是否核销？";
    static constexpr const char* kDepositTooSmallMessage =
        "预存款不足，无法进行支付！请充值后再操作。";
    static constexpr const char* kDoneMessage = "核销成功！";
    // The caption of the amount box, which names it in a refusal.
    static constexpr const char* kAmountCaption = "核销金额";
    static constexpr const char* kNothingTickedMessage = "没有选中的欠款，请先勾选要核销的订单。";
    static constexpr const char* kOverpayMessage =
        "核销金额不能大于选中的欠款金额%s，请重新输入！本次没有核销。";
    static constexpr const char* kFailedMessage = "核销失败，没有任何数据被修改：\n%s";

    struct DebtRow {
        int number = 0;
        bool ticked = true;
        std::string time;   // sj as the grid shows it
        std::string order;  // dh
        std::string owed;   // negative, "%.2lf"; "0" once paid
    };

    struct HistoryRow {
        int number = 0;
        std::string time;
        std::string debt;    // je
        std::string amount;  // sje
        std::string handler;
        std::string remark;
    };

    DebtWriteOff(Database& db, Prompter& prompter, const Clock& clock, std::string customer);

    // Lists the debts, the deposit balance and the write-off history.
    void open();

    // Lists the customer's orders that owe money, oldest first, all ticked.
    void LoadDebtList();

    // Puts the sum of the ticked debts into the total.
    void SumTickedDebts();

    void toggleTick(size_t row);
    void tickAll(bool ticked);

    const std::vector<DebtRow>& debts() const { return debts_; }
    const std::vector<HistoryRow>& history() const { return history_; }
    const std::string& totalText() const { return total_; }
    const std::string& balanceText() const { return balance_; }

    // Writes the typed amount off the ticked debts after the operator confirms: the deposit
    // movement (deposit payment), the raised amounts received and the record are stored
    // together or not at all. An empty amount does nothing; an amount the rule refuses, an
    // amount above the ticked debts, and a deposit payment the balance does not cover are
    // refused with a message, the last two checked against the stored orders and balance
    // inside the unit of work.
    bool writeOff(const std::string& amountText, Payment payment, const std::string& handler,
                  const std::string& remark);

    // The steps of a write-off; each throws DbError and runs inside writeOff's unit of work.
    // The debts of the ticked orders as stored, as a positive amount.
    Money StoredTickedDebt();
    // Books the deposit movement of the amount; returns the new balance text.
    std::string PayFromDeposit(const std::string& amountText, const std::string& handler);
    // Raises the amounts received of the ticked orders, oldest first, until the amount is
    // used up; returns the new debt texts of the grid rows it paid.
    std::vector<std::pair<size_t, std::string>> SpreadPayment(Money amount);
    // Adds the write-off record: the ticked debts it was made against and the amount; returns
    // its history row.
    HistoryRow StoreWriteOff(Money debt, const std::string& amountText, const std::string& handler,
                             const std::string& remark, Payment payment);

    // How a write-off was paid as its record stores it: "现金结算" or "预存款结算".
    static const char* PaymentName(Payment payment);

private:
    // The grid row of a ticked debt of the order number, or the number of rows.
    size_t tickedRow(const std::string& orderNumber) const;
    void loadBalance();
    void loadHistory();

    Database& db_;
    mutable UnitPrompter prompter_;  // messages inside a unit wait for its end
    const Clock& clock_;
    std::string customer_;
    std::vector<DebtRow> debts_;
    std::vector<HistoryRow> history_;
    std::string total_ = "0.00";
    std::string balance_ = "0.00";
};

}  // namespace fotodesk
