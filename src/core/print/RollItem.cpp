#include "RollItem.h"

#include "common/NumberText.h"

namespace fotodesk {
namespace {

using namespace receiptcolumn;

// A fee that adds to the amount: printed only when it is something.
bool IsSomething(const std::string& amount) {
    return !amount.empty() && ReadDouble(amount) != 0;
}

}  // namespace

RollItem RollItemOf(const ReceiptRow& row, const std::array<int, printini::kColumnCount>& widths) {
    auto shown = [&](Column column) -> const std::string& {
        static const std::string kNothing;
        return widths[column] > 0 ? row[column] : kNothing;
    };
    auto join = [](std::string a, const std::string& separator, const std::string& b) {
        if (a.empty()) {
            return b;
        }
        return b.empty() ? a : a + separator + b;
    };
    RollItem item;
    item.name = join(shown(kType), " ", shown(kProduct));
    const std::string& quantity = shown(kQuantity);
    if (!row[kArea].empty()) {
        // An area line: its pieces go with the name ("60×20 ×2"), and its price is per square
        // metre, so area × price is its output fee.
        if (!quantity.empty()) {
            item.name = join(item.name, " ", "×" + quantity);
        }
        if (!shown(kArea).empty()) {
            item.figures = join(row[kArea] + "㎡", " × ", shown(kPrice));
        }
    } else {
        item.figures = join(quantity, " × ", shown(kPrice));
        if (IsSomething(shown(kOutputFee))) {
            item.figures = join(item.figures, " ", "+输出费" + row[kOutputFee]);
        }
    }
    if (IsSomething(shown(kProductionFee))) {
        item.figures = join(item.figures, " ", "+制作费" + row[kProductionFee]);
    }
    item.amount = shown(kSubtotal);
    if (!shown(kRemark).empty()) {
        item.remark = "备注:" + row[kRemark];
    }
    return item;
}

}  // namespace fotodesk
