#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "print/PrintSettingsKeys.h"

namespace fotodesk {

// One order line as a receipt prints it: the texts of the order grid's columns.
struct ReceiptLine {
    std::string processingType;  // 加工类型
    std::string category;        // 业务类别
    std::string service;         // 业务名称
    std::string length;          // 长度
    std::string width;           // 宽度
    std::string unitPrice;       // 单价
    std::string quantity;        // 数量
    std::string area;            // 面积
    std::string outputFee;       // 输出费
    std::string productionFee;   // 制作费
    std::string subtotal;        // 小计
    std::string remark;          // 备注
};

// The nine column texts of one receipt row, in receipt order (printini::kColumns).
using ReceiptRow = std::array<std::string, printini::kColumnCount>;

// The place of each column in a ReceiptRow.
namespace receiptcolumn {
enum Column : size_t {
    kType,
    kProduct,
    kQuantity,
    kArea,
    kPrice,
    kOutputFee,
    kProductionFee,
    kSubtotal,
    kRemark,
};
static_assert(kRemark + 1 == printini::kColumnCount);
}  // namespace receiptcolumn

// Everything one receipt prints besides the layout settings. All values are finished texts;
// the layout engine does no arithmetic on them.
struct ReceiptData {
    std::string orderNumber;
    std::string customer;
    std::vector<ReceiptLine> lines;
    std::string countAndAreaLine;
    std::string amountsLine;
    std::string cashLine;
    std::optional<std::string> balanceLine;  // none on a reprint
    std::string timeLine;
    std::string remarkLine;
    // A sale just saved and paid in cash: a receipt printer with a cash drawer opens it.
    bool cashSale = false;
};

}  // namespace fotodesk
