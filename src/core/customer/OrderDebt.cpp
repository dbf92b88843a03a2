/*
 * Computes each order's balance from its stored texts and sums a customer's order debts while
 * scanning lsdj rows in place.
 */
#include "OrderDebt.h"

#include "data/Database.h"

namespace fotodesk {

Money OrderBalance(std::string_view je, std::string_view yh, std::string_view xs) {
    // With je 100, yh 10 and xs 80 this gives 80 − 90 = −10, a debt of 10.
    return Money::Read(xs) - (Money::Read(je) - Money::Read(yh));
}

Money CustomerDebt(Database& db, const std::string& customer, long long* orders) {
    Money debt;
    long long count = 0;
    db.scan("select je,yh,xs from lsdj where khmc=?", {customer}, [&](const RowCursor& row) {
        ++count;
        const Money owed = OrderBalance(row.text(0), row.text(1), row.text(2));
        // Overpaid orders are skipped, so the credit on one never offsets another's debt.
        if (owed.isNegative()) {
            debt += owed;
        }
    });
    if (orders != nullptr) {
        *orders = count;
    }
    return debt;
}

}  // namespace fotodesk
