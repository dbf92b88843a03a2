/*
 * Works out what a saved order took at the counter: the amount due (je less yh) and the amount
 * taken, from which cash, deposit and credit follow. Of derives the taken amount from the typed
 * amounts by payment method. Stored uses the stored zffs and ssje when both are usable, and
 * otherwise falls back to Of.
 */
#include "OrderTakings.h"

#include <algorithm>

namespace fotodesk {

OrderTakings OrderTakings::Of(PaymentMethod method, std::string_view je, std::string_view yh,
                              std::string_view xs) {
    OrderTakings t;
    t.method = method;
    t.due = Money::Read(je) - Money::Read(yh);
    const Money received = Money::Read(xs);
    switch (method) {
        // Example: due 30 and received 50 keeps 30; received 20 keeps 20, so credit() gives 10; a
        // due below zero keeps 0.
        case PaymentMethod::Cash:
            // The change goes back out of the drawer; a negative text takes nothing.
            t.taken = std::max(Money(), std::min(received, std::max(Money(), t.due)));
            break;
        case PaymentMethod::Deposit:
            t.taken = std::max(Money(), received);
            break;
        case PaymentMethod::Credit:
            t.taken = Money();
            break;
    }
    return t;
}

PaymentMethod OrderTakings::MethodNamed(std::string_view name, bool& known) {
    return PaymentMethodNamed(name, known);
}

OrderTakings OrderTakings::Stored(std::string_view zffs, std::string_view ssje, std::string_view je,
                                  std::string_view yh, std::string_view xs, bool paidFromDeposit) {
    bool known = false;
    const PaymentMethod method = MethodNamed(zffs, known);
    // An unknown zffs name or an empty ssje means the stored takings cannot be used, so the
    // takings are derived as below.
    if (known && !ssje.empty()) {
        OrderTakings t;
        t.method = method;
        t.due = Money::Read(je) - Money::Read(yh);
        t.taken = Money::Read(ssje);
        return t;
    }
    if (paidFromDeposit) {
        return Of(PaymentMethod::Deposit, je, yh, xs);
    }
    // With no deposit movement, a zero xs means nothing was received, which is read as credit.
    return Of(Money::Read(xs).isZero() ? PaymentMethod::Credit : PaymentMethod::Cash, je, yh, xs);
}

}  // namespace fotodesk
