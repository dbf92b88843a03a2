/*
 * Builds the label-and-value lines of a shift close's slip and draws them on a canvas with two
 * fonts from print.ini. Lines run onto new pages when they pass the rectangle's bottom. ShownTime
 * normalises stored times both for the slip's header and for the document name. FigureLines
 * supplies the figures block, which Lines places between the header lines and the counted cash.
 */
#include "ClosingSlip.h"

#include <algorithm>

#include "print/PrintSettingsKeys.h"

namespace fotodesk {
namespace {

// The fonts of print.ini the slip borrows: the receipt's title and its amounts line.
constexpr int kTitleSlot = 1;
constexpr int kBodySlot = 10;

// Characters a file name must not hold on this or another system the PDF may be copied to.
bool UnsafeInFileName(unsigned char c) {
    // Control characters and DEL fall below 0x20 or equal 0x7f; dots are replaced too, so the name
    // keeps no extension-like part.
    return c < 0x20 || c == 0x7f || c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' ||
           c == '"' || c == '<' || c == '>' || c == '|' || c == '.';
}

// Slots count from 1: the default font of slot n sits at index n − 1 of the font keys.
FontSpec SlotFont(const PrintSettings& settings, int slot) {
    return ParseFontSpec(settings.fontText(slot), settings.verticalDpi, FontHeight::Cell,
                         printini::kFontKeys[static_cast<size_t>(slot - 1)].defaultValue);
}

}  // namespace

// Keeps the first 19 characters and turns 'T' into a space, so YYYY-MM-DDTHH:MM:SS.fff becomes
// YYYY-MM-DD HH:MM:SS. A text of exactly ten characters, a date alone, gets midnight appended;
// texts of other lengths pass through otherwise unchanged.
std::string ClosingSlip::ShownTime(const std::string& stored) {
    // Without the seconds' fraction or the 'T' some engines write.
    std::string text = stored.substr(0, 19);
    for (char& c : text) {
        if (c == 'T') {
            c = ' ';
        }
    }
    if (text.size() == 10) {
        text += " 00:00:00";  // a shift that starts with the day starts at midnight
    }
    return text;
}

// Spaces of the shown time become '_' and colons '-'. Then each unsafe character of the whole
// name, including any in the operator name, becomes '_'. The prefix is ShiftClose's title, not the
// slip's own kTitle.
std::string ClosingSlip::DocumentName(const ShiftCloseRecord& close) {
    std::string time = ShownTime(close.closedAt);
    for (char& c : time) {
        c = c == ' ' ? '_' : c == ':' ? '-' : c;
    }
    std::string name =
        std::string(ShiftClose::kTitle) + "_" + close.figures.operatorName + "_" + time;
    for (char& c : name) {
        if (UnsafeInFileName(static_cast<unsigned char>(c))) {
            c = '_';
        }
    }
    return name;
}

std::vector<ClosingSlip::Line> ClosingSlip::FigureLines(const ShiftFigures& f) {
    return {
        {"订单数：", std::to_string(f.orders)},
        {"明细数：", std::to_string(f.lines)},
        {"销售金额：", f.sales.text()},
        {"折后金额：", f.salesAfterDiscount.text()},
        {"", ""},
        {"订单现金：", f.cashForOrders.text()},
        {"预存款支付：", f.depositPayments.text()},
        {"新增欠款：", f.creditGiven.text()},
        {"现金收欠款：", f.debtsPaidCash.text()},
        {"预存款收欠款：", f.debtsPaidDeposit.text()},
        {"现金充值：", f.topUpsCash.text()},
        {"现金退款：", f.refundsCash.text()},
        {"删单退现：", f.deletedOrdersCash.text()},
        {"删单退预存款：", f.deletedOrdersDeposit.text()},
        {"", ""},
        {"上班留存：", f.openingFloat.text()},
        {"应有现金：", f.expectedCash().text()},
    };
}

std::vector<ClosingSlip::Line> ClosingSlip::Lines(const ShiftCloseRecord& close) {
    const ShiftFigures& f = close.figures;
    // A period with no start shows 最早 instead of a time.
    std::vector<Line> lines = {
        {"操作员：", f.operatorName},
        {"收银台：", close.counter},
        {"开始：", f.period.from.empty() ? std::string("最早") : ShownTime(f.period.from)},
        {"结账：", ShownTime(close.closedAt)},
        {"", ""},
    };
    for (Line& line : FigureLines(f)) {
        lines.push_back(std::move(line));
    }
    // The count and its difference follow the figures; the remark line appears only when a remark
    // was typed.
    lines.insert(lines.end(), {
                                  {"实点现金：", close.counted.text()},
                                  {"差额：", ShiftClose::DifferenceText(close.difference)},
                              });
    if (!close.remark.empty()) {
        lines.push_back({"备注：", close.remark});
    }
    lines.push_back({"", ""});
    lines.push_back({"签字：", ""});
    return lines;
}

int ClosingSlip::Draw(Canvas& canvas, const DrawRect& rect, const PrintSettings& settings,
                      const ShiftCloseRecord& close) {
    const FontSpec title = SlotFont(settings, kTitleSlot);
    const FontSpec body = SlotFont(settings, kBodySlot);
    int pages = 1;
    int y = rect.top;
    // Starts a new page when the next height would pass the bottom, but never while the page is
    // still at its top. A line taller than the whole rectangle is therefore drawn once instead of
    // paging endlessly.
    auto place = [&](int height) {
        if (y + height > rect.bottom && y > rect.top) {
            canvas.newPage();
            ++pages;
            y = rect.top;
        }
    };
    const TextExtent head = canvas.measure(kTitle, title);
    place(head.height);
    // The title stands in the middle of the paper's width.
    const int centred = rect.left + std::max(0, (rect.right - rect.left - head.width) / 2);
    canvas.drawText(centred, y, kTitle, title);
    y += head.height + settings.LinebyLine;
    for (const Line& line : Lines(close)) {
        const TextExtent extent = canvas.measure(line.first + line.second, body);
        place(extent.height);
        if (line.first.empty()) {
            // A separator is a dotted rule across the middle of the line height it was measured
            // at.
            const int middle = y + extent.height / 2;
            canvas.drawDottedLine(rect.left, middle, rect.right, middle);
        } else {
            canvas.drawText(rect.left, y, line.first, body);
            // Values stand right-aligned, so the amounts line up like a column.
            const TextExtent value = canvas.measure(line.second, body);
            // The value never starts left of its label's end, so a long value runs past the right
            // edge rather than over the label.
            canvas.drawText(std::max(rect.left + canvas.measure(line.first, body).width,
                                     rect.right - value.width),
                            y, line.second, body);
        }
        y += extent.height + settings.LinebyLine;
    }
    return pages;
}

}  // namespace fotodesk
