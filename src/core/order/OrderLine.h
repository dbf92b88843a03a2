#pragma once

#include <array>
#include <string>

namespace fotodesk {

// One line of the order on screen: fourteen texts, one per column of the order list.
// Catalogue lines have a category; area lines have none, and a measured area line has a
// length. The texts are the data: what the operator typed is kept as typed.
struct OrderLine {
    enum Column {
        kNumber,          // 序号: the row count before the line was added; never renumbered
        kProcessingType,  // 加工类型 (pmj.jglx of an area line)
        kCategory,        // 业务类别
        kService,         // 业务名称
        kUnit,            // 单位
        kLength,          // 长度, cm
        kWidth,           // 宽度, cm
        kUnitPrice,       // 单价, per piece or per square metre
        kQuantity,        // 数量
        kArea,            // 面积, square metres
        kOutputFee,       // 输出费
        kProductionFee,   // 制作费
        kSubtotal,        // 小计
        kRemark,          // 备注
        kColumnCount
    };

    std::array<std::string, kColumnCount> cells;

    std::string& operator[](Column c) { return cells[c]; }
    const std::string& operator[](Column c) const { return cells[c]; }

    bool isCatalogueLine() const { return !cells[kCategory].empty(); }
    bool isMeasuredAreaLine() const { return !isCatalogueLine() && !cells[kLength].empty(); }
};

// The djmx column that stores each cell of a line; 序号 is not stored.
inline constexpr std::array<const char*, OrderLine::kColumnCount> kOrderLineColumns = {
    nullptr, "ywlx", "ywlb", "ywmc",      "dw",         "cd", "hd",
    "dj",    "sl",   "mj",   "shuchufei", "xiangcefei", "xj", "bz"};

}  // namespace fotodesk
