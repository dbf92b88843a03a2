#include "DrawOrderReceipt.h"

#include <algorithm>
#include <numeric>
#include <string_view>

#include "print/WrapText.h"

namespace fotodesk {
namespace {

constexpr const char* kSeparatorText = "------------------------";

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
            canvas_.drawDottedLine(x_, middle, x_ + tableWidth(), middle);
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

private:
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
    const std::array<int, printini::kColumnCount> widths_;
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

}  // namespace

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

int DrawOrderReceipt(Canvas& canvas, const DrawRect& rect, const PrintSettings& settings,
                     const ReceiptData& data, const ReceiptLayoutOptions& options) {
    const PrintSettings& s = settings;
    ReceiptLayout layout(canvas, rect, settings, options);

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
        layout.row(HeaderRow(), 5);
    }
    if (s.blLine2) {
        layout.separator(6);
    }
    if (s.blProduct) {
        if (options.rows) {
            for (const ReceiptRow& row : *options.rows) {
                layout.row(row, 7);
            }
        } else {
            for (const ReceiptLine& line : data.lines) {
                layout.row(ReceiptRowOf(line), 7);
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
