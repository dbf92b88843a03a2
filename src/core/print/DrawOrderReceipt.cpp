#include "DrawOrderReceipt.h"

#include <algorithm>
#include <numeric>
#include <string_view>

#include "print/ColumnFit.h"
#include "print/RollPaper.h"
#include "print/WrapText.h"

namespace fotodesk {
namespace {

constexpr const char* kSeparatorText = "------------------------";

using namespace receiptcolumn;

// The figures and remark of a roll item stand this far in from the name, in blanks.
constexpr const char* kRollIndent = "  ";

// Font slots of the rows: the column header row and the order lines.
constexpr int kHeaderSlot = 5;
constexpr int kLineSlot = 7;

// A text on a line of a block: where it starts and what it says.
struct Placed {
    int x;
    std::string text;
};
using BlockLine = std::vector<Placed>;

// The state of one layout pass: the pen position, the last measured text height and the
// page count.
class ReceiptLayout {
public:
    ReceiptLayout(Canvas& canvas, const DrawRect& rect, const PrintSettings& settings,
                  const ReceiptLayoutOptions& options)
        : canvas_(canvas),
          rect_(rect),
          settings_(settings),
          options_(options),
          widths_(FittedColumnWidths(settings, rect.right - rect.left)),
          x_(rect.left),
          y_(rect.top) {}

    int pages() const { return pages_; }

    // Makes every shown column as wide as the widest unbreakable part of its cells (a number
    // or a character) plus a blank before the next column (WidenColumnsToNeeds).
    void fitColumnsToCells(const std::vector<std::pair<const ReceiptRow*, int>>& rows) {
        const int areaWidth = rect_.right - rect_.left;
        int lastVisible = -1;
        for (size_t column = 0; column < widths_.size(); ++column) {
            if (widths_[column] > 0) {
                lastVisible = int(column);
            }
        }
        if (lastVisible < 0) {
            return;
        }
        std::array<int, printini::kColumnCount> need{};
        for (const auto& [row, slot] : rows) {
            const int gap = textWidth(" ", slot);
            for (size_t column = 0; column < widths_.size(); ++column) {
                if (widths_[column] <= 0) {
                    continue;
                }
                const int widest = WidestUnbreakable(
                    (*row)[column],
                    [this, slot](std::string_view part) { return textWidth(part, slot); });
                need[column] =
                    std::max(need[column], widest + (int(column) == lastVisible ? 0 : gap));
            }
        }
        widths_ = WidenColumnsToNeeds(widths_, need, areaWidth);
    }

    const std::array<int, printini::kColumnCount>& columnWidths() const { return widths_; }

    // A text starting at the left edge plus the indent; what does not fit before the right
    // edge continues on the following lines.
    void line(const std::string& text, int slot, int indent = 0) {
        int left = rect_.left + indent;
        if (indent > 0 && left >= rect_.right) {
            left = rect_.left;  // an indent past the edge would leave no room at all
        }
        const std::vector<std::string> pieces = wrap(text, slot, rect_.right - left);
        for (const std::string& piece : pieces) {
            x_ = left;
            TextExtent extent = measureAndFit(piece, slot);
            canvas_.drawText(x_, y_, piece, font(slot));
            endLine(extent.height);
        }
    }

    // The order number and the customer on one line, the customer a gap after the number.
    // A customer that does not fit beside the number starts the next line. The line advances
    // by the last measured height even when both are hidden.
    void numberAndCustomer(const std::string* number, const std::string* customer) {
        x_ = rect_.left;
        if (number) {
            const std::vector<std::string> pieces = wrap(*number, 2, rect_.right - rect_.left);
            for (size_t i = 0; i < pieces.size(); ++i) {
                if (i > 0) {
                    endLine(lastHeight_);
                }
                TextExtent extent = measureAndFit(pieces[i], 2);
                canvas_.drawText(x_, y_, pieces[i], font(2));
                // On a fine device 20 pixels are a hairline: at least a blank sets them apart.
                x_ += extent.width + std::max(options_.oneLineGap, textWidth(" ", 2));
            }
        }
        if (customer) {
            if (number && x_ + textWidth(*customer, 3) > rect_.right) {
                endLine(lastHeight_);
            }
            const std::vector<std::string> pieces = wrap(*customer, 3, rect_.right - x_);
            for (size_t i = 0; i < pieces.size(); ++i) {
                if (i > 0) {
                    endLine(lastHeight_);
                }
                measureAndFit(pieces[i], 3);
                canvas_.drawText(x_, y_, pieces[i], font(3));
            }
        }
        endLine(lastHeight_);
    }

