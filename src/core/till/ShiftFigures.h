#pragma once

#include <string>

#include "common/Clock.h"
#include "common/Money.h"

namespace fotodesk {

class Database;

// The time a shift covers: rows after `from` (exclusive) up to `to` (inclusive), both stored
// date-time texts; an empty `from` means from the start.
struct ShiftPeriod {
    std::string from;
    std::string to;
};

// What one operator's shift took and gave, by way of payment, as the counter's records
// (orders, deposit movements, write-offs and audited deletions) say for the period.
struct ShiftFigures {
    std::string operatorName;
    ShiftPeriod period;

    long long orders = 0;
    long long lines = 0;
    Money sales;                 // 总金额 before discounts
    Money salesAfterDiscount;    // what the orders asked for after discounts
    Money cashForOrders;         // cash taken for orders less the change given
    Money depositPayments;       // orders paid from the prepaid deposit
    Money creditGiven;           // what orders left owing
    Money debtsPaidCash;         // write-offs paid in cash
    Money debtsPaidDeposit;      // write-offs paid from the deposit
    Money topUpsCash;            // deposit top-ups taken in cash
    Money refundsCash;           // deposit refunds paid out in cash
    Money deletedOrdersCash;     // cash of orders of earlier shifts deleted in this one
    Money deletedOrdersDeposit;  // deposit payments of those orders given back to the deposit
    Money openingFloat;          // cash in the drawer when the shift began

    // Only cash reaches the drawer: the deposit and credit lines are shown beside it.
    Money cashIn() const { return cashForOrders + debtsPaidCash + topUpsCash; }
    Money cashOut() const { return refundsCash + deletedOrdersCash; }
    // The cash that should be in the drawer.
    Money expectedCash() const { return openingFloat + cashIn() - cashOut(); }

    // Reads the figures of the operator's rows in the period. Throws DbError.
    static ShiftFigures Compute(Database& db, const std::string& operatorName,
                                const ShiftPeriod& period, Money openingFloat);
};

}  // namespace fotodesk
