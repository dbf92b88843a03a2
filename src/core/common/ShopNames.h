#pragma once

#include <array>
#include <string>
#include <string_view>

namespace fotodesk {

// The reserved customer whose price rows are the shop's template price lists.
inline constexpr const char* kTemplateCustomer = "系统默认";
// The walk-in customer, first in the customer box, as stored in the database.
inline constexpr const char* kWalkInCustomer = "guest";
// The walk-in customer as the screen and the receipts show it.
inline constexpr const char* kWalkInCustomerShown = "散客";
// First item of the category boxes; no category has this name.
inline constexpr const char* kChooseCategory = "请选择...";
// The four business types, in the order the counter offers them.
inline constexpr std::array<const char*, 4> kBusinessTypes = {"数码", "照相", "零售", "制作"};

// A stored customer name as the operator sees it: the walk-in customer is "散客", every other
// name shows as it is stored.
inline std::string ShownCustomerName(std::string_view stored) {
    return std::string(stored == kWalkInCustomer ? std::string_view(kWalkInCustomerShown) : stored);
}

// A customer name shown or typed on the screen as it is stored: "散客" is the walk-in
// customer, every other text is the name itself.
inline std::string StoredCustomerName(std::string_view shown) {
    return std::string(shown == kWalkInCustomerShown ? std::string_view(kWalkInCustomer) : shown);
}

// Whose price rows apply to the customer: its own copy when it has one, else the template's.
inline std::string PriceOwner(const std::string& customer, bool customerHasOwnPrices) {
    return customerHasOwnPrices ? customer : kTemplateCustomer;
}

}  // namespace fotodesk