    // A separator across the table, through the middle of a row of its font's height.
    void separator(int slot) {
        x_ = rect_.left;
        TextExtent extent = measureAndFit(kSeparatorText, slot);
        if (options_.separatorsAsText) {
            canvas_.drawText(x_, y_, kSeparatorText, font(slot));
        } else {
            int middle = y_ + extent.height / 2;
            canvas_.drawDottedLine(x_, middle, x_ + lineWidth(), middle);
        }
        endLine(extent.height);
    }

    // One row of the table. A cell wider than its column continues on the following lines
    // inside the column, leaving a blank's width before the next column. The row is page
    // tested as a whole, so it never splits across pages; a row whose columns are all hidden
    // takes no room.
    void row(const ReceiptRow& texts, int slot) {
        struct Cell {
            int x;
            std::vector<std::string> lines;
        };
        std::vector<Cell> cells;
        const int gap = textWidth(" ", slot);
        int x = rect_.left;
        int lastVisible = -1;
        for (size_t column = 0; column < widths_.size(); ++column) {
            if (widths_[column] > 0) {
                lastVisible = int(column);
            }
        }
        size_t lines = 0;
        for (size_t column = 0; column < widths_.size(); ++column) {
            const int width = widths_[column];
            if (width <= 0) {
                continue;
            }
            const int room = int(column) == lastVisible ? width : std::max(width - gap, 1);
            cells.push_back({x, wrap(texts[column], slot, room)});
            lines = std::max(lines, cells.back().lines.size());
            x += width;
        }
        x_ = rect_.left;
        if (cells.empty()) {
            return;
        }
        const int height = canvas_.measure(cells.front().lines.front(), font(slot)).height;
        lastHeight_ = height;
        const int pitch = settings_.LinebyLine + height;
        const int rowHeight = int(lines - 1) * pitch + height;
        // A row taller than a whole page is printed from the top of the page it starts on.
        if (options_.pageBreaks && y_ + rowHeight > rect_.bottom - rect_.top &&
            (lines == 1 || y_ > rect_.top)) {
            startPage();
        }
        for (const Cell& cell : cells) {
            for (size_t i = 0; i < cell.lines.size(); ++i) {
                canvas_.drawText(cell.x, y_ + int(i) * pitch, cell.lines[i], font(slot));
            }
        }
        y_ += int(lines) * pitch;
    }

    // The header of a roll receipt's items: "品名" on the name's line, below it the figures'
    // names at the indent and "小计" at the right edge, as far as their columns are shown.
    void rollHeader() {
        const auto& w = settings_.columnWidths();
        RollItem header;
        if (w[kType] > 0 || w[kProduct] > 0) {
            header.name = "品名";
        }
        std::vector<std::string> figures;
        if (w[kQuantity] > 0) {
            figures.emplace_back("数量");
        }
        if (w[kPrice] > 0) {
            figures.emplace_back("单价");
        }
        for (const std::string& figure : figures) {
            header.figures += (header.figures.empty() ? "" : " × ") + figure;
        }
        if (w[kSubtotal] > 0) {
            header.amount = printini::kColumns[kSubtotal].header;
        }
        rollItem(header, kHeaderSlot);
    }

    // One item of a roll receipt: its lines go on one page together.
    void rollItem(const RollItem& item, int slot) {
        const int room = rect_.right - rect_.left;
        int indent = textWidth(kRollIndent, slot);
        if (indent >= room) {
            indent = 0;
        }
        std::vector<BlockLine> lines;
        if (!item.name.empty()) {
            for (std::string& piece : wrap(item.name, slot, room)) {
                lines.push_back({{rect_.left, std::move(piece)}});
            }
        }
        const int amountWidth = item.amount.empty() ? 0 : textWidth(item.amount, slot);
        const int amountX = std::max(rect_.left, rect_.right - amountWidth);
        if (!item.figures.empty()) {
            const int gap = textWidth(" ", slot);
            // On one line with the amount when both fit, else the figures wrap and the amount
            // stands on their last line or, without room there, on a line of its own.
            const int beside = room - indent - (amountWidth > 0 ? amountWidth + gap : 0);
            std::vector<std::string> pieces;
            if (textWidth(item.figures, slot) <= beside) {
                pieces.push_back(item.figures);
            } else {
                pieces = wrap(item.figures, slot, room - indent);
            }
            for (std::string& piece : pieces) {
                lines.push_back({{rect_.left + indent, std::move(piece)}});
            }
            if (amountWidth > 0) {
                const Placed& last = lines.back().back();
                if (last.x + textWidth(last.text, slot) + gap <= amountX) {
                    lines.back().push_back({amountX, item.amount});
                } else {
                    lines.push_back({{amountX, item.amount}});
                }
            }
        } else if (amountWidth > 0) {
            lines.push_back({{amountX, item.amount}});
        }
        if (!item.remark.empty()) {
            for (std::string& piece : wrap(item.remark, slot, room - indent)) {
                lines.push_back({{rect_.left + indent, std::move(piece)}});
            }
        }
        block(lines, slot);
    }

