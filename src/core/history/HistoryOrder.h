#pragma once

#include <array>
#include <string>

namespace fotodesk {

// One row of the order history's order grid: the texts of its ten columns.
struct HistoryOrder {
    enum Column {
        kNumber,    // 序号: running number of the query; not renumbered after a delete
        kOrder,     // 单号
        kCustomer,  // 客户名称
        kPhone,     // 联系电话
        kTime,      // 时间
        kAmount,    // 金额
        kDebt,      // 欠款金额: negative open debt, empty when there is none
        kRemark,    // 备注
        kDiscount,  // 优惠金额
        kCash,      // 现收
        kOperator,  // 操作员: who saved the order; empty for orders of older versions
        kColumnCount
    };

    std::array<std::string, kColumnCount> cells;

    std::string& operator[](Column c) { return cells[c]; }
    const std::string& operator[](Column c) const { return cells[c]; }
};

}  // namespace fotodesk
