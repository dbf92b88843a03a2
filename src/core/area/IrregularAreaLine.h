#pragma once

#include <optional>
#include <string>

#include "order/OrderLine.h"

namespace fotodesk {

// The order line of one measured piece: the texts as typed, area = quantity × width ×
// length × 0.0001 with two decimals, amount from the unrounded area. Nothing when the
// length, width or quantity is empty. 序号 is left for the order list.
std::optional<OrderLine> IrregularAreaLine(const std::string& lengthText,
                                           const std::string& widthText,
                                           const std::string& quantityText,
                                           const std::string& priceText, const std::string& remark);

}  // namespace fotodesk