    void setRoll(bool roll) { roll_ = roll; }

private:
    // Lines of one font that stay on one page together; no lines take no room.
    void block(const std::vector<BlockLine>& lines, int slot) {
        x_ = rect_.left;
        if (lines.empty()) {
            return;
        }
        const int height = canvas_.measure(lines.front().front().text, font(slot)).height;
        lastHeight_ = height;
        const int pitch = settings_.LinebyLine + height;
        const int blockHeight = int(lines.size() - 1) * pitch + height;
        // A block taller than a whole page is printed from the top of the page it starts on.
        if (options_.pageBreaks && y_ + blockHeight > rect_.bottom - rect_.top &&
            (lines.size() == 1 || y_ > rect_.top)) {
            startPage();
        }
        for (const BlockLine& line : lines) {
            for (const Placed& placed : line) {
                canvas_.drawText(placed.x, y_, placed.text, font(slot));
            }
            y_ += pitch;
        }
    }

    // How long a separator is: across the table, or across the roll.
    int lineWidth() const { return roll_ ? std::max(0, rect_.right - rect_.left) : tableWidth(); }

    const FontSpec& font(int slot) {
        if (slot != fontSlot_) {
            font_ = ParseFontSpec(settings_.fontText(slot), settings_.verticalDpi, FontHeight::Cell,
                                  printini::kFontKeys[slot - 1].defaultValue);
            fontSlot_ = slot;
        }
        return font_;
    }

    int textWidth(std::string_view text, int slot) {
        return canvas_.measure(std::string(text), font(slot)).width;
    }

    std::vector<std::string> wrap(const std::string& text, int slot, int room) {
        // Margins wider than the paper leave no room at all: the text stays one line rather
        // than a line for every character.
        if (room <= 0) {
            return {text};
        }
        return WrapText(text, room,
                        [this, slot](std::string_view part) { return textWidth(part, slot); });
    }

    void startPage() {
        canvas_.newPage();
        ++pages_;
        y_ = rect_.top;
    }

    // Measures the text at the pen and moves to a new page first when it would end below the
    // page's height.
    TextExtent measureAndFit(const std::string& text, int slot) {
        TextExtent extent = canvas_.measure(text, font(slot));
        lastHeight_ = extent.height;
        if (options_.pageBreaks && y_ + extent.height > rect_.bottom - rect_.top) {
            startPage();
        }
        return extent;
    }

    void endLine(int height) {
        x_ = rect_.left;
        y_ += settings_.LinebyLine + height;
    }

    // Hidden columns (width 0 or less) take no room, so they add nothing to the length.
    int tableWidth() const {
        return std::accumulate(widths_.begin(), widths_.end(), 0,
                               [](int sum, int width) { return width > 0 ? sum + width : sum; });
    }

