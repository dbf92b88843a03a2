#pragma once

#include <string>
#include <string_view>

#include "CounterFields.h"
#include "common/Money.h"

namespace fotodesk {

// What an order took at the counter when it was saved, by way of payment: the cash kept
// (what was received less the change), the deposit paid, and the credit given (what was
// due and not received). Stored with the order (zffs, ssje) so that a later write-off, which
// raises the amount received, does not change what the shift of the save took.
struct OrderTakings {
    PaymentMethod method = PaymentMethod::Cash;
    Money due;    // je − yh
    Money taken;  // cash kept or deposit paid

    Money cash() const { return method == PaymentMethod::Cash ? taken : Money(); }
    Money deposit() const { return method == PaymentMethod::Deposit ? taken : Money(); }
    Money credit() const { return due > taken ? due - taken : Money(); }

    // At the save: the amounts as stored (je, yh, xs).
    static OrderTakings Of(PaymentMethod method, std::string_view je, std::string_view yh,
                           std::string_view xs);

    // From a stored order. Orders of an older version have no zffs and ssje: an order paid
    // from the deposit is known by its ledger movement, one with nothing received by its xs,
    // and the cash kept is the amount received up to the amount due.
    static OrderTakings Stored(std::string_view zffs, std::string_view ssje, std::string_view je,
                               std::string_view yh, std::string_view xs, bool paidFromDeposit);

    // The payment method of its name in the payment box; Cash for an unknown name.
    static PaymentMethod MethodNamed(std::string_view name, bool& known);
};

}  // namespace fotodesk
