#pragma once

#include <iterator>
#include <string_view>

namespace fotodesk {

// How an amount is paid: in cash, from the customer's prepaid deposit, or left as a debt (an
// order only). The order of the counter's payment box.
enum class PaymentMethod { Cash = 0, Deposit = 1, Credit = 2 };

// The stored and shown name of each method, by its number: an order's zffs and a debt
// write-off's fs hold these texts.
inline constexpr const char* kPaymentMethodNames[] = {"现金结算", "预存款结算", "欠款待销"};

constexpr const char* PaymentMethodName(PaymentMethod method) {
    return kPaymentMethodNames[static_cast<int>(method)];
}

// The method a stored name stands for; known is false (and the method Cash) for any other
// text.
constexpr PaymentMethod PaymentMethodNamed(std::string_view name, bool& known) {
    for (int i = 0; i < static_cast<int>(std::size(kPaymentMethodNames)); ++i) {
        if (name == kPaymentMethodNames[i]) {
            known = true;
            return static_cast<PaymentMethod>(i);
        }
    }
    known = false;
    return PaymentMethod::Cash;
}

}  // namespace fotodesk
