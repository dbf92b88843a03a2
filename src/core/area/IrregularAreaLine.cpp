#include "IrregularAreaLine.h"

#include "common/NumberText.h"

namespace fotodesk {

std::optional<OrderLine> IrregularAreaLine(const std::string& lengthText,
                                           const std::string& widthText,
                                           const std::string& quantityText,
                                           const std::string& priceText,
                                           const std::string& remark) {
    if (lengthText.empty() || widthText.empty() || quantityText.empty()) {
        return std::nullopt;
    }
    double area =
        ReadDouble(quantityText) * ReadDouble(widthText) * ReadDouble(lengthText) * 0.0001;
    std::string amount = FormatMoney(area * ReadDouble(priceText));
    OrderLine line;
    line[OrderLine::kLength] = lengthText;
    line[OrderLine::kWidth] = widthText;
    line[OrderLine::kQuantity] = quantityText;
    line[OrderLine::kArea] = FormatMoney(area);
    line[OrderLine::kUnitPrice] = priceText;
    line[OrderLine::kOutputFee] = amount;
    line[OrderLine::kSubtotal] = amount;
    line[OrderLine::kRemark] = remark;
    return line;
}

}  // namespace fotodesk
