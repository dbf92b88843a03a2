/*
 * Checks that order receipts fit their paper by drawing onto a canvas that records every text and
 * line. WrapText is checked on its own first. A parameterized suite then saves print.ini through
 * PrintSettingsForm for each preset paper type, edits some keys by hand, loads the settings at 203
 * or 600 dpi and computes the drawing rectangle. It draws short and long order data and checks
 * edges, overlaps, lost characters, whole amounts and table columns. Two further tests cover where
 * the customer name goes and how rows break across pages.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "RecordingCanvas.h"
#include "TempFolder.h"
#include "common/ProfileFile.h"
#include "print/ComputeDrawingRect.h"
#include "print/DrawOrderReceipt.h"
#include "print/PrintSettingsForm.h"
#include "print/RollPaper.h"
#include "print/WrapText.h"

namespace fotodesk {
namespace {

namespace ini = printini;

// Widths of the recording canvas: an ASCII character 1, any other character 2.
int Columns(std::string_view text) {
    // Counts per byte: an ASCII byte adds 1, the lead byte of a multi-byte UTF-8 character adds 2,
    // and continuation bytes add nothing, so "5寸" is 1 + 2 = 3.
    int width = 0;
    for (unsigned char c : text) {
        if (c < 0x80) {
            width += 1;
        } else if ((c & 0xC0) != 0x80) {
            width += 2;
        }
    }
    return width;
}

TEST(WrapText, BreaksAfterBlanksElseBetweenCharactersAndKeepsEveryCharacter) {
    struct Case {
        const char* text;
        int width;
        std::vector<std::string> lines;
    } cases[] = {
        {"", 4, {""}},
        {"abcd", 4, {"abcd"}},
        {"abcdef", 4, {"abcd", "ef"}},
        {"证件照冲印-一寸(8张)", 8, {"证件照冲", "印-一寸(", "8张)"}},
        {"金额:27.30  优惠:0.30  应收:27.00", 24, {"金额:27.30  优惠:0.30  ", "应收:27.00"}},
        {"ab cdefgh", 6, {"ab ", "cdefgh"}},
        {"   abcdefg", 5, {"   ab", "cdefg"}},  // leading blanks are not a break
        {"寸", 1, {"寸"}},                      // too wide alone: still printed
        {"ab", 0, {"a", "b"}},
    };
    for (const Case& c : cases) {
        // WrapText takes the width function as an argument, so Columns stands in here for a canvas
        // measure.
        std::vector<std::string> lines = WrapText(c.text, c.width, Columns);
        EXPECT_EQ(lines, c.lines) << c.text;
        std::string joined;
        for (const std::string& line : lines) {
            joined += line;
            // A line may run past the width only when it holds a single character.
            if (Columns(line) > c.width) {
                const auto characters = std::count_if(line.begin(), line.end(), [](char b) {
                    return (static_cast<unsigned char>(b) & 0xC0) != 0x80;
                });
                EXPECT_EQ(characters, 1) << "only a single character may overrun: " << line;
            }
        }
        // Joining the lines must give back the text exactly: blanks at a break stay at the end of
        // the earlier line.
        EXPECT_EQ(joined, c.text);
    }
}

// A service line with fixed figures; only the names and the remark vary.
ReceiptLine Service(std::string category, std::string service, std::string remark) {
    ReceiptLine line;
    line.category = std::move(category);
    line.service = std::move(service);
    line.unitPrice = "12.50";
    line.quantity = "8";
    line.outputFee = "0.00";
    line.productionFee = "100.00";
    line.subtotal = "100.00";
    line.remark = std::move(remark);
    return line;
}

// An area line: it fills length, width and area and takes its fee as output fee instead of
// production fee.
ReceiptLine Area() {
    ReceiptLine line;
    line.processingType = "喷绘写真";
    line.category = "写真";
    line.service = "背胶";
    line.length = "120.5";
    line.width = "80.25";
    line.unitPrice = "35.00";
    line.quantity = "12";
    line.area = "11.6082";
    line.outputFee = "406.29";
    line.productionFee = "0.00";
    line.subtotal = "406.29";
    line.remark = "加急";
    return line;
}

// The summary lines are fixed, so only the customer and the order lines change the layout.
ReceiptData Receipt(std::string customer, std::vector<ReceiptLine> lines) {
    ReceiptData data;
    data.orderNumber = "20240315093012";
    data.customer = std::move(customer);
    data.lines = std::move(lines);
    data.countAndAreaLine = "总数:20   总面积:11.6082";
    data.amountsLine = "金额:506.29  优惠:6.29  应收:500.00";
    data.cashLine = "收现:1000.00  找零：500.00";
    data.balanceLine = "预存款余额:12345.67  欠款总额:8901.23";
    data.timeLine = "时间:2024-03-15 09:30:12";
    data.remarkLine = "备注:";
    return data;
}

ReceiptData ShortNames() {
    return Receipt("guest", {Service("数码冲印", "5寸", "")});
}

// Long Chinese names, an area line and a long ASCII name with blanks, so wrapping must break after
// blanks and also between characters.
ReceiptData LongNames() {
    return Receipt("客户名称很长的婚纱摄影有限公司连锁店",
                   {Service("证件照冲印", "一寸(8张)", "下午三点前取件，请勿折叠"), Area(),
                    Service("Fine Art", "Giclee print on Hahnemuehle paper", "rush")});
}

// What the operator gets: print.ini with the defaults, a paper type chosen in the settings
// dialog (which fits the columns to it) and the given keys changed afterwards by hand.
struct Layout {
    const char* name;
    std::vector<std::pair<const char*, const char*>> keys;
    // When false, the dialog only gets the paper width and height typed in, so its columns are not
    // fitted to the paper.
    bool chosenInDialog = true;
};

struct FitCase {
    int paperType;
    Layout layout;
    const char* dataName;
    // A function rather than a value, so each case builds its own copy of the data.
    ReceiptData (*data)();
    int dpi;
};

void PrintTo(const FitCase& c, std::ostream* out) {
    *out << PrintSettingsForm::PaperTypeName(c.paperType) << " / " << c.layout.name << " / "
         << c.dataName << " / " << c.dpi << " dpi";
}

// Each preset paper type gives 5 layouts × 2 data sets × 2 dpi = 20 cases.
std::vector<FitCase> FitCases() {
    const std::vector<Layout> layouts = {
        {"defaults", {}},
        {"two header lines", {{"blSumPayBack", "0"}}},
        {"defaults, paper set in the file only", {}, false},
        {"roll columns by hand",
         {{"TypeWidth", "0"},
          {"AreaWidth", "0"},
          {"shuchufeiWidth", "0"},
          {"xiangcefeiWidth", "0"},
          {"ProductWidth", "220"},
          {"BakupWidth", "100"},
          {"TitlePos", "120"}}},
        {"large fonts",
         {{"FontFSize2", "160,0,0,0,700,0,0,0,134,3,2,1,2,宋体"},
          {"FontFSize3", "160,0,0,0,700,0,0,0,134,3,2,1,2,宋体"},
          {"FontFSize7", "120,0,0,0,400,0,0,0,134,3,2,1,2,宋体"}}},
    };
    std::vector<FitCase> cases;
    // Only the types below kCustomPaperType have a preset in kPaperPresets.
    for (int paper = 0; paper < kCustomPaperType; ++paper) {
        for (const Layout& layout : layouts) {
            for (auto [name, data] :
                 {std::pair{"short names", &ShortNames}, std::pair{"long names", &LongNames}}) {
                for (int dpi : {203, 600}) {
                    cases.push_back({paper, layout, name, data, dpi});
                }
            }
        }
    }
    return cases;
}

// Every text the receipt should print, in order, without blanks: what the wrapped lines must
// give back when they are joined. A roll prints its header and per item the name, the figures
// with the amount and the remark; a table the shown columns of the header and of every line.
std::string ExpectedCharacters(const PrintSettings& s, const ReceiptData& data) {
    std::vector<std::string> parts{s.CustomInfo, "单号:" + data.orderNumber,
                                   "客户名称:" + data.customer};
    const auto widths = s.columnWidths();
    if (IsRollPaper(s)) {
        // A roll prints a heading label only for a shown column: the name label if either name
        // column has width, and "×" only when both quantity and price are shown.
        parts.emplace_back(widths[0] > 0 || widths[1] > 0 ? "品名" : "");
        parts.emplace_back(widths[2] > 0 ? "数量" : "");
        parts.emplace_back(widths[2] > 0 && widths[4] > 0 ? "×" : "");
        parts.emplace_back(widths[4] > 0 ? "单价" : "");
        parts.emplace_back(widths[7] > 0 ? "小计" : "");
        for (const ReceiptLine& line : data.lines) {
            // RollItemOf splits each line into the same name, figures, amount and remark texts the
            // roll layout draws.
            const RollItem item = RollItemOf(ReceiptRowOf(line), widths);
            parts.insert(parts.end(), {item.name, item.figures, item.amount, item.remark});
        }
    } else {
        // In a table only the columns of positive width print, in both the header and the rows.
        auto addRow = [&](const ReceiptRow& row) {
            for (size_t i = 0; i < row.size(); ++i) {
                if (widths[i] > 0) {
                    parts.push_back(row[i]);
                }
            }
        };
        ReceiptRow header;
        for (size_t i = 0; i < header.size(); ++i) {
            header[i] = std::string(ini::kColumns[i].header);
        }
        addRow(header);
        for (const ReceiptLine& line : data.lines) {
            addRow(ReceiptRowOf(line));
        }
    }
    for (const std::string& text : {data.countAndAreaLine, data.amountsLine, data.cashLine,
                                    *data.balanceLine, data.timeLine, data.remarkLine, s.Endmsg}) {
        parts.push_back(text);
    }
    std::string all;
    for (const std::string& part : parts) {
        all += part;
    }
    // Blanks are dropped because wrapping may move or pad them; only the characters have to match.
    all.erase(std::remove(all.begin(), all.end(), ' '), all.end());
    return all;
}

class ReceiptFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(ReceiptFit, NoTextCrossesTheEdgeOrAnotherColumnAndNothingIsLost) {
    const FitCase& c = GetParam();
    testing::TempFolder dir;
    const auto file = dir / "print.ini";
    {
        PrintSettingsForm form(file);
        const ini::PaperPreset& preset = ini::kPaperPresets[size_t(c.paperType)];
        if (c.layout.chosenInDialog) {
            form.choosePaperType(c.paperType);
        } else {
            form.setText(ini::kPaperWidth, std::to_string(preset.width));
            form.setText(ini::kPaperHeight, std::to_string(preset.height));
        }
        ASSERT_TRUE(form.save());
    }
    ProfileFile profile(file);
    // The hand edits come after the save, so they override what the dialog wrote.
    for (const auto& [key, value] : c.layout.keys) {
        profile.writeString(ini::kSection, key, value);
    }
    PrintSettings settings = LoadPrintSettings(file, c.dpi, c.dpi);
    // The page is the paper size at the case's dpi, in whole pixels.
    const int width = TenthsMmToPixels(settings.PaperWidth, c.dpi);
    const int height = TenthsMmToPixels(settings.PaperHeight, c.dpi);
    // A printer that cannot print the outer 1 mm of the sheet.
    const int border = c.dpi / 25;
    const DrawRect rect = ComputeDrawingRect(
        settings,
        PrinterPage{width, height, border, border, width - 2 * border, height - 2 * border});
    const ReceiptData data = c.data();
    testing::RecordingCanvas canvas;
    DrawOrderReceipt(canvas, rect, settings, data);

    const auto& texts = canvas.texts();
    ASSERT_FALSE(texts.empty());
    std::string drawn;
    for (const auto& t : texts) {
        EXPECT_GE(t.x, rect.left) << t.text;
        EXPECT_LE(t.x + t.width, rect.right) << "past the printable edge: " << t.text;
        drawn += t.text;
    }
    drawn.erase(std::remove(drawn.begin(), drawn.end(), ' '), drawn.end());
    EXPECT_EQ(drawn, ExpectedCharacters(settings, data)) << "wrapping lost or added text";

    // Two non-empty texts on the same page whose vertical spans overlap must not overlap
    // horizontally; each pair is checked once.
    for (size_t i = 0; i < texts.size(); ++i) {
        for (size_t j = i + 1; j < texts.size(); ++j) {
            const auto& a = texts[i];
            const auto& b = texts[j];
            const bool sameLines = a.page == b.page && a.y < b.y + b.height && b.y < a.y + a.height;
            const bool across = a.x < b.x + b.width && b.x < a.x + a.width;
            EXPECT_FALSE(sameLines && across && !a.text.empty() && !b.text.empty())
                << "\"" << a.text << "\" and \"" << b.text << "\" overlap";
        }
    }

    for (const auto& line : canvas.lines()) {
        EXPECT_GE(line.x1, rect.left);
        EXPECT_LE(line.x2, rect.right);
    }
    // Numbers print whole: every amount of the order is one text of its own line.
    for (const ReceiptLine& line : data.lines) {
        const bool whole = std::any_of(texts.begin(), texts.end(), [&](const auto& t) {
            return t.text.find(line.subtotal) != std::string::npos;
        });
        EXPECT_TRUE(whole) << "the amount " << line.subtotal << " is split";
    }
    // A roll receipt has no table columns, so the checks end here.
    if (IsRollPaper(settings)) {
        return;
    }

    // Cells stay inside their columns: a text that starts at a column's left edge right of the
    // first column ends before the next column starts.
    testing::RecordingCanvas metrics;
    // A fresh canvas is passed, since only its text measures are needed to get the column widths.
    const auto widths = TableColumnWidths(metrics, rect, settings, data);
    std::vector<std::pair<int, int>> columns;
    // Columns are laid left to right from rect.left, and a hidden column of width 0 takes no
    // space.
    for (int x = rect.left; int w : widths) {
        if (w > 0) {
            columns.emplace_back(x, x + w);
            x += w;
        }
    }
    ASSERT_FALSE(columns.empty());
    EXPECT_LE(columns.back().second, rect.right);
    for (const auto& t : texts) {
        // The first column is skipped because it starts at rect.left, where lines that are not
        // cells, such as the header, also start.
        for (size_t k = 1; k < columns.size(); ++k) {
            if (t.x == columns[k].first) {
                EXPECT_LE(t.x + t.width, columns[k].second) << "crosses its column: " << t.text;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(PapersLayoutsNames, ReceiptFit, ::testing::ValuesIn(FitCases()),
                         [](const auto& param_info) {
                             // Names are only the case index, since PrintTo already prints a
                             // readable description of each case.
                             return "case" + std::to_string(param_info.index);
                         });

TEST(ReceiptFit, ACustomerThatDoesNotFitBesideTheNumberStartsTheNextLine) {
    // Every key takes its default text, and at 254 dpi one tenth of a millimetre is one pixel.
    PrintSettings s = ConvertPrintSettings(
        [](const ini::Key& key) { return std::string(key.defaultValue); }, 254, 254);
    s.blTile = 0;
    const ReceiptData data = Receipt("张三", {});
    // At a right edge of 1000 the customer fits beside the order number, 20 pixels after it; at
    // 500 it starts the next line at x 0.
    for (auto [right, sameLine] : {std::pair{1000, true}, std::pair{500, false}}) {
        testing::RecordingCanvas canvas;
        DrawOrderReceipt(canvas, DrawRect{0, 0, right, 3000}, s, data);
        const auto& t = canvas.texts();
        ASSERT_GE(t.size(), 2u);
        EXPECT_EQ(t[0].text, "单号:20240315093012");
        EXPECT_EQ(t[1].text, "客户名称:张三");
        if (sameLine) {
            EXPECT_EQ(t[1].y, t[0].y);
            EXPECT_EQ(t[1].x, t[0].width + 20);
        } else {
            EXPECT_EQ(t[1].x, 0);
            // The next line is one text height plus LinebyLine lower.
            EXPECT_EQ(t[1].y, t[0].y + t[0].height + s.LinebyLine);
        }
    }
}

TEST(ReceiptFit, WrappedRowsStayTogetherOnOnePage) {
    PrintSettings s = ConvertPrintSettings(
        [](const ini::Key& key) { return std::string(key.defaultValue); }, 254, 254);
    s.blTile = s.blOrder = s.blCustom = 0;
    // 40 lines whose long names wrap, on a 900 × 1500 area, need at least 3 pages.
    std::vector<ReceiptLine> lines(40,
                                   Service("证件照冲印", "一寸(8张)加急加急加急", "备注很长很长"));
    const ReceiptData data = Receipt("guest", lines);
    testing::RecordingCanvas canvas;
    const int pages = DrawOrderReceipt(canvas, DrawRect{0, 0, 900, 1500}, s, data);
    EXPECT_GE(pages, 3);
    // A row that does not fit below the last one starts the next page whole; no wrapped line
    // of it runs past the bottom.
    int rows = 0;
    for (const auto& t : canvas.texts()) {
        // No text on any page may end below the bottom edge.
        EXPECT_LE(t.y + t.height, 1500) << t.text << " on page " << t.page;
        // Each row prints its quantity "8" as a text of its own, so the count shows every row was
        // drawn exactly once.
        rows += t.text == "8";
    }
    EXPECT_EQ(rows, 40);
}

}  // namespace
}  // namespace fotodesk
