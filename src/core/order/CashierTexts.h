#pragma once

#include <string>

namespace fotodesk {

// The texts of the cashier panel beside the order list, as the operator sees and types them.
struct CashierTexts {
    std::string totalQuantity = "0";  // 1030 总数量
    std::string totalArea = "0";      // 1031 总面积
    std::string totalAmount = "0";    // 1032 总金额
    bool discountChecked = false;  // 1018 输入优惠; the discount box 1036 is enabled while set
    std::string discount;          // 1036 优惠, as typed
    std::string receivable = "0";  // 1033 应收
    std::string received;          // 1014 现收, as typed
    std::string change;            // 1034 找零; negative is the amount owed
};

}  // namespace fotodesk
