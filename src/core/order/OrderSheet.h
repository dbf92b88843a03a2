#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "CashierTexts.h"
#include "OrderLine.h"

namespace fotodesk {

struct ServiceRow;

// The three edit boxes under the order list: 单价 1035, 数量 1027, 备注 1028.
struct LineEditTexts {
    std::string unitPrice;
    std::string quantity;
    std::string remark;
};

// The order on screen: its lines, the current line and the cashier texts, with the rules that
// recompute them. Rows are indexed from 0 (table row i of the order list).
class OrderSheet {
public:
    const std::vector<OrderLine>& lines() const { return lines_; }
    size_t lineCount() const { return lines_.size(); }
    const OrderLine& line(size_t row) const { return lines_.at(row); }

    const CashierTexts& cashier() const { return cashier_; }

    // The line of the list's focus cell, or none.
    std::optional<size_t> currentLine() const { return current_; }
    void setCurrentLine(std::optional<size_t> row);
    // The texts for the three edit boxes from the current line; empty without one.
    LineEditTexts currentLineEditTexts() const;

    // Columns the in-place editor opens on: 单价, 数量, 面积, 输出费, 制作费, 备注.
    static bool IsEditableColumn(int column);

    // Adds a service of the catalogue at its special price, or raises the quantity of the
    // first line with the same category and service. Returns the row added or changed. The
    // current line does not move.
    size_t AddCatalogueLine(const ServiceRow& service);

    // Appends a line made by another dialog (area scan, measured piece, photo selection); it
    // is never merged. Its number becomes the count of rows before it, header included.
    // The caller recomputes the totals when its dialog closes.
    size_t AppendLine(OrderLine line);

    // Recomputes area, output fee and subtotal of one line, then the totals.
    void RecomputeLine(size_t row);
    // Totals of all lines into 总数量, 总面积, 总金额 and 应收 (no discount applied).
    void RecomputeTotals();
    // 应收 := 总金额 − 优惠 when the discount box is checked, else 总金额.
    void ApplyDiscount();
    // 找零 := 现收 − 应收; an empty 现收 leaves 找零 as it is.
    void ComputeChange();
    // Empties the list and resets the cashier panel.
    void ClearOrder();

    // Writes the in-place editor's text into a cell and recomputes its line. False (and
    // nothing changes) for a column the editor does not open on or a row that is gone.
    bool CommitCellEdit(size_t row, int column, const std::string& text);

    // "修改": writes 单价, 数量 and 备注 into the current line and recomputes it.
    void ModifyCurrentLine(const LineEditTexts& texts);

    // "删除": removes the current line; the numbers of the other lines stay. No line is
    // current afterwards.
    void DeleteCurrentLine();

    // Cashier panel input.
    void setDiscountChecked(bool checked);  // unchecking empties the discount
    void setDiscount(std::string text);
    void setReceived(std::string text);

private:
    std::vector<OrderLine> lines_;
    std::optional<size_t> current_;
    CashierTexts cashier_;
};

}  // namespace fotodesk
