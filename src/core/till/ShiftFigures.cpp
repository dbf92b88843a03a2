#include "ShiftFigures.h"

#include <utility>
#include <vector>

#include "audit/AuditLog.h"
#include "audit/OperatorRenames.h"
#include "customer/DebtWriteOff.h"
#include "customer/DepositLedger.h"
#include "data/Database.h"
#include "order/OrderTakings.h"

namespace fotodesk {
namespace {

// The period's bounds as bound values: an open start takes every row up to `to`.
SqlParams Bounds(const std::string& operatorName, const ShiftPeriod& period) {
    return {operatorName, period.from, period.to};
}

// The value of "name=" in an audit text written by AuditLog::Fields or the order deletion.
std::string FieldOf(const std::string& text, const std::string& name) {
    const std::string key = name + "=";
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) {
            end = text.size();
        }
        if (text.compare(at, key.size(), key) == 0) {
            return text.substr(at + key.size(), end - at - key.size());
        }
        at = end + 1;
    }
    return {};
}

}  // namespace

ShiftFigures ShiftFigures::Compute(Database& db, const std::string& operatorName,
                                   const ShiftPeriod& period, Money openingFloat) {
    ShiftFigures f;
    f.operatorName = operatorName;
    f.period = period;
    f.openingFloat = openingFloat;
    const SqlParams bounds = Bounds(operatorName, period);

    db.scan("SELECT je, yh, xs, zffs, ssje FROM lsdj WHERE czy = ? AND sj > ? AND sj <= ?", bounds,
            [&](const RowCursor& row) {
                const OrderTakings t = OrderTakings::Stored(row.text(3), row.text(4), row.text(0),
                                                            row.text(1), row.text(2), false);
                ++f.orders;
                f.sales += Money::Read(row.text(0));
                f.salesAfterDiscount += t.due;
                f.cashForOrders += t.cash();
                f.depositPayments += t.deposit();
                f.creditGiven += t.credit();
            });
    db.scan(
        "SELECT COUNT(*) FROM djmx WHERE dh IN "
        "(SELECT dh FROM lsdj WHERE czy = ? AND sj > ? AND sj <= ?)",
        bounds, [&](const RowCursor& row) { f.lines = std::stoll(std::string(row.text(0))); });

    if (db.hasTable("yck")) {
        db.scan("SELECT lx, je FROM yck WHERE czy = ? AND sj > ? AND sj <= ? AND lx IN (?, ?)",
                {operatorName, period.from, period.to, std::string(DepositLedger::kTopUp),
                 std::string(DepositLedger::kRefund)},
                [&](const RowCursor& row) {
                    const Money amount = Money::Read(row.text(1));
                    if (row.text(0) == DepositLedger::kTopUp) {
                        f.topUpsCash += amount;
                    } else {
                        f.refundsCash -= amount;  // stored with its minus sign
                    }
                });
    }
    if (db.hasTable("hxjl")) {
        const std::string byDeposit = DebtWriteOff::PaymentName(DebtWriteOff::Payment::Deposit);
        db.scan("SELECT sje, fs FROM hxjl WHERE czy = ? AND sj > ? AND sj <= ?", bounds,
                [&](const RowCursor& row) {
                    const Money amount = Money::Read(row.text(0));
                    if (row.text(1) == byDeposit) {
                        f.debtsPaidDeposit += amount;
                    } else {
                        f.debtsPaidCash += amount;
                    }
                });
    }
    if (db.hasTable("czrz")) {
        // An order deleted while the shift it was saved in is still open simply drops out of
        // that shift. One that a close has already counted (or that was saved before shifts
        // were recorded) gives its cash back out of the drawer of whoever deletes it, and its
        // deposit payment back to the customer's deposit in that operator's shift. The log
        // keeps the names rows were written under, so a renamed operator's deletions and
        // saves are found through the renames.
        const OperatorRenames renames = OperatorRenames::Load(db);
        struct Deletion {
            long long bh;
            std::string at;
            std::string text;
        };
        std::vector<Deletion> deletions;
        SqlParams params;
        const std::string byOperator =
            OperatorRenames::Condition(renames.spans(operatorName), params);
        params.insert(params.end(), {period.from, period.to, std::string(AuditLog::kOrderDeleted)});
        db.scan("SELECT bh, sj, qz FROM czrz WHERE " + byOperator +
                    " AND sj > ? AND sj <= ? AND dz = ?",
                params, [&](const RowCursor& row) {
                    deletions.push_back({std::stoll(std::string(row.text(0))),
                                         std::string(row.text(1)), std::string(row.text(2))});
                });
        const bool closesKept = db.hasTable("jbjz");
        for (const Deletion& deletion : deletions) {
            const std::string& text = deletion.text;
            const std::string savedBy = FieldOf(text, "czy");
            const std::string savedAt = FieldOf(text, "sj");
            if (!savedBy.empty()) {
                // The start of the saver's shift as it was when the order was deleted. The
                // saver's closes carry the name the saver has now.
                std::string start = deletion.at.substr(0, 10);
                if (closesKept) {
                    db.scan("SELECT MAX(js) FROM jbjz WHERE czy = ? AND js <= ?",
                            {renames.presentName(savedBy, deletion.bh), deletion.at},
                            [&](const RowCursor& row) {
                                if (!row.text(0).empty()) {
                                    start = row.text(0);
                                }
                            });
                }
                if (savedAt > start) {
                    continue;
                }
            }
            const OrderTakings t = OrderTakings::Stored(
                FieldOf(text, "zffs"), FieldOf(text, "ssje"), FieldOf(text, "je"),
                FieldOf(text, "yh"), FieldOf(text, "xs"), false);
            f.deletedOrdersCash += t.cash();
            f.deletedOrdersDeposit += t.deposit();
        }
    }
    return f;
}

}  // namespace fotodesk
