#pragma once

#include <string>

#include "common/PaymentMethod.h"
#include "common/ShopNames.h"

namespace fotodesk {

// The texts of the cash desk around the order list: order number, customer, telephone,
// deposit balance, total debt, payment method and the print choice.
struct CounterFields {
    std::string orderNumber;                            // 单号
    std::string customerText = kWalkInCustomer;         // 客户名称, as chosen or typed
    std::string telephone;                              // 联系电话
    std::string depositBalance = "0";                   // 预存款余额
    std::string totalDebt = "0";                        // 欠款总额
    PaymentMethod paymentMethod = PaymentMethod::Cash;  // 结算方式
    bool receivedEnabled = true;                        // whether 现收 can be typed into
    bool printReceipt = true;                           // 打印小票
};

}  // namespace fotodesk
