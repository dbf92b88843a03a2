#include "DrawOrderReceipt.h"

#include <numeric>

namespace fotodesk {
namespace {

constexpr const char* kSeparatorText = "------------------------";
// Gap between the order number and the customer when both stand on one line.
constexpr int kOneLineGap = 20;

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
          x_(rect.left),
          y_(rect.top) {}

    int pages() const { return pages_; }

    // A text on a line of its own, starting at the left edge plus the indent.
    void line(const std::string& text, int slot, int indent = 0) {
        x_ = rect_.left + indent;
        TextExtent extent = measureAndFit(text, slot);
        canvas_.drawText(x_, y_, text, font(slot));
        endLine(extent.height);
    }

    // The order number and the customer on one line, the customer 20 pixels after the
    // number. The line advances by the last measured height even when both are hidden.
    void numberAndCustomer(const std::string* number, const std::string* customer) {
        x_ = rect_.left;
        if (number) {
            TextExtent extent = measureAndFit(*number, 2);
            canvas_.drawText(x_, y_, *number, font(2));
            x_ += extent.width + kOneLineGap;
        }
        if (customer) {
            measureAndFit(*customer, 3);
            canvas_.drawText(x_, y_, *customer, font(3));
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

    // One row of the table. Only the first column drawn tests the page and moves y, so a row
    // never splits across pages; a row whose columns are all hidden takes no room.
    void row(const ReceiptRow& texts, int slot) {
        const auto widths = settings_.columnWidths();
        x_ = rect_.left;
        int rowTop = y_;
        bool first = true;
        for (size_t column = 0; column < widths.size(); ++column) {
            if (widths[column] <= 0) {
                continue;
            }
            if (first) {
                TextExtent extent = measureAndFit(texts[column], slot);
                rowTop = y_;
                canvas_.drawText(x_, rowTop, texts[column], font(slot));
                y_ += settings_.LinebyLine + extent.height;
                first = false;
            } else {
                lastHeight_ = canvas_.measure(texts[column], font(slot)).height;
                canvas_.drawText(x_, rowTop, texts[column], font(slot));
            }
            x_ += widths[column];
        }
        x_ = rect_.left;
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

    // Measures the text at the pen and moves to a new page first when it would end below the
    // page's height.
    TextExtent measureAndFit(const std::string& text, int slot) {
        TextExtent extent = canvas_.measure(text, font(slot));
        lastHeight_ = extent.height;
        if (options_.pageBreaks && y_ + extent.height > rect_.bottom - rect_.top) {
            canvas_.newPage();
            ++pages_;
            y_ = rect_.top;
        }
        return extent;
    }

    void endLine(int height) {
        x_ = rect_.left;
        y_ += settings_.LinebyLine + height;
    }

    // Hidden columns (width 0 or less) take no room, so they add nothing to the length.
    int tableWidth() const {
        const auto widths = settings_.columnWidths();
        return std::accumulate(widths.begin(), widths.end(), 0,
                               [](int sum, int width) { return width > 0 ? sum + width : sum; });
    }

    Canvas& canvas_;
    const DrawRect rect_;
    const PrintSettings& settings_;
    const ReceiptLayoutOptions& options_;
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