    Canvas& canvas_;
    const DrawRect rect_;
    const PrintSettings& settings_;
    const ReceiptLayoutOptions& options_;
    std::array<int, printini::kColumnCount> widths_;
    bool roll_ = false;
    int x_;
    int y_;
    int lastHeight_ = 0;  // no text measured yet counts as a height of 0
    int pages_ = 1;
    int fontSlot_ = 0;
    FontSpec font_;
};

ReceiptRow HeaderRow() {
    ReceiptRow row;
    for (size_t i = 0; i < row.size(); ++i) {
        row[i] = std::string(printini::kColumns[i].header);
    }
    return row;
}

// The rows of the order lines: those of the receipt, or the preview's sample.
std::vector<ReceiptRow> LineRows(const ReceiptData& data, const ReceiptLayoutOptions& options) {
    if (options.rows) {
        return *options.rows;
    }
    std::vector<ReceiptRow> rows;
    rows.reserve(data.lines.size());
    for (const ReceiptLine& line : data.lines) {
        rows.push_back(ReceiptRowOf(line));
    }
    return rows;
}

// The table's rows as they print, each with its font slot.
std::vector<std::pair<const ReceiptRow*, int>> PrintedRows(const PrintSettings& s,
                                                           const ReceiptRow& header,
                                                           const std::vector<ReceiptRow>& lines) {
    std::vector<std::pair<const ReceiptRow*, int>> rows;
    if (s.blType) {
        rows.emplace_back(&header, kHeaderSlot);
    }
    if (s.blProduct) {
        for (const ReceiptRow& row : lines) {
            rows.emplace_back(&row, kLineSlot);
        }
    }
    return rows;
}

}  // namespace

bool UsesRollLayout(const PrintSettings& settings, const ReceiptLayoutOptions& options) {
    switch (options.style) {
        case ReceiptStyle::Table:
            return false;
        case ReceiptStyle::Roll:
            return true;
        case ReceiptStyle::Auto:
            break;
    }
    return IsRollPaper(settings);
}

std::array<int, printini::kColumnCount> FittedColumnWidths(const PrintSettings& settings,
                                                           int areaWidth) {
    std::array<int, printini::kColumnCount> widths = settings.columnWidths();
    long long total = 0;
    for (int width : widths) {
        total += std::max(width, 0);
    }
    if (total <= areaWidth || areaWidth <= 0) {
        return widths;
    }
    for (int& width : widths) {
        if (width > 0) {
            width = std::max(1, int(static_cast<long long>(width) * areaWidth / total));
        }
    }
    return widths;
}

ReceiptRow ReceiptRowOf(const ReceiptLine& line) {
    std::string type;
    std::string product;
    if (!line.processingType.empty()) {
        type = line.processingType;
        if (!line.length.empty() && !line.width.empty()) {
            product = line.length + "×" + line.width;
        }
    } else {
        product = line.category + "-" + line.service;
    }
    return {type,           product,        line.quantity,      line.area,
            line.unitPrice, line.outputFee, line.productionFee, line.subtotal,
            line.remark};
}

std::array<int, printini::kColumnCount> TableColumnWidths(Canvas& canvas, const DrawRect& rect,
                                                          const PrintSettings& settings,
                                                          const ReceiptData& data,
                                                          const ReceiptLayoutOptions& options) {
    ReceiptLayout layout(canvas, rect, settings, options);
    const ReceiptRow header = HeaderRow();
    const std::vector<ReceiptRow> lines = LineRows(data, options);
    layout.fitColumnsToCells(PrintedRows(settings, header, lines));
    return layout.columnWidths();
}

int DrawOrderReceipt(Canvas& canvas, const DrawRect& rect, const PrintSettings& settings,
                     const ReceiptData& data, const ReceiptLayoutOptions& options) {
    const PrintSettings& s = settings;
    ReceiptLayout layout(canvas, rect, settings, options);
    const bool roll = UsesRollLayout(settings, options);
    layout.setRoll(roll);
    const ReceiptRow header = HeaderRow();
    const std::vector<ReceiptRow> lines = LineRows(data, options);
    if (!roll) {
        layout.fitColumnsToCells(PrintedRows(settings, header, lines));
    }

    if (s.blTile) {
        layout.line(s.CustomInfo, 1, s.TitlePos);
    }
    const std::string number = "单号:" + data.orderNumber;
    const std::string customer = "客户名称:" + data.customer;
    if (s.blSumPayBack) {
        layout.numberAndCustomer(s.blOrder ? &number : nullptr, s.blCustom ? &customer : nullptr);
    } else {
        if (s.blOrder) {
            layout.line(number, 2);
        }
        if (s.blCustom) {
            layout.line(customer, 3);
        }
    }
    if (s.blLine1) {
        layout.separator(4);
    }
    if (s.blType) {
        if (roll) {
            layout.rollHeader();
        } else {
            layout.row(header, kHeaderSlot);
        }
    }
    if (s.blLine2) {
        layout.separator(6);
    }
    if (s.blProduct) {
        const auto widths = s.columnWidths();
        for (const ReceiptRow& row : lines) {
            if (roll) {
                layout.rollItem(RollItemOf(row, widths), kLineSlot);
            } else {
                layout.row(row, kLineSlot);
            }
        }
    }
    if (s.blLine3) {
        layout.separator(8);
    }
    if (s.blSumNum) {
        layout.line(data.countAndAreaLine, 9);
    }
    if (s.blSumOff) {
        layout.line(data.amountsLine, 10);
    }
    if (s.blLine4) {
        layout.separator(11);
    }
    if (s.blSumNPayMoney) {
        layout.line(data.cashLine, 12);
    }
    if (s.blYCK && data.balanceLine) {
        layout.line(*data.balanceLine, 17);
    }
    if (s.blLine5) {
        layout.separator(13);
    }
    if (s.blTime) {
        layout.line(data.timeLine, 14);
    }
    if (s.blBakuplast) {
        layout.line(data.remarkLine, 15);
    }
    if (s.blHello) {
        layout.line(s.Endmsg, 16);
    }
    return layout.pages();
}

}  // namespace fotodesk
