#pragma once

#include <string>

namespace fotodesk {

// The texts of the cashier panel beside the order list, as the operator sees and types them.
struct CashierTexts {
    std::string totalQuantity = "0";  // 总数量
    std::string totalArea = "0";      // 总面积
    std::string totalAmount = "0";    // 总金额
    bool discountChecked = false;     // 输入优惠; the discount can be typed while set
    std::string discount;             // 优惠, as typed
    std::string receivable = "0";     // 应收
    std::string received;             // 现收, as typed
    std::string change;               // 找零; negative is the amount owed
};

}  // namespace fotodesk
