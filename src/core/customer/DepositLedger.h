#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/Clock.h"
#include "common/Money.h"

namespace fotodesk {

class Database;

// One deposit movement (a yck row) with its texts as stored.
struct DepositMovement {
    int64_t bh = 0;
    std::string sj;
    std::string lx;
    std::string je;  // signed amount: "+" or "-" and the amount text
    std::string ye;  // balance after the movement, "%.2lf"
    std::string jsr;
    std::string bz;
    // khrq: the date of the customer's own paper when the operator gave one, shown beside sj
    // (the moment of booking, which every figure counts by); empty for most movements.
    std::string customerDate{};
};

// The prepaid deposit ledger of every customer: each movement carries the balance after it,
// and the movement with the highest bh is the latest.
class DepositLedger {
public:
    static constexpr const char* kTopUp = "充值";
    static constexpr const char* kRefund = "退还";
    static constexpr const char* kWriteOff = "欠款核销";
    // The handler of the movements the program books on its own.
    static constexpr const char* kSystemHandler = "管理员";

    // The kind of the movement that pays an order from the deposit: "订单[单号]支付".
    static std::string OrderPaymentKind(const std::string& orderNumber);
    // The kind of the movement that gives that payment back when the order is deleted.
    static std::string OrderReturnKind(const std::string& orderNumber);

    explicit DepositLedger(Database& db) : db_(db) {}

    // The customer's movements, oldest first.
    std::vector<DepositMovement> history(const std::string& customer);

    // The balance of the customer's latest movement as stored; empty when it has none.
    std::string balanceText(const std::string& customer);

    // The balance in cents, 0 when the customer has no movement.
    Money balance(const std::string& customer);

    // Adds a movement booked at `at` whose balance is the latest balance plus the signed
    // amount, with its audit row of the same time, in one unit of work (so it can join the
    // caller's). A customer's date is kept beside it for display only. Throws DbError.
    DepositMovement book(const std::string& customer, const LocalDateTime& at,
                         const std::string& kind, const std::string& signedAmount,
                         const std::string& handler, const std::string& remark,
                         const std::optional<LocalDateTime>& customerDate = std::nullopt);

    // Gives back to the customer's deposit what the order took from it and has not been
    // given back yet, as one movement; nothing when the order was not paid from the deposit.
    // Call it inside the unit of work that deletes the order. Throws DbError.
    std::optional<DepositMovement> returnOrderPayment(const std::string& customer,
                                                      const std::string& orderNumber,
                                                      const LocalDateTime& at);

    // The audit row of a movement just stored: the balance before it and the movement.
    static void RecordMovement(Database& db, const LocalDateTime& at, const std::string& customer,
                               Money before, const DepositMovement& movement);

private:
    Database& db_;
};

}  // namespace fotodesk
