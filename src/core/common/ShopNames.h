#pragma once

#include <array>
#include <string>

namespace fotodesk {

// The reserved customer whose price rows are the shop's template price lists.
inline constexpr const char* kTemplateCustomer = "系统默认";
// The walk-in customer, first in the customer box.
inline constexpr const char* kWalkInCustomer = "guest";
// First item of the category boxes; no category has this name.
inline constexpr const char* kChooseCategory = "请选择...";
// The four business types in the order of their radio buttons 1000 to 1003.
inline constexpr std::array<const char*, 4> kBusinessTypes = {"数码", "照相", "零售", "制作"};

// Whose price rows apply to the customer: its own copy when it has one, else the template's.
inline std::string PriceOwner(const std::string& customer, bool customerHasOwnPrices) {
    return customerHasOwnPrices ? customer : kTemplateCustomer;
}

}  // namespace fotodesk
