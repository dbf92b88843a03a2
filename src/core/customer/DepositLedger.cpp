/*
 * Reads and writes the yck deposit table. Each movement stores its signed amount and the balance
 * after it, so a customer's balance is the ye of the row with the highest bh, not a sum of
 * amounts. book reads that balance, adds the amount, inserts the row and writes the audit row
 * inside one unit of work, so the balance it builds on is read under the same unit as the insert.
 * returnOrderPayment nets an order's payments against its returns and books the remainder back
 * through book.
 */
#include "DepositLedger.h"

#include "audit/AuditLog.h"
#include "common/Clock.h"
#include "data/Database.h"

namespace fotodesk {

std::vector<DepositMovement> DepositLedger::history(const std::string& customer) {
    std::vector<DepositMovement> movements;
    const Rows rows = db_.query("select * from yck where kh=? order by bh", {customer});
    // A table of an older version has no customer's date.
    const bool dated = rows.hasColumn("khrq");
    for (const auto& row : rows) {
        movements.push_back({std::stoll(row.text("bh")), row.text("sj"), row.text("lx"),
                             row.text("je"), row.text("ye"), row.text("jsr"), row.text("bz"),
                             dated ? row.text("khrq") : std::string()});
    }
    return movements;
}

std::string DepositLedger::balanceText(const std::string& customer) {
    const Rows rows = db_.query(
        "select ye from yck where kh=? and ye is not null order by bh desc limit 1", {customer});
    return rows.empty() ? std::string() : rows.front().text("ye");
}

Money DepositLedger::balance(const std::string& customer) {
    return Money::Read(balanceText(customer));
}

void DepositLedger::RecordMovement(Database& db, const LocalDateTime& at,
                                   const std::string& customer, Money before,
                                   const DepositMovement& movement) {
    std::string after = AuditLog::Fields({{"类型", movement.lx},
                                          {"金额", movement.je},
                                          {"余额", movement.ye},
                                          {"经手人", movement.jsr},
                                          {"备注", movement.bz}});
    if (!movement.customerDate.empty()) {
        // The customer's date is added as a second line of the audit text only when one was given.
        after += "\n" + AuditLog::Fields({{"客户日期", movement.customerDate}});
    }
    AuditLog::Record(db, at, AuditLog::kDepositMovement, customer,
                     AuditLog::Fields({{"余额", before.text()}}), after);
}

std::string DepositLedger::OrderPaymentKind(const std::string& orderNumber) {
    return "订单[" + orderNumber + "]支付";
}

std::string DepositLedger::OrderReturnKind(const std::string& orderNumber) {
    return "订单[" + orderNumber + "]删除退款";
}

DepositMovement DepositLedger::book(const std::string& customer, const LocalDateTime& at,
                                    const std::string& kind, const std::string& signedAmount,
                                    const std::string& handler, const std::string& remark,
                                    const std::optional<LocalDateTime>& customerDate) {
    Database::Transaction unit(db_);
    DepositMovement movement;
    // Read inside the unit, so a caller's unit, such as a write-off, sees the same balance it
    // checked.
    const Money before = balance(customer);
    movement.sj = at.isoText();
    movement.lx = kind;
    movement.je = signedAmount;
    // For example, before 100.00 and signedAmount "-30.00" give ye "70.00".
    movement.ye = (before + Money::Read(signedAmount)).text();
    movement.jsr = handler;
    movement.bz = remark;
    std::vector<std::pair<std::string, SqlValue>> row = {{"kh", customer},
                                                         {"sj", movement.sj},
                                                         {"lx", movement.lx},
                                                         {"je", movement.je},
                                                         {"ye", movement.ye},
                                                         {"jsr", movement.jsr},
                                                         {"bz", movement.bz},
                                                         {"czy", db_.actor().operatorName},
                                                         {"jqm", db_.actor().counter}};
    // khrq is only written when a date is given, so a table without that column still takes
    // undated movements.
    if (customerDate) {
        movement.customerDate = customerDate->isoText();
        row.emplace_back("khrq", movement.customerDate);
    }
    movement.bh = db_.insert("yck", row);
    // The audit row carries the same time as the movement and the balance read before the insert.
    RecordMovement(db_, at, customer, before, movement);
    unit.commit();
    return movement;
}

std::optional<DepositMovement> DepositLedger::returnOrderPayment(const std::string& customer,
                                                                 const std::string& orderNumber,
                                                                 const LocalDateTime& at) {
    // With no yck table there is nothing to give back, and no error is raised.
    if (!db_.hasTable("yck")) {
        return std::nullopt;
    }
    // Payments are negative and returns positive, so the sum is minus what the order still
    // holds of the deposit. Counting the returns too keeps a payment from being given back
    // twice when an order number is used again after a delete.
    Money net;
    // For example, a payment of -50.00 and its return of +50.00, followed by a payment of -20.00
    // under the reused number, net to -20.00. Only 20.00 is returned.
    db_.scan("select je from yck where kh=? and lx in (?,?)",
             {customer, OrderPaymentKind(orderNumber), OrderReturnKind(orderNumber)},
             [&](const RowCursor& row) { net += Money::Read(row.text(0)); });
    // A net of zero or more means nothing is outstanding.
    if (!net.isNegative()) {
        return std::nullopt;
    }
    // Booked as, for example, "+20.00", with the system handler and an empty remark.
    return book(customer, at, OrderReturnKind(orderNumber), "+" + (-net).text(), kSystemHandler,
                "");
}

}  // namespace fotodesk
