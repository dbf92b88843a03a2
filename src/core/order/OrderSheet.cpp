#include "OrderSheet.h"

#include <cmath>

#include "Catalogue.h"
#include "common/AmountInput.h"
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
            l[OrderLine::kSubtotal] = (Money::Read(l[OrderLine::kUnitPrice]) * quantity).text();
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

namespace {

// Price × quantity: exact in cents for a whole quantity, rounded like "%.2lf" otherwise
// (a fractional quantity of an older stored line).
Money TimesQuantity(Money price, const std::string& quantityText) {
    const double quantity = ReadDouble(quantityText);
    if (quantity == static_cast<double>(static_cast<int64_t>(quantity)) &&
        std::fabs(quantity) < 1e9) {
        return price * static_cast<int64_t>(quantity);
    }
    return Money::Round(price.value() * quantity);
}

// The rule and the caption of each column the in-place editor opens on; none for 备注.
std::optional<std::pair<const char*, AmountKind>> NumberColumn(int column) {
    switch (column) {
        case OrderLine::kUnitPrice:
            return std::pair{"单价", AmountKind::Money};
        case OrderLine::kQuantity:
            return std::pair{"数量", AmountKind::Quantity};
        case OrderLine::kArea:
            return std::pair{"面积", AmountKind::Area};
        case OrderLine::kOutputFee:
            return std::pair{"输出费", AmountKind::Money};
        case OrderLine::kProductionFee:
            return std::pair{"制作费", AmountKind::Money};
        default:
            return std::nullopt;
    }
}

// The text to store in a cell: a number as the rule normalises it, an unchanged text as it
// stands (a line from an older order may hold a text the rule would refuse), or a refusal.
std::optional<std::string> CellInput(const OrderLine& line, int column, const std::string& text,
                                     std::string& refusal) {
    const auto rule = NumberColumn(column);
    if (!rule || text == line.cells[static_cast<size_t>(column)]) {
        return text;
    }
    if (auto normalised = CheckAmountInput(text, rule->second)) {
        return normalised;
    }
    refusal = AmountRefusedMessage(rule->first, rule->second);
    return std::nullopt;
}

}  // namespace

void OrderSheet::RecomputeLine(size_t row) {
    if (row >= lines_.size()) {
        return;
    }
    OrderLine& l = lines_[row];
    const Money price = Money::Read(l[OrderLine::kUnitPrice]);
    const Money productionFee = Money::Read(l[OrderLine::kProductionFee]);
    Money subtotal;
    if (l.isCatalogueLine()) {
        subtotal = TimesQuantity(price, l[OrderLine::kQuantity]) +
                   Money::Read(l[OrderLine::kOutputFee]) + productionFee;
    } else {
        // A measured line derives its area from its size, so a typed area does not last;
        // another area line keeps the area it was given. The area goes on unrounded.
        const double quantity = ReadDouble(l[OrderLine::kQuantity]);
        double area = l.isMeasuredAreaLine() ? quantity * ReadDouble(l[OrderLine::kWidth]) *
                                                   ReadDouble(l[OrderLine::kLength]) * 0.0001
                                             : ReadDouble(l[OrderLine::kArea]);
        l[OrderLine::kArea] = FormatArea(area);
        const Money outputFee = Money::Round(area * price.value());
        l[OrderLine::kOutputFee] = outputFee.text();
        subtotal = outputFee + productionFee;
    }
    l[OrderLine::kSubtotal] = subtotal.text();
    RecomputeTotals();
}

void OrderSheet::RecomputeTotals() {
    long long quantity = 0;
    double area = 0;
    Money amount;
    for (const OrderLine& l : lines_) {
        quantity += ReadInt(l[OrderLine::kQuantity]);
        area += ReadDouble(l[OrderLine::kArea]);
        amount += Money::Read(l[OrderLine::kSubtotal]);
    }
    cashier_.totalQuantity = FormatInt(quantity);
    cashier_.totalArea = FormatArea(area);
    cashier_.totalAmount = amount.text();
    totalAmount_ = amount;
    recomputeCashier();
}

namespace {

// A typed cashier amount as it counts on screen: read after the rule of typed amounts takes
// it ("１２．５" is 12.50), 0 while it is not an amount, which saving then refuses.
Money TypedMoney(const std::string& text) {
    auto checked = CheckAmountInput(text, AmountKind::Money);
    return checked ? Money::Read(*checked) : Money();
}

}  // namespace

Money OrderSheet::discount() const {
    return cashier_.discountChecked ? TypedMoney(cashier_.discount) : Money();
}

Money OrderSheet::receivable() const {
    return totalAmount_ - discount();
}

void OrderSheet::recomputeCashier() {
    // Without a discount 应收 shows the text of 总金额 ("0" before the first line).
    cashier_.receivable = discount().isZero() ? cashier_.totalAmount : receivable().text();
    switch (receivedRule_) {
        case ReceivedRule::Typed:
            break;
        case ReceivedRule::Receivable:
            cashier_.received = cashier_.receivable;
            break;
        case ReceivedRule::Nothing:
            cashier_.received = "0";
            break;
    }
    // An empty 现收 leaves 找零 as it is: nothing has been received yet.
    if (!cashier_.received.empty()) {
        cashier_.change = (TypedMoney(cashier_.received) - receivable()).text();
    }
}

void OrderSheet::ClearOrder() {
    lines_.clear();
    current_.reset();
    // A new order starts clean: no discount either, or the last one would apply to it.
    cashier_ = CashierTexts();
    cashier_.change = "0";
    totalAmount_ = Money();
    if (receivedRule_ != ReceivedRule::Typed) {
        cashier_.received = "0";
    }
}

EditResult OrderSheet::CommitCellEdit(size_t row, int column, const std::string& text) {
    if (row >= lines_.size() || !IsEditableColumn(column)) {
        return {};
    }
    EditResult result;
    auto input = CellInput(lines_[row], column, text, result.refusal);
    if (!input) {
        return result;
    }
    lines_[row].cells[static_cast<size_t>(column)] = std::move(*input);
    RecomputeLine(row);
    result.applied = true;
    return result;
}

EditResult OrderSheet::ModifyCurrentLine(const LineEditTexts& texts) {
    EditResult result;
    if (!current_) {
        return result;
    }
    OrderLine& l = lines_[*current_];
    auto price = CellInput(l, OrderLine::kUnitPrice, texts.unitPrice, result.refusal);
    if (!price) {
        return result;
    }
    auto quantity = CellInput(l, OrderLine::kQuantity, texts.quantity, result.refusal);
    if (!quantity) {
        return result;
    }
    l[OrderLine::kQuantity] = std::move(*quantity);
    l[OrderLine::kUnitPrice] = std::move(*price);
    l[OrderLine::kRemark] = texts.remark;
    RecomputeLine(*current_);
    result.applied = true;
    return result;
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
    recomputeCashier();
}

void OrderSheet::setDiscount(std::string text) {
    cashier_.discount = std::move(text);
    recomputeCashier();
}

void OrderSheet::setReceived(std::string text) {
    cashier_.received = std::move(text);
    recomputeCashier();
}

void OrderSheet::setReceivedRule(ReceivedRule rule) {
    receivedRule_ = rule;
    recomputeCashier();
}

}  // namespace fotodesk
