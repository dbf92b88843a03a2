#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "CashierTexts.h"
#include "OrderLine.h"
#include "common/Money.h"

namespace fotodesk {

struct ServiceRow;

// The line being edited: its 单价, 数量 and 备注 as typed.
struct LineEditTexts {
    std::string unitPrice;
    std::string quantity;
    std::string remark;
};

// How 现收 follows the payment method: typed for cash, exactly 应收 for a payment from the
// deposit, "0" on credit.
enum class ReceivedRule { Typed, Receivable, Nothing };

// The outcome of an edit of a line: applied, or refused with the message for the operator.
struct EditResult {
    bool applied = false;
    std::string refusal;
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
    // Totals of all lines into 总数量, 总金额 and 总面积, then 应收, 现收 and 找零 again.
    void RecomputeTotals();
    // Empties the list and resets the cashier panel, the discount included.
    void ClearOrder();

    // Writes the in-place editor's text into a cell and recomputes its line. Refused (and
    // nothing changes) for a column the editor does not open on, a row that is gone, or a
    // number that does not pass the rule of typed amounts.
    EditResult CommitCellEdit(size_t row, int column, const std::string& text);

    // "修改": writes 单价, 数量 and 备注 into the current line and recomputes it; all or none.
    EditResult ModifyCurrentLine(const LineEditTexts& texts);

    // "删除": removes the current line; the numbers of the other lines stay. No line is
    // current afterwards.
    void DeleteCurrentLine();

    // Cashier panel input; each recomputes 应收 and 找零.
    void setDiscountChecked(bool checked);  // unchecking empties the discount
    void setDiscount(std::string text);
    void setReceived(std::string text);
    void setReceivedRule(ReceivedRule rule);

    // The amount to receive: 总金额 less the discount while 输入优惠 is ticked.
    Money receivable() const;
    // The discount as it counts: nothing unless 输入优惠 is ticked.
    Money discount() const;

private:
    std::vector<OrderLine> lines_;
    std::optional<size_t> current_;
    CashierTexts cashier_;
    ReceivedRule receivedRule_ = ReceivedRule::Typed;
    Money totalAmount_;

    // 应收, 现收 (when it follows the payment method) and 找零 from the totals and the input.
    void recomputeCashier();
};

}  // namespace fotodesk
