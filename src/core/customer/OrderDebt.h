#pragma once

#include <string>
#include <string_view>

#include "common/Money.h"

namespace fotodesk {

class Database;

// What a stored order still owes, from its texts je (amount), yh (discount) and xs (amount
// received): xs − (je − yh). Below zero the order is in debt; an unreadable text counts 0.
Money OrderBalance(std::string_view je, std::string_view yh, std::string_view xs);

// The sum of the debts of the customer's orders: zero or below. Counts the customer's orders
// into orders when given. Throws DbError.
Money CustomerDebt(Database& db, const std::string& customer, long long* orders = nullptr);

}  // namespace fotodesk
