#pragma once

#include <string>

#include "common/PaymentMethod.h"
#include "common/ShopNames.h"

namespace fotodesk {

// The texts of the cash desk around the order list: order number, customer, telephone,
// deposit balance, total debt, payment method and the print choice.
struct CounterFields {
    std::string orderNumber;                            // 1010 单号
    std::string customerText = kWalkInCustomer;         // 1040 客户名称, as chosen or typed
    std::string telephone;                              // 1037 联系电话
    std::string depositBalance = "0";                   // 1038 预存款余额
    std::string totalDebt = "0";                        // 1039 欠款总额
    PaymentMethod paymentMethod = PaymentMethod::Cash;  // 1042
    bool receivedEnabled = true;                        // whether 现收 1014 can be typed into
    bool printReceipt = true;                           // 1043 打印小票
};

}  // namespace fotodesk
