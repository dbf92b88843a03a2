/*
 * Turns the typed length, width, quantity and price of one measured piece into an order line.
 * Empty boxes give nothing, and each number is checked by CheckAmountInput, the first refused one
 * giving its message. The accepted texts then fill the line's cells.
 */
#include "IrregularAreaLine.h"

#include "common/AmountInput.h"
#include "common/Money.h"
#include "common/NumberText.h"

namespace fotodesk {

IrregularPiece IrregularAreaLine(const std::string& lengthText, const std::string& widthText,
                                 const std::string& quantityText, const std::string& priceText,
                                 const std::string& remark) {
    IrregularPiece piece;
    // Any empty box gives a piece with neither a line nor a refusal.
    if (lengthText.empty() || widthText.empty() || quantityText.empty()) {
        return piece;
    }
    // A negative or unreadable size would bill a negative or a zero amount.
    const struct {
        const std::string& text;
        const char* field;
        AmountKind kind;
    } typed[] = {{lengthText, "长度", AmountKind::Area},
                 {widthText, "宽度", AmountKind::Area},
                 {quantityText, "数量", AmountKind::Quantity}};
    std::string checked[3];
    for (size_t i = 0; i < 3; ++i) {
        // The checks run in the order length, width, quantity, and the first refusal stops them.
        auto text = CheckAmountInput(typed[i].text, typed[i].kind);
        if (!text) {
            piece.refusal = AmountRefusedMessage(typed[i].field, typed[i].kind);
            return piece;
        }
        checked[i] = *text;
    }
    // Quantity 2 × width 50 × length 100 × 0.0001 gives 1 m².
    const double area =
        ReadDouble(checked[2]) * ReadDouble(checked[1]) * ReadDouble(checked[0]) * 0.0001;
    // The amount uses the unrounded area times the price, and only the product is rounded; the
    // output fee and the subtotal both take it.
    const std::string amount = Money::Round(area * Money::Read(priceText).value()).text();
    OrderLine line;
    // The checked texts are stored rather than the raw typed ones, while the price is stored as
    // typed.
    line[OrderLine::kLength] = checked[0];
    line[OrderLine::kWidth] = checked[1];
    line[OrderLine::kQuantity] = checked[2];
    line[OrderLine::kArea] = FormatMoney(area);
    line[OrderLine::kUnitPrice] = priceText;
    line[OrderLine::kOutputFee] = amount;
    line[OrderLine::kSubtotal] = amount;
    line[OrderLine::kRemark] = remark;
    piece.line = std::move(line);
    return piece;
}

}  // namespace fotodesk
