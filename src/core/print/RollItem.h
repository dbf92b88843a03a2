#pragma once

#include <array>
#include <string>

#include "print/PrintSettingsKeys.h"
#include "print/ReceiptData.h"

namespace fotodesk {

// One item of a roll receipt as it prints: the name line, the figures (quantity × price, an
// area line's area × price, and fees that add to the amount) and the amount at the right edge,
// and the remark. Only what the column widths of print.ini show is printed (a width of 0 or
// less hides a figure as it hides a column); an empty part takes no line.
struct RollItem {
    std::string name;
    std::string figures;
    std::string amount;
    std::string remark;

    bool operator==(const RollItem&) const = default;
};

// The roll item of a receipt row. An area line (one with an area) puts its pieces after the
// name ("喷绘 60×20 ×2") and shows area × price, its output fee; another line shows
// quantity × price and an output fee typed onto it; a production fee adds to either.
RollItem RollItemOf(const ReceiptRow& row, const std::array<int, printini::kColumnCount>& widths);

}  // namespace fotodesk
