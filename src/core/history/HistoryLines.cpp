/*
 * Loads an order's stored lines from djmx in the line grid's form and sums their quantity and area
 * for the grid's totals.
 */
#include "HistoryLines.h"

#include "common/NumberText.h"

namespace fotodesk {

std::vector<OrderLine> LoadOrderLines(Database& db, const std::string& orderNumber) {
    // Columns in the order of the line grid, 加工类型 to 备注.
    std::string columns;
    // The select list starts at kProcessingType and skips the unstored 序号, so result column c
    // fills grid column c + 1.
    for (size_t c = OrderLine::kProcessingType; c < OrderLine::kColumnCount; ++c) {
        columns += columns.empty() ? "" : ", ";
        columns += kOrderLineColumns[c];
    }
    Rows rows =
        db.query("SELECT " + columns + " FROM djmx WHERE dh = ? ORDER BY rowid", {orderNumber});
    std::vector<OrderLine> lines;
    lines.reserve(rows.size());
    // Row r gets running number r + 1, so the first line reads "1"; NULL cells keep the line's
    // default text.
    for (size_t r = 0; r < rows.size(); ++r) {
        OrderLine& line = lines.emplace_back();
        line.cells[OrderLine::kNumber] = FormatInt(static_cast<long long>(r) + 1);
        for (size_t c = 0; c + 1 < OrderLine::kColumnCount; ++c) {
            if (const Cell& cell = rows[r].at(c)) {
                line.cells[c + 1] = *cell;
            }
        }
    }
    return lines;
}

LineTotals SumLineTotals(const std::vector<OrderLine>& lines) {
    long long quantity = 0;
    double area = 0;
    for (const OrderLine& line : lines) {
        quantity += ReadInt(line[OrderLine::kQuantity]);
        area += ReadDouble(line[OrderLine::kArea]);
    }
    return {FormatInt(quantity), FormatArea(area)};
}

}  // namespace fotodesk
