#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "order/OrderLine.h"

namespace fotodesk {

struct ScannedFile;

// One row of the scan results, as texts in the columns the results grid shows.
struct ScanRow {
    enum Column {
        kNumber,          // 序号, filled when a scan finishes
        kProcessingType,  // 加工类型
        kLength,          // 长度, cm "%.2lf"
        kWidth,           // 宽度, cm "%.2lf"
        kUnitPrice,       // 单价 per square metre "%.2lf"
        kQuantity,        // 数量 "%d"
        kArea,            // 面积 "%.4lf", filled when a scan finishes
        kSubtotal,        // 小计 "%.2lf", filled when a scan finishes
        kRemark,          // 备注: folder/file, or the folder alone when merging
        kLevel,           // 级别: folder depth, hidden
        kColumnCount
    };

    std::array<std::string, kColumnCount> cells;

    std::string& operator[](Column c) { return cells[c]; }
    const std::string& operator[](Column c) const { return cells[c]; }
};

// The totals shown under the results, as texts.
struct ScanTotals {
    std::string quantity = "0";
    std::string area = "0";
    std::string amount = "0";
};

enum class ScanMergeMode {
    kNone,
    kSameFolder,  // equal size, type, depth and folder
    kAll,         // equal size and type anywhere
};

// The rows of the scan dialog, kept across scans until cleared.
class ScanResults {
public:
    struct Change {
        size_t row;
        bool appended;  // false: the quantity of an existing row grew
    };

    // Adds a measured file: merged into the first equal row when a merge mode is on, else a
    // new row. beforeAppend, when given, hears the new row's index just before it is added
    // (a list model announces the row then).
    Change add(const ScannedFile& file, ScanMergeMode mode,
               const std::function<void(size_t row)>& beforeAppend = {});

    // After a scan: sorts by 级别 (stable), numbers the rows, computes every area and amount
    // from the texts shown, and the totals.
    void finish();

    void clear();

    const std::vector<ScanRow>& rows() const { return rows_; }
    const ScanTotals& totals() const { return totals_; }

private:
    std::vector<ScanRow> rows_;
    ScanTotals totals_;
};

// The rows as order lines, one per row in grid order; 序号 is left for the order list.
std::vector<OrderLine> ScanRowsToOrderLines(const std::vector<ScanRow>& rows);

// The one summary line: the chosen type and price, the totals, and the first row's remark.
OrderLine ScanSummaryLine(const std::string& processingType, const std::string& priceText,
                          const ScanTotals& totals, const std::vector<ScanRow>& rows);

}  // namespace fotodesk
