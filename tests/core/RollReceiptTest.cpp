/*
 * Tests the roll-paper side of receipt printing. Figures are never split when text wraps. A table
 * row is turned into a roll item with a name, a figures line, an amount and a remark. Columns too
 * narrow for their amounts are widened. Narrow paper is recognised as a roll whichever way it is
 * turned, and a roll page is cut to the length of its order. LayOutOnRoll is the shared path: it
 * lays an order out on the preset page to measure it, then builds the drawing rect for the
 * measured length. The tests redraw on that rect and expect one page. The PDF test runs the
 * external pdfinfo and pdftotext tools on the file it writes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "CommandOutput.h"
#include "RecordingCanvas.h"
#include "TempFolder.h"
#include "common/ProfileFile.h"
#include "print/ColumnFit.h"
#include "print/ComputeDrawingRect.h"
#include "print/DrawOrderReceipt.h"
#include "print/PdfCanvas.h"
#include "print/PrintSettingsForm.h"
#include "print/RollPaper.h"
#include "print/WrapText.h"

namespace fotodesk {
namespace {

namespace ini = printini;

// Widths of the recording canvas at a height of 2: an ASCII character 1, any other 2.
int Columns(std::string_view text) {
    // Serves as WrapText's measure, so the widths in the cases below are in these units.
    testing::RecordingCanvas canvas;
    FontSpec font;
    font.height = 2;
    return canvas.measure(std::string(text), font).width;
}

// A number is kept whole even when it must move to the next line. For example, "小计1234.50" is 2 +
// 2 + 7 = 11 wide, more than 8, so it becomes "小计" (4) and "1234.50" (7). In "ab12cd" at width 3,
// "ab12" would be 4, so the line breaks before "12", which then shares a line with "c".
TEST(WrapText, NeverSplitsANumber) {
    struct Case {
        const char* text;
        int width;
        std::vector<std::string> lines;
    } cases[] = {
        // The old cut "1234.5" / "0": the number moves to the next line whole.
        {"小计1234.50", 8, {"小计", "1234.50"}},
        {"应收:1234.50", 9, {"应收:", "1234.50"}},
        {"-30.00", 3, {"-30.00"}},  // wider than the line alone: whole, on its own line
        {"本单欠款：-30.00", 10, {"本单欠款：", "-30.00"}},
        {"时间:2024-03-15 09:30:12", 16, {"时间:2024-03-15 ", "09:30:12"}},
        {"时间:2024-03-15", 10, {"时间:", "2024-03-15"}},
        {"喷绘120.5×80.25", 8, {"喷绘", "120.5×80.25"}},
        {"1,200.00元", 7, {"1,200.00", "元"}},
        {"12.5%折扣", 6, {"12.5%", "折扣"}},
        // Texts still break between characters, and a hyphen between words is no number.
        {"证件照冲印-一寸", 8, {"证件照冲", "印-一寸"}},
        {"数码冲印-5寸", 9, {"数码冲印", "-5寸"}},
        {"ab12cd", 3, {"ab", "12c", "d"}},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> lines = WrapText(c.text, c.width, Columns);
        EXPECT_EQ(lines, c.lines) << c.text;
        // Wrapping only splits, never trims: the blank at the end of "时间:2024-03-15 " must
        // survive.
        std::string joined;
        for (const std::string& line : lines) {
            joined += line;
        }
        EXPECT_EQ(joined, c.text) << "nothing lost or added";
    }
}

// A number may start with '-' or '.', end in '%', and join digit groups with '-', ':', ',' or '×'.
// A '×' without a digit before it, a lone '-' or "ok." is no number.
TEST(WrapText, FindsTheNumbersOfAText) {
    EXPECT_EQ(NumbersIn("金额:27.30  优惠:0.30  应收:-27.00"),
              (std::vector<std::string_view>{"27.30", "0.30", "-27.00"}));
    EXPECT_EQ(NumbersIn("喷绘 60×20 ×2"), (std::vector<std::string_view>{"60×20", "2"}));
    EXPECT_EQ(NumbersIn("2024-03-15 09:30:12 第.5张 12.5%"),
              (std::vector<std::string_view>{"2024-03-15", "09:30:12", ".5", "12.5%"}));
    EXPECT_TRUE(NumbersIn("备注:加急 - ok.").empty());
    // WidestUnbreakable is the widest number or single character. "1234.50" gives 7, and "数量"
    // gives 2 because its characters may break apart.
    EXPECT_EQ(WidestUnbreakable("数量 1234.50", Columns), 7);
    EXPECT_EQ(WidestUnbreakable("数量", Columns), 2);
    EXPECT_EQ(WidestUnbreakable("", Columns), 0);
}

// Each row holds the nine cells in column order, and a width of 0 hides that column. Zero fees are
// left out. After area × price, an area line lists only the production fee, while a service line
// lists both fees that are set. A remark gets the prefix "备注:".
TEST(RollItem, NameThenFiguresThenAmountAsTheColumnsShow) {
    // Every column shown.
    const std::array<int, ini::kColumnCount> all{1, 1, 1, 1, 1, 1, 1, 1, 1};
    struct Case {
        const char* name;
        ReceiptRow row;
        std::array<int, ini::kColumnCount> widths;
        RollItem item;
    } cases[] = {
        {"service line",
         {"", "数码冲印-5寸", "15", "", "0.70", "0.00", "0.00", "10.50", ""},
         all,
         {"数码冲印-5寸", "15 × 0.70", "10.50", ""}},
        {"area line: the pieces with the name, area × price",
         {"喷绘", "60×20", "2", "0.2400", "35.00", "8.40", "0.00", "8.40", "加急"},
         all,
         {"喷绘 60×20 ×2", "0.2400㎡ × 35.00", "8.40", "备注:加急"}},
        {"area line without size",
         {"写真", "", "1", "1.5000", "20.00", "30.00", "5.00", "35.00", ""},
         all,
         {"写真 ×1", "1.5000㎡ × 20.00 +制作费5.00", "35.00", ""}},
        {"fees that add to a service line",
         {"", "相册-水晶", "2", "", "50.00", "10.00", "20.00", "130.00", ""},
         all,
         {"相册-水晶", "2 × 50.00 +输出费10.00 +制作费20.00", "130.00", ""}},
        {"hidden columns print nothing",
         {"喷绘", "60×20", "2", "0.2400", "35.00", "8.40", "3.00", "11.40", "加急"},
         {0, 1, 1, 0, 0, 1, 0, 1, 0},
         {"60×20 ×2", "", "11.40", ""}},
        {"everything hidden", {"", "数码冲印-5寸", "15", "", "0.70", "", "", "10.50", "x"}, {}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RollItemOf(c.row, c.widths), c.item) << c.name;
    }
}

// Fees are zero, so a roll item shows only quantity × price and the subtotal.
ReceiptLine Service(std::string name, std::string quantity, std::string price,
                    std::string subtotal) {
    ReceiptLine line;
    line.category = "数码冲印";
    line.service = std::move(name);
    line.unitPrice = std::move(price);
    line.quantity = std::move(quantity);
    line.outputFee = "0.00";
    line.productionFee = "0.00";
    line.subtotal = std::move(subtotal);
    return line;
}

// Odd lines get a long Chinese name and even ones a short size. The amounts cycle through five
// values, the widest being "12345.67", and the unit price is always "1234.50". The totals lines
// are fixed texts, not sums of the lines.
ReceiptData Order(size_t lines) {
    ReceiptData data;
    data.orderNumber = "20240315093012";
    data.customer = "张三";
    const char* amounts[] = {"10.50", "1234.50", "88.00", "12345.67", "0.70"};
    for (size_t i = 0; i < lines; ++i) {
        const std::string amount = amounts[i % 5];
        data.lines.push_back(
            Service(i % 2 ? "证件照一寸(8张)加急加急" : std::to_string(i + 1) + "寸",
                    std::to_string(i + 1), "1234.50", amount));
    }
    data.countAndAreaLine = "总数:210   总面积:0.0000";
    data.amountsLine = "金额:13679.37  优惠:9.37  应收:13670.00";
    data.cashLine = "收现:20000.00  找零：6330.00";
    data.balanceLine = "预存款余额:12345.67  欠款总额:8901.23";
    data.timeLine = "时间:2024-03-15 09:30:12";
    data.remarkLine = "备注:";
    return data;
}

// `needs` gives the first three columns' needs. A column first takes unused paper, then takes from
// columns with width above their need, in proportion. In the third case, 170 is all used, so
// column 1 needs 40 more. The others spare 90 and 30, so they give 30 and 10, giving {70, 60, 40}.
// In the last case the needs, 85, exceed the area of 50, and each column gets its need.
TEST(TableReceipt, ColumnsAreWidenedFromUnusedRoomThenFromWhatOthersSpare) {
    struct Case {
        const char* name;
        ColumnWidths widths;
        ColumnWidths needs;
        int area;
        ColumnWidths fitted;
    } cases[] = {
        {"wide enough",
         {100, 100, 0, 0, 0, 0, 0, 0, 0},
         {50, 100, 0},
         200,
         {100, 100, 0, 0, 0, 0, 0, 0, 0}},
        {"the paper's unused width",
         {100, 20, 0, 0, 0, 0, 0, 0, 0},
         {10, 60, 0},
         200,
         {100, 60, 0, 0, 0, 0, 0, 0, 0}},
        {"from the columns that can spare, in proportion",
         {100, 20, 50, 0, 0, 0, 0, 0, 0},
         {10, 60, 20},
         170,
         {70, 60, 40, 0, 0, 0, 0, 0, 0}},
        {"hidden columns stay hidden",
         {100, -5, 20, 0, 0, 0, 0, 0, 0},
         {10, 0, 60},
         120,
         {60, -5, 60, 0, 0, 0, 0, 0, 0}},
        {"not enough room: numbers whole, the table wider",
         {30, 20, 0, 0, 0, 0, 0, 0, 0},
         {25, 60, 0},
         50,
         {25, 60, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WidenColumnsToNeeds(c.widths, c.needs, c.area), c.fitted) << c.name;
    }
}

TEST(TableReceipt, AColumnTooNarrowForItsAmountsIsWidenedFromTheOthers) {
    // A 100 mm paper is laid out in columns; at 254 dpi a pixel is 0.1 mm, an ASCII character
    // of the 9 pt lines 16 pixels. 小计 gets 3 mm, far too narrow for "12345.67".
    PrintSettings s = ConvertPrintSettings(
        [](const ini::Key& key) { return std::string(key.defaultValue); }, 254, 254);
    // At 254 dpi the widths are in pixels. Shown columns take 880 of the 960-pixel rect, leaving
    // 80.
    s.PaperWidth = 1000;
    s.TypeWidth = s.AreaWidth = s.shuchufeiWidth = s.xiangcefeiWidth = 0;
    s.ProductWidth = 400;
    s.NumWidth = 100;
    s.PriceWidth = 150;
    s.TotalWidth = 30;
    s.BakupWidth = 200;
    const DrawRect rect{20, 20, 980, 10000};
    const ReceiptData data = Order(5);
    testing::RecordingCanvas metrics;
    // Widening 小计 from 30 to 144 needs 114, more than the 80 unused pixels, so 34 must come from
    // another column.
    const auto widths = TableColumnWidths(metrics, rect, s, data);
    // "12345.67" is 8 characters, 128 pixels, and a blank before the remarks.
    EXPECT_EQ(widths[7], 128 + 16);
    int total = 0;
    for (int w : widths) {
        // Negative widths mark hidden columns and must not shrink the total.
        total += std::max(w, 0);
    }
    EXPECT_LE(total, rect.right - rect.left) << "the table still fits the paper";
    EXPECT_LT(widths[1], 400) << "the room came from the widest text column";

    testing::RecordingCanvas canvas;
    EXPECT_EQ(DrawOrderReceipt(canvas, rect, s, data), 1);
    for (const ReceiptLine& line : data.lines) {
        // Each number has to appear as one drawn text, not be split across pieces.
        for (const std::string& number : {line.subtotal, line.unitPrice, line.quantity}) {
            const bool whole = std::any_of(canvas.texts().begin(), canvas.texts().end(),
                                           [&](const auto& t) { return t.text == number; });
            EXPECT_TRUE(whole) << number;
        }
    }
    const auto& texts = canvas.texts();
    // No two non-empty texts on the same y may overlap horizontally.
    for (size_t i = 0; i < texts.size(); ++i) {
        for (size_t j = i + 1; j < texts.size(); ++j) {
            const auto& a = texts[i];
            const auto& b = texts[j];
            const bool sameLine = a.y == b.y;
            const bool across = a.x < b.x + b.width && b.x < a.x + a.width;
            EXPECT_FALSE(sameLine && across && !a.text.empty() && !b.text.empty())
                << a.text << " / " << b.text;
        }
    }
}

// print.ini with a roll chosen as in the settings dialog, loaded at the resolution.
PrintSettings RollSettings(int paperType, int dpi) {
    // Saved through the settings form, so the file holds what the dialog writes for that paper
    // type.
    testing::TempFolder dir;
    const auto file = dir / "print.ini";
    PrintSettingsForm form(file);
    form.choosePaperType(paperType);
    EXPECT_TRUE(form.save());
    return LoadPrintSettings(file, dpi, dpi);
}

// The side across the paper is the width in portrait (PaperDirection 1) and the height otherwise.
// A roll has that side above 0 and below 900 (0.1 mm): 899 is a roll, 900 is not.
TEST(RollPaper, NarrowPaperIsARollWhicheverWayItIsTurned) {
    struct Case {
        int width;
        int height;
        int portrait;
        bool roll;
    } cases[] = {
        {580, 1932, 1, true},  {800, 1932, 1, true},   {899, 3000, 1, true},
        {900, 3000, 1, false}, {2100, 2970, 1, false}, {1840, 2600, 1, false},
        {1932, 580, 0, true},  {580, 1932, 0, false},  {0, 1932, 1, false},
    };
    for (const Case& c : cases) {
        PrintSettings s;
        s.PaperWidth = c.width;
        s.PaperHeight = c.height;
        s.PaperDirection = c.portrait;
        EXPECT_EQ(IsRollPaper(s), c.roll) << c.width << " x " << c.height;
    }
}

// The length of the roll page of an order, and the order laid out on it.
struct RollPage {
    // The roll page length RollPaperLength returns.
    int length = 0;  // 0.1 mm
    int pages = 0;
    int lastBottom = 0;
    // The drawing rect on a page of `length`, in device pixels.
    DrawRect rect;
};

// Paper sizes are converted from 0.1 mm to device pixels at the settings' dpi. The order is drawn
// on the preset page into `canvas` only to measure it.
RollPage LayOutOnRoll(const PrintSettings& loaded, const ReceiptData& data, Canvas& canvas) {
    PrintSettings s = loaded;
    const int dpi = s.verticalDpi;
    const int width = TenthsMmToPixels(s.PaperWidth, s.horizontalDpi);
    const int preset = TenthsMmToPixels(s.PaperHeight, dpi);
    const DrawRect first = ComputeDrawingRect(s, PrinterPage{width, preset, 0, 0, width, preset});
    RollPage page;
    page.length = RollPaperLength(canvas, s, first, 0, [&](Canvas& c, const DrawRect& r) {
        DrawOrderReceipt(c, r, s, data);
    });
    // The second rect starts again from the loaded settings, not from whatever the measuring pass
    // may have changed in the copy.
    s = loaded;
    const int height = TenthsMmToPixels(page.length, dpi);
    page.rect = ComputeDrawingRect(s, PrinterPage{width, height, 0, 0, width, height});
    return page;
}

TEST(RollPaper, APageIsAsLongAsItsLinesAndHoldsThemAll) {
    for (int paper : {0, 1}) {
        const PrintSettings s = RollSettings(paper, 254);
        std::vector<int> lengths;
        for (size_t lines : {size_t(2), size_t(20)}) {
            testing::RecordingCanvas measure;
            RollPage page = LayOutOnRoll(s, Order(lines), measure);
            testing::RecordingCanvas canvas;
            // A fresh canvas, so the measuring draw leaves nothing in the recording.
            EXPECT_EQ(DrawOrderReceipt(canvas, page.rect, s, Order(lines)), 1)
                << "one page holds the whole receipt";
            int bottom = 0;
            for (const auto& t : canvas.texts()) {
                bottom = std::max(bottom, t.y + t.height);
            }
            // Below the last line: the top and bottom margins (2 mm each) and the cutter's
            // feed, all in 0.1 mm at 254 dpi.
            EXPECT_EQ(page.length - bottom, 20 + 20 + kCutterFeed) << lines << " lines";
            lengths.push_back(page.length);
        }
        EXPECT_LT(lengths[0], lengths[1]);
        // 2970 is the A4 length in 0.1 mm.
        EXPECT_LT(lengths[1], 2970);
        EXPECT_LT(lengths[0], 1000) << "a short order takes a short piece of paper";
    }
}

TEST(RollPaper, AnEmptyLayoutStillGetsTheShortestPaper) {
    const PrintSettings s = RollSettings(0, 203);
    testing::RecordingCanvas canvas;
    // Even with nothing drawn, the length is the shortest paper PaperLengthForPrinter allows.
    EXPECT_EQ(
        RollPaperLength(canvas, s, DrawRect{0, 0, 400, 1000}, 0, [](Canvas&, const DrawRect&) {}),
        PaperLengthForPrinter(0));
}

// The page size pdfinfo reports, in points.
std::pair<double, double> PageSize(const std::filesystem::path& pdf) {
    const std::string info = testing::CommandOutput({"pdfinfo", pdf.string()});
    std::smatch match;
    // When pdfinfo fails or prints no page size, {0, 0} makes the width check fail instead of
    // throwing.
    if (!std::regex_search(info, match, std::regex(R"(Page size:\s+([0-9.]+) x ([0-9.]+) pts)"))) {
        return {0, 0};
    }
    return {std::stod(match[1]), std::stod(match[2])};
}

TEST(RollPaper, PdfOfA58And80mmRollShowsEveryAmountWholeOnAPageAsLongAsItsLines) {
    constexpr int kDpi = 1200;
    for (int paper : {0, 1}) {
        const PrintSettings s = RollSettings(paper, kDpi);
        std::vector<double> heights;
        for (size_t lines : {size_t(2), size_t(20)}) {
            testing::TempFolder dir;
            const ReceiptData data = Order(lines);
            // Used only to measure at the PDF's resolution; its 100 × 100 size does not affect the
            // length.
            PdfCanvas metrics(100, 100, kDpi, "");
            const RollPage page = LayOutOnRoll(s, data, metrics);
            // 0.1 mm to points is × 72 / 254, e.g. a 580 width gives about 164.4 points.
            PdfCanvas pdf(s.PaperWidth * 72 / 254.0, page.length * 72 / 254.0, kDpi, "小票");
            EXPECT_EQ(DrawOrderReceipt(pdf, page.rect, s, data), 1);
            ASSERT_TRUE(pdf.save(dir / "roll.pdf"));
            const auto [width, height] = PageSize(dir / "roll.pdf");
            EXPECT_NEAR(width, s.PaperWidth * 72 / 254.0, 1);
            heights.push_back(height);

            const std::string text =
                testing::CommandOutput({"pdftotext", "-layout", (dir / "roll.pdf").string(), "-"});
            for (const ReceiptLine& line : data.lines) {
                EXPECT_NE(text.find(line.subtotal), std::string::npos)
                    << line.subtotal << " whole in\n"
                    << text;
                // The figures line prints quantity × unit price, e.g. "1 × 1234.50".
                EXPECT_NE(text.find(line.quantity + " × " + line.unitPrice), std::string::npos)
                    << text;
            }
            for (const char* figure : {"13679.37", "13670.00", "20000.00", "6330.00", "12345.67",
                                       "8901.23", "2024-03-15", "09:30:12"}) {
                EXPECT_NE(text.find(figure), std::string::npos) << figure << " whole in\n" << text;
            }
        }
        EXPECT_LT(heights[0], heights[1]) << "2 lines take less paper than 20";
        // A short order takes far less than an A4 sheet (842 points) and less than the
        // preset's 1932 (548 points); the 18 items more add their two lines each.
        EXPECT_LT(heights[0], 842 / 2.0);
        EXPECT_LT(heights[0], 548.0);
        // 18 items × 2 lines × 9 pt = 324 points.
        EXPECT_GT(heights[1] - heights[0], 18 * 2 * 9.0) << "at least a 9 pt line per line";
    }
}

}  // namespace
}  // namespace fotodesk
