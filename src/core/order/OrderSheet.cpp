#include "OrderSheet.h"

#include "Catalogue.h"
#include "common/NumberText.h"

namespace fotodesk {

void OrderSheet::setCurrentLine(std::optional<size_t> row) {
    current_ = (row && *row < lines_.size()) ? row : std::nullopt;
}

LineEditTexts OrderSheet::currentLineEditTexts() const {
    if (!current_) {
        return {};
    }
    const OrderLine& l = lines_[*current_];
    return {l[OrderLine::kUnitPrice], l[OrderLine::kQuantity], l[OrderLine::kRemark]};
}

bool OrderSheet::IsEditableColumn(int column) {
    switch (column) {
        case OrderLine::kUnitPrice:
        case OrderLine::kQuantity:
        case OrderLine::kArea:
        case OrderLine::kOutputFee:
        case OrderLine::kProductionFee:
        case OrderLine::kRemark:
            return true;
        default:
            return false;
    }
}

size_t OrderSheet::AddCatalogueLine(const ServiceRow& service) {
    for (size_t row = 0; row < lines_.size(); ++row) {
        OrderLine& l = lines_[row];
        if (l[OrderLine::kCategory] == service.category &&
            l[OrderLine::kService] == service.service) {
            // One more of the same service: the subtotal is quantity × price; fees of the
            // line are added again by the next recompute of the line.
            int quantity = ReadInt(l[OrderLine::kQuantity]) + 1;
            l[OrderLine::kQuantity] = FormatInt(quantity);
            l[OrderLine::kSubtotal] = FormatMoney(quantity * ReadDouble(l[OrderLine::kUnitPrice]));
            RecomputeTotals();
            return row;
        }
    }
    OrderLine l;
    l[OrderLine::kCategory] = service.category;
    l[OrderLine::kService] = service.service;
    l[OrderLine::kUnit] = service.unit;
    l[OrderLine::kUnitPrice] = service.specialPrice;
    l[OrderLine::kQuantity] = "1";
    // The price text as listed, not reformatted, until the line is recomputed.
    l[OrderLine::kSubtotal] = service.specialPrice;
    size_t row = AppendLine(std::move(l));
    RecomputeTotals();
    return row;
}

size_t OrderSheet::AppendLine(OrderLine line) {
    // The number counts the header row and is never reused for renumbering.
    line[OrderLine::kNumber] = FormatInt(static_cast<long long>(lines_.size()) + 1);
    lines_.push_back(std::move(line));
    return lines_.size() - 1;
}

void OrderSheet::RecomputeLine(size_t row) {
    if (row >= lines_.size()) {
        return;
    }
    OrderLine& l = lines_[row];
    double price = ReadDouble(l[OrderLine::kUnitPrice]);
    double quantity = ReadDouble(l[OrderLine::kQuantity]);
    double productionFee = ReadDouble(l[OrderLine::kProductionFee]);
    double subtotal = 0;
    if (l.isCatalogueLine()) {
        subtotal = price * quantity + ReadDouble(l[OrderLine::kOutputFee]) + productionFee;
    } else {
        // A measured line derives its area from its size, so a typed area does not last;
        // another area line keeps the area it was given.
        double area = l.isMeasuredAreaLine() ? quantity * ReadDouble(l[OrderLine::kWidth]) *
                                                   ReadDouble(l[OrderLine::kLength]) * 0.0001
                                             : ReadDouble(l[OrderLine::kArea]);
        l[OrderLine::kArea] = FormatArea(area);
        double outputFee = area * price;
        l[OrderLine::kOutputFee] = FormatMoney(outputFee);
        subtotal = outputFee + productionFee;
    }
    l[OrderLine::kSubtotal] = FormatMoney(subtotal);
    RecomputeTotals();
}

void OrderSheet::RecomputeTotals() {
    long long quantity = 0;
    double area = 0;
    double amount = 0;
    for (const OrderLine& l : lines_) {
        quantity += ReadInt(l[OrderLine::kQuantity]);
        area += ReadDouble(l[OrderLine::kArea]);
        amount += ReadDouble(l[OrderLine::kSubtotal]);
    }
    cashier_.totalQuantity = FormatInt(quantity);
    cashier_.totalArea = FormatArea(area);
    cashier_.totalAmount = FormatMoney(amount);
    cashier_.receivable = cashier_.totalAmount;
}

void OrderSheet::ApplyDiscount() {
    if (cashier_.discountChecked) {
        cashier_.receivable =
            FormatMoney(ReadDouble(cashier_.totalAmount) - ReadDouble(cashier_.discount));
    } else {
        cashier_.receivable = cashier_.totalAmount;
    }
}

void OrderSheet::ComputeChange() {
    if (cashier_.received.empty()) {
        return;
    }
    cashier_.change = FormatMoney(ReadDouble(cashier_.received) - ReadDouble(cashier_.receivable));
}

void OrderSheet::ClearOrder() {
    lines_.clear();
    current_.reset();
    cashier_.totalQuantity = "0";
    cashier_.totalArea = "0";
    cashier_.totalAmount = "0";
    cashier_.receivable = "0";
    cashier_.change = "0";
    cashier_.received.clear();
}

bool OrderSheet::CommitCellEdit(size_t row, int column, const std::string& text) {
    if (row >= lines_.size() || !IsEditableColumn(column)) {
        return false;
    }
    lines_[row].cells[static_cast<size_t>(column)] = text;
    RecomputeLine(row);
    return true;
}

void OrderSheet::ModifyCurrentLine(const LineEditTexts& texts) {
    if (!current_) {
        return;
    }
    OrderLine& l = lines_[*current_];
    l[OrderLine::kQuantity] = texts.quantity;
    l[OrderLine::kUnitPrice] = texts.unitPrice;
    l[OrderLine::kRemark] = texts.remark;
    RecomputeLine(*current_);
}

void OrderSheet::DeleteCurrentLine() {
    if (!current_) {
        return;
    }
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(*current_));
    current_.reset();
    RecomputeTotals();
}

void OrderSheet::setDiscountChecked(bool checked) {
    cashier_.discountChecked = checked;
    if (!checked) {
        cashier_.discount.clear();
    }
}

void OrderSheet::setDiscount(std::string text) {
    cashier_.discount = std::move(text);
}

void OrderSheet::setReceived(std::string text) {
    cashier_.received = std::move(text);
}

}  // namespace fotodesk
