/*
 * Builds the scan dialog's result rows from measured files and turns them into order lines. add
 * either merges a file into the first matching row by raising its quantity or appends a new row,
 * keeping sizes and depth as the same texts the grid shows. finish, run after a scan, sorts,
 * numbers and prices every row and fills the totals from those texts, and clear empties both rows
 * and totals. ScanRowsToOrderLines and ScanSummaryLine read the numbered and priced rows and
 * totals that finish leaves, so they belong after it.
 */
#include "ScanResults.h"

#include <algorithm>

#include "FolderScanner.h"
#include "common/Money.h"
#include "common/NumberText.h"

namespace fotodesk {

ScanResults::Change ScanResults::add(const ScannedFile& file, ScanMergeMode mode,
                                     const std::function<void(size_t row)>& beforeAppend) {
    // Sizes compare as the grid shows them, rounded to two decimals.
    std::string length = FormatMoney(file.lengthCm);
    std::string width = FormatMoney(file.widthCm);
    std::string level = FormatInt(file.depth);
    // With kNone every file gets its own row, even when an equal row already exists.
    if (mode != ScanMergeMode::kNone) {
        for (size_t i = 0; i < rows_.size(); ++i) {
            ScanRow& row = rows_[i];
            // The match is on formatted texts, so 10.004 cm and 10.001 cm both become "10.00" and
            // merge.
            bool same = row[ScanRow::kWidth] == width && row[ScanRow::kLength] == length &&
                        row[ScanRow::kProcessingType] == file.processingType;
            // kSameFolder also needs the same depth and folder; kAll ignores where the file sits.
            if (mode == ScanMergeMode::kSameFolder) {
                same = same && row[ScanRow::kLevel] == level &&
                       row[ScanRow::kRemark] == file.relativeFolder;
            }
            if (same) {
                // The stored quantity and the new one are added as long long, not int.
                long long quantity =
                    static_cast<long long>(ReadInt(row[ScanRow::kQuantity])) + file.quantity;
                row[ScanRow::kQuantity] = FormatInt(quantity);
                // Only the first matching row grows, and appended is false so the caller refreshes
                // that row instead of inserting one.
                return {i, false};
            }
        }
    }
    ScanRow row;
    row[ScanRow::kProcessingType] = file.processingType;
    row[ScanRow::kLength] = length;
    row[ScanRow::kWidth] = width;
    row[ScanRow::kUnitPrice] = FormatMoney(file.pricePerM2);
    row[ScanRow::kQuantity] = FormatInt(file.quantity);
    // Without merging, the remark names the file: "a/b" and "x.jpg" give "a/b/x.jpg". A merged row
    // stands for several files and keeps only the folder. Number, area and subtotal stay empty
    // until finish.
    row[ScanRow::kRemark] = mode == ScanMergeMode::kNone ? file.relativeFolder + "/" + file.fileName
                                                         : file.relativeFolder;
    row[ScanRow::kLevel] = level;
    // The callback gets the index the row is about to take, rows_.size(), before push_back, so a
    // list model can announce the insertion first.
    if (beforeAppend) {
        beforeAppend(rows_.size());
    }
    rows_.push_back(std::move(row));
    return {rows_.size() - 1, true};
}

// The stable sort keeps the order of addition among rows of the same level.
void ScanResults::finish() {
    // Levels are compared as numbers, so that level 10 sorts after level 9.
    std::stable_sort(rows_.begin(), rows_.end(), [](const ScanRow& a, const ScanRow& b) {
        return ReadInt(a[ScanRow::kLevel]) < ReadInt(b[ScanRow::kLevel]);
    });
    // The totals add up the rounded texts of the rows, as the order adds up its lines: the
    // window, the order and the receipt show the same amount to the cent.
    double quantity = 0;
    double area = 0;
    Money amount;
    for (size_t i = 0; i < rows_.size(); ++i) {
        ScanRow& row = rows_[i];
        // Numbers start at 1 and follow the sorted order.
        row[ScanRow::kNumber] = FormatInt(static_cast<long long>(i) + 1);
        double l = ReadDouble(row[ScanRow::kLength]);
        double w = ReadDouble(row[ScanRow::kWidth]);
        double q = ReadDouble(row[ScanRow::kQuantity]);
        double p = ReadDouble(row[ScanRow::kUnitPrice]);
        // The running quantity is cut back to a whole number after each row, which keeps it
        // integral for FormatInt.
        quantity = double(static_cast<long long>(quantity + q));
        // Centimetres to square metres: 2 prints of 100 x 50 cm give 2 * 50 * 100 * 0.0001 = 1.0.
        double rowArea = q * w * l * 0.0001;
        row[ScanRow::kArea] = FormatArea(rowArea);
        area += ReadDouble(row[ScanRow::kArea]);
        // The amount uses the unrounded area, but the total adds the rounded subtotal text: 1.0 m²
        // at 12.50 gives "12.50".
        double rowAmount = rowArea * p;
        row[ScanRow::kSubtotal] = FormatMoney(rowAmount);
        amount += Money::Read(row[ScanRow::kSubtotal]);
    }
    totals_.quantity = FormatInt(static_cast<long long>(quantity));
    totals_.area = FormatArea(area);
    totals_.amount = amount.text();
}

void ScanResults::clear() {
    rows_.clear();
    // Totals go back to their "0" defaults.
    totals_ = ScanTotals{};
}

std::vector<OrderLine> ScanRowsToOrderLines(const std::vector<ScanRow>& rows) {
    std::vector<OrderLine> lines;
    lines.reserve(rows.size());
    for (const ScanRow& row : rows) {
        OrderLine line;
        line[OrderLine::kProcessingType] = row[ScanRow::kProcessingType];
        line[OrderLine::kLength] = row[ScanRow::kLength];
        line[OrderLine::kWidth] = row[ScanRow::kWidth];
        line[OrderLine::kUnitPrice] = row[ScanRow::kUnitPrice];
        line[OrderLine::kQuantity] = row[ScanRow::kQuantity];
        line[OrderLine::kArea] = row[ScanRow::kArea];
        // Both the output fee and the subtotal take the row's subtotal.
        line[OrderLine::kOutputFee] = row[ScanRow::kSubtotal];
        line[OrderLine::kSubtotal] = row[ScanRow::kSubtotal];
        line[OrderLine::kRemark] = row[ScanRow::kRemark];
        lines.push_back(std::move(line));
    }
    return lines;
}

OrderLine ScanSummaryLine(const std::string& processingType, const std::string& priceText,
                          const ScanTotals& totals, const std::vector<ScanRow>& rows) {
    OrderLine line;
    line[OrderLine::kProcessingType] = processingType;
    line[OrderLine::kUnitPrice] = priceText;
    line[OrderLine::kQuantity] = totals.quantity;
    line[OrderLine::kArea] = totals.area;
    line[OrderLine::kOutputFee] = totals.amount;
    line[OrderLine::kSubtotal] = totals.amount;
    // The remark comes from the first row in sorted order, and is empty when there are no rows.
    line[OrderLine::kRemark] = rows.empty() ? std::string() : rows.front()[ScanRow::kRemark];
    return line;
}

}  // namespace fotodesk
