/*
 * Lays out order receipts from print.ini variants and checks what the layout draws. The receipts
 * go onto a RecordingCanvas, and most cases compare the recording with stored golden texts. Record
 * is the shared path: it writes default settings into a temporary print.ini, overwrites the case's
 * keys, loads the settings at 254 dpi and builds the drawing rect from a page the size of the
 * paper. It then returns the recording and, on request, the page count from DrawOrderReceipt.
 * Texts parses a recording back into page, y and text, so that the page-break test can check
 * positions. The last test checks only the summary lines that MakeReprintReceipt computes from
 * stored order cells.
 */
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "Golden.h"
#include "RecordingCanvas.h"
#include "TempFolder.h"
#include "common/ProfileFile.h"
#include "print/ComputeDrawingRect.h"
#include "print/DrawOrderReceipt.h"
#include "print/MakeReprintReceipt.h"
#include "print/PrintSettings.h"

namespace fotodesk {
namespace {

// Layouts are compared with recordings under tests/core/golden. After a deliberate change of
// the layout, run tests/core/golden/regenerate.sh (it sets FOTODESK_UPDATE_GOLDEN=1, which
// makes these tests write the recordings instead of comparing them) and review the diff.
ReceiptLine AreaLine(std::string type, std::string length, std::string width) {
    // Every figure is fixed, so only the processing type and the two sizes vary between area
    // lines. An empty length, as in the third line of NormalOrder, exercises a size with one side
    // missing.
    ReceiptLine line;
    line.processingType = std::move(type);
    line.category = "写真";
    line.service = "背胶";
    line.length = std::move(length);
    line.width = std::move(width);
    line.unitPrice = "35.00";
    line.quantity = "2";
    line.area = "0.2400";
    line.outputFee = "8.40";
    line.productionFee = "0.00";
    line.subtotal = "8.40";
    line.remark = "加急";
    return line;
}

// The subtotal stays "10.50" whatever the quantity, so every item of SixtyLines prints the amount
// that the page-break test expects.
ReceiptLine ServiceLine(std::string category, std::string service, int quantity) {
    ReceiptLine line;
    line.category = std::move(category);
    line.service = std::move(service);
    line.unitPrice = "0.70";
    line.quantity = std::to_string(quantity);
    line.outputFee = "0.00";
    line.productionFee = "0.00";
    line.subtotal = "10.50";
    line.remark = "";
    return line;
}

// One service line and two area lines. The customer name mixes Chinese with an apostrophe.
ReceiptData NormalOrder() {
    ReceiptData data;
    data.orderNumber = "20240315093012";
    data.customer = "张三's 影楼";
    data.lines = {ServiceLine("数码冲印", "5寸", 15), AreaLine("喷绘", "60", "20"),
                  AreaLine("写真", "", "20")};
    data.countAndAreaLine = "总数:19   总面积:0.4800";
    data.amountsLine = "金额:27.30  优惠:0.30  应收:27.00";
    data.cashLine = "收现:30.00  找零：3.00";
    data.balanceLine = "预存款余额:0.00  欠款总额:12.50";
    data.timeLine = "时间:2024-03-15 09:30:12";
    data.remarkLine = "备注:";
    return data;
}

// A receipt laid out from a print.ini with the given keys changed, at 254 dpi, where a
// device pixel is 0.1 mm, on a printer without unprintable borders.
struct GoldenCase {
    // Also names the golden file and, with '-' turned into '_', the test instance.
    std::string name;
    // Written in order into section "Setting", so a later duplicate key wins.
    std::vector<std::pair<std::string, std::string>> keys;
    // Called once per Record, so each layout gets fresh data.
    std::function<ReceiptData()> data;
};

// Makes gtest print a failing case by its name rather than as raw bytes.
void PrintTo(const GoldenCase& c, std::ostream* out) {
    *out << c.name;
}

std::string Record(const GoldenCase& c, int* pages = nullptr) {
    // The folder and its print.ini live only for this call.
    testing::TempFolder dir;
    const auto file = dir / "print.ini";
    // Writing the defaults first means the case's keys are the only difference from a default
    // layout.
    WriteDefaultPrintSettings(file);
    ProfileFile profile(file);
    for (const auto& [key, value] : c.keys) {
        profile.writeString("Setting", key, value);
    }
    // At 254 dpi, PaperWidth and PaperHeight in 0.1 mm equal device pixels, e.g. 580 means 580
    // pixels.
    PrintSettings settings = LoadPrintSettings(file, 254, 254);
    // Zero, negative or unreadable sizes still give a page of at least 1 × 1 pixel, which
    // AbsurdPaperSizesFinish relies on.
    const int width = std::max(settings.PaperWidth, 1);
    const int height = std::max(settings.PaperHeight, 1);
    DrawRect rect = ComputeDrawingRect(settings, PrinterPage{width, height, 0, 0, width, height});
    testing::RecordingCanvas canvas;
    // The return value is the number of pages the layout used.
    int used = DrawOrderReceipt(canvas, rect, settings, c.data());
    if (pages) {
        *pages = used;
    }
    return canvas.record();
}

// All nine column width keys set to 0.
const std::vector<std::pair<std::string, std::string>> kAllWidthsZero = {
    {"TypeWidth", "0"},       {"ProductWidth", "0"}, {"NumWidth", "0"},
    {"AreaWidth", "0"},       {"PriceWidth", "0"},   {"shuchufeiWidth", "0"},
    {"xiangcefeiWidth", "0"}, {"TotalWidth", "0"},   {"BakupWidth", "0"},
};

// Appends `more` after `keys`, so its entries are written later and override. With(kAllWidthsZero,
// {{"BakupWidth", "300"}}) therefore leaves only the remark column, at 300.
std::vector<std::pair<std::string, std::string>> With(
    std::vector<std::pair<std::string, std::string>> keys,
    std::vector<std::pair<std::string, std::string>> more) {
    keys.insert(keys.end(), more.begin(), more.end());
    return keys;
}

// A 58 mm roll with the columns a roll has room for.
const std::vector<std::pair<std::string, std::string>> kRoll58 = {
    {"PaperWidth", "580"},   {"PaperHeight", "1932"},  {"TypeWidth", "80"},
    {"ProductWidth", "180"}, {"NumWidth", "60"},       {"AreaWidth", "0"},
    {"PriceWidth", "80"},    {"shuchufeiWidth", "-5"}, {"xiangcefeiWidth", "0"},
    {"TotalWidth", "100"},   {"BakupWidth", "0"},
};

// Item n has the size "n寸" and quantity n, so its figures line reads "n × 0.70", which the
// page-break test matches against its running item count.
ReceiptData SixtyLines() {
    ReceiptData data = NormalOrder();
    data.lines.clear();
    for (int i = 1; i <= 60; ++i) {
        data.lines.push_back(ServiceLine("数码冲印", std::to_string(i) + "寸", i));
    }
    return data;
}

// The order matters: LongOrderBreaksPagesBetweenItemsOnly takes element 7, the 58 mm roll with 60
// lines, by index.
std::vector<GoldenCase> GoldenCases() {
    return {
        {"receipt-a4-defaults", {}, NormalOrder},
        {"receipt-all-widths-zero", kAllWidthsZero, NormalOrder},
        {"receipt-only-remark-column", With(kAllWidthsZero, {{"BakupWidth", "300"}}), NormalOrder},
        {"receipt-two-line-header-title-offset",
         {{"blSumPayBack", "0"}, {"TitlePos", "150"}, {"LinebyLine", "0"}},
         NormalOrder},
        {"receipt-one-line-order-number-hidden", {{"blOrder", "0"}}, NormalOrder},
        {"receipt-one-line-nothing-measured-yet",
         {{"blTile", "0"}, {"blOrder", "0"}, {"blCustom", "0"}},
         NormalOrder},
        {"receipt-negative-change",
         {},
         [] {
             ReceiptData data = NormalOrder();
             data.cashLine = "收现:0.00  本单欠款：-30.00";
             return data;
         }},
        {"receipt-58mm-roll-60-lines", kRoll58, SixtyLines},
        {"receipt-reprint", kRoll58,
         [] {
             // The reprint is built from stored order cells through MakeReprintReceipt, so the
             // golden covers the lines it derives as well as their layout.
             StoredOrderCells order;
             order.orderNumber = "20240315093012";
             order.customer = "guest";
             order.time = "2024-03-15 09:30:12";
             order.amount = "100.00";
             order.discount = "10.00";
             order.cashReceived = "50.00";
             order.totalQuantity = "15";
             order.totalArea = "0.0000";
             order.lines = {ServiceLine("数码冲印", "5寸", 15)};
             return MakeReprintReceipt(order);
         }},
    };
}

class OrderReceiptGolden : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(OrderReceiptGolden, MatchesTheRecording) {
    // The golden file is the case name plus ".txt", e.g. receipt-reprint.txt.
    testing::ExpectMatchesGolden(GetParam().name + ".txt", Record(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Layouts, OrderReceiptGolden, ::testing::ValuesIn(GoldenCases()),
                         [](const auto& param_info) {
                             std::string name = param_info.param.name;
                             // gtest instance names allow only letters, digits and underscores.
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

// `page` counts from 1 and goes up by one for each "page" line of the recording.
struct RecordedText {
    int page;
    int y;
    std::string text;
};

// Reads a recording line by line. A "page" line starts a new page. For a line beginning with "text
// ", the y is parsed from just after the first comma, and the text is everything after the first
// "] ".
std::vector<RecordedText> Texts(const std::string& recording) {
    std::vector<RecordedText> texts;
    std::istringstream in(recording);
    std::string line;
    int page = 1;
    while (std::getline(in, line)) {
        if (line == "page") {
            ++page;
        } else if (line.rfind("text ", 0) == 0) {
            int y = std::stoi(line.substr(line.find(',') + 1));
            texts.push_back({page, y, line.substr(line.find("] ") + 2)});
        }
    }
    return texts;
}

TEST(OrderReceipt, LongOrderBreaksPagesBetweenItemsOnly) {
    // A roll laid out on a page of fixed length: every item's lines stay on one page.
    int pages = 0;
    // Element 7 is receipt-58mm-roll-60-lines.
    auto texts = Texts(Record(GoldenCases()[7], &pages));
    EXPECT_GE(pages, 2);
    // The last text lies on the last page counted, so no empty page is left at the end.
    EXPECT_EQ(texts.back().page, pages);
    int headers = 0;
    int items = 0;
    for (size_t i = 0; i < texts.size(); ++i) {
        if (i > 0 && texts[i].page != texts[i - 1].page) {
            EXPECT_EQ(texts[i].y, 20) << "a new page starts at the top margin";
        }
        headers += texts[i].text == "品名";
        // Only item names start with "数码冲印-"; the header and the totals lines are skipped here.
        if (texts[i].text.rfind("数码冲印-", 0) != 0) {
            continue;
        }
        // The item's name, below it (a 9 pt line of 32 pixels and the line gap of 5) its
        // quantity × price and its amount on one line.
        ++items;
        // The two lines after a name must exist before they are read.
        ASSERT_LT(i + 2, texts.size());
        EXPECT_EQ(texts[i + 1].text, std::to_string(items) + " × 0.70");
        EXPECT_EQ(texts[i + 2].text, "10.50");
        for (size_t j = i + 1; j <= i + 2; ++j) {
            EXPECT_EQ(texts[j].page, texts[i].page) << texts[i].text;
            EXPECT_EQ(texts[j].y, texts[i].y + 37) << texts[i].text;
        }
    }
    EXPECT_EQ(items, 60);
    EXPECT_EQ(headers, 1) << "the header row is not repeated on a new page";
}

TEST(OrderReceipt, AbsurdPaperSizesFinish) {
    for (const char* size : {"0", "-100", "1", "100000", "abc"}) {
        // Both sizes get the same absurd value, including "abc", which cannot be parsed as a
        // number.
        GoldenCase c{"absurd", {{"PaperWidth", size}, {"PaperHeight", size}}, SixtyLines};
        int pages = 0;
        Record(c, &pages);
        EXPECT_GE(pages, 1) << size;
        // Bounded page counts show that the layout terminates for every size.
        EXPECT_LE(pages, 200) << size;
    }
}

// Receivable is amount − discount, printed with two decimals. When cash is below it, the cash
// prints as entered and 本单欠款 is cash − receivable, e.g. 50 − 90 = −40.00. Otherwise the cash
// prints as the receivable with 找零 0, e.g. 95 against 90 gives 90.00. Unreadable or empty amounts
// count as 0, so "abc" with cash −5 owes −5.00.
TEST(ReprintReceipt, ReceivableAndCashLine) {
    struct Case {
        const char* amount;
        const char* discount;
        const char* cash;
        const char* amountsLine;
        const char* cashLine;
    } cases[] = {
        {"100", "10", "50", "金额:100  优惠:10  应收:90.00", "收现:50   本单欠款：-40.00"},
        {"100", "10", "95", "金额:100  优惠:10  应收:90.00", "收现:90.00   找零：0"},
        {"100", "10", "90", "金额:100  优惠:10  应收:90.00", "收现:90.00   找零：0"},
        {"", "", "", "金额:  优惠:  应收:0.00", "收现:0.00   找零：0"},
        {"abc", "", "-5", "金额:abc  优惠:  应收:0.00", "收现:-5   本单欠款：-5.00"},
        // 10.30 − 0.10 is not exactly 10.20 in binary; paid in full all the same.
        {"10.30", "0.10", "10.20", "金额:10.30  优惠:0.10  应收:10.20", "收现:10.20   找零：0"},
    };
    for (const Case& c : cases) {
        StoredOrderCells order;
        order.orderNumber = "1";
        order.customer = "guest";
        order.time = "2024-03-15 09:30:12";
        order.amount = c.amount;
        order.discount = c.discount;
        order.cashReceived = c.cash;
        order.totalQuantity = "3";
        order.totalArea = "0.5000";
        ReceiptData data = MakeReprintReceipt(order);
        EXPECT_EQ(data.amountsLine, c.amountsLine);
        EXPECT_EQ(data.cashLine, c.cashLine);
        EXPECT_EQ(data.countAndAreaLine, "总数:3    总面积:0.5000");
        // A reprint carries no balance line at all.
        EXPECT_FALSE(data.balanceLine.has_value());
        EXPECT_EQ(data.timeLine, "2024-03-15 09:30:12");
        EXPECT_EQ(data.remarkLine, "备注:重新打印");
    }
}

}  // namespace
}  // namespace fotodesk
