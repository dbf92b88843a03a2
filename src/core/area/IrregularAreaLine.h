#pragma once

#include <optional>
#include <string>

#include "order/OrderLine.h"

namespace fotodesk {

// What "确定" of a measured piece gives: its line, nothing (a box left empty), or the
// refusal of a typed number for the operator.
struct IrregularPiece {
    std::optional<OrderLine> line;
    std::string refusal;
};

// The order line of one measured piece: the texts as typed (numbers in half-width form),
// area = quantity × width × length × 0.0001 with two decimals, amount from the unrounded
// area. Nothing when the length, width or quantity is empty; a refusal when one of them is
// not a number the rule of typed amounts takes (a length or width in centimetres, a whole
// quantity of pieces). 序号 is left for the order list.
IrregularPiece IrregularAreaLine(const std::string& lengthText, const std::string& widthText,
                                 const std::string& quantityText, const std::string& priceText,
                                 const std::string& remark);

}  // namespace fotodesk
