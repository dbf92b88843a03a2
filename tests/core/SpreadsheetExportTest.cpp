/*
 * Tests that exported order history, order lists and plain rows become a workbook whose cells,
 * kinds and number formats read back as the program showed them. A fixture fills a test database
 * with three orders and their lines and lists all of them through OrderHistory. It builds a
 * SpreadsheetExport that writes into the test folder, asks its question through a scripted
 * prompter, and records each open request instead of launching anything. Helpers unzip the written
 * file and rebuild tab-joined rows from shared strings and stored numbers, so expected rows are
 * plain text. Each test scripts the prompter's questions in the order they must come and checks
 * that the script was used up.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <regex>

#include "AsOperator.h"
#include "FileBytes.h"
#include "Golden.h"
#include "HistoryFixture.h"
#include "ScriptedPrompter.h"
#include "StoredSheet.h"
#include "TestDatabase.h"
#include "common/Clock.h"
#include "history/OrderHistory.h"
#include "history/SpreadsheetExport.h"
#include "history/XlsxSheet.h"

namespace fotodesk {
namespace {

using testing::AddLine;
using testing::AddOrder;
using testing::ScriptedPrompter;
using testing::ServiceLine;

using testing::ReadBytes;
using testing::ReadStoredCells;
using testing::StoredCell;
using testing::Unescape;
using testing::ZipMember;

// A cell the written workbook must hold: its kind, its value and its number format.
struct ExpectedCell {
    // Cell reference such as "B2", used to look the cell up and to name it in failure messages.
    const char* ref;
    // True when the cell must be stored as a number rather than a shared string.
    bool number;
    // Compared as a double when number is true, and as exact text otherwise.
    const char* value;
    // Number format name as the sheet stores it, for example "General", "0.00" or "0.0000".
    const char* format;
};

// Checks each expected cell in turn against the cells read back, with the reference traced in any
// failure.
template <size_t N>
void ExpectCells(std::map<std::string, StoredCell>& cells, const ExpectedCell (&expected)[N]) {
    for (const ExpectedCell& e : expected) {
        SCOPED_TRACE(e.ref);
        // ASSERT returns from this function, so a missing cell ends the check and the later
        // expected cells are not looked at.
        ASSERT_EQ(cells.count(e.ref), 1u);
        EXPECT_EQ(cells[e.ref].number, e.number);
        if (e.number) {
            // The writer keeps 16 digits; the number read back is the same double.
            EXPECT_EQ(std::stod(cells[e.ref].value), std::stod(e.value));
        } else {
            EXPECT_EQ(cells[e.ref].value, e.value);
        }
        EXPECT_EQ(cells[e.ref].format, e.format);
    }
}

// Sheet XML with each row on a line of its own, so a golden file reads and diffs by row.
std::string RowPerLine(std::string xml) {
    // Each found tag gets a newline in front of it, after which at += 6 steps over that newline
    // plus the five characters of "<row ". Without the step the same tag would be found again and
    // the loop would never end.
    for (size_t at = 0; (at = xml.find("<row ", at)) != std::string::npos; at += 6) {
        xml.insert(at, "\n");
    }
    // The closing tag also gets its own line, so the last row ends with a newline like the others.
    size_t end = xml.find("</sheetData>");
    if (end != std::string::npos) {
        xml.insert(end, "\n");
    }
    return xml;
}

// The text cells of the first sheet by reference ("B2"), read back from the file.
std::map<std::string, std::string> ReadCells(const std::filesystem::path& file) {
    // The nth <si> match is shared string index n, so strings are pushed in document order.
    std::vector<std::string> strings;
    std::string shared = ZipMember(file, "xl/sharedStrings.xml");
    std::regex si("<si><t(?: xml:space=\"preserve\")?>([^<]*)</t></si>");
    for (std::sregex_iterator it(shared.begin(), shared.end(), si), end; it != end; ++it) {
        strings.push_back(Unescape((*it)[1]));
    }
    std::map<std::string, std::string> cells;
    std::string sheet = ZipMember(file, "xl/worksheets/sheet1.xml");
    // Only cells marked t="s" match, and their <v> holds an index into strings. strings.at throws
    // on an index that was not read, so a mismatch fails loudly instead of giving the wrong text.
    std::regex cell("<c r=\"([A-Z]+[0-9]+)\"[^>]*t=\"s\"[^>]*><v>([0-9]+)</v></c>");
    for (std::sregex_iterator it(sheet.begin(), sheet.end(), cell), end; it != end; ++it) {
        cells[(*it)[1]] = strings.at(std::stoul((*it)[2]));
    }
    return cells;
}

// The rows of the sheet as tab-joined texts from column A to the last column.
std::vector<std::string> SheetRows(const std::filesystem::path& file, int columns) {
    // Text cells come first, and numeric cells are then laid over them.
    std::map<std::string, std::string> cells = ReadCells(file);
    // Numbers read back in the form the program showed them.
    for (const auto& [ref, stored] : ReadStoredCells(file)) {
        if (stored.number) {
            // Decimals follow the stored format. For example, 20 with "0.00" reads back as
            // "20.00", 0.5 with "0.0000" as "0.5000", and 100 with "General" as "100" through
            // %.15g.
            const int decimals = stored.format == "0.00" ? 2 : stored.format == "0.0000" ? 4 : -1;
            char text[64];
            if (decimals < 0) {
                std::snprintf(text, sizeof text, "%.15g", std::stod(stored.value));
            } else {
                std::snprintf(text, sizeof text, "%.*f", decimals, std::stod(stored.value));
            }
            cells[ref] = text;
        }
    }
    std::vector<std::string> rows;
    // Rows are read from 1 upward until a row has no cell in the first columns columns. References
    // are built from one letter, so columns must be at most 26.
    for (int r = 1;; ++r) {
        std::string row;
        bool any = false;
        for (int c = 0; c < columns; ++c) {
            std::string ref = std::string(1, char('A' + c)) + std::to_string(r);
            auto it = cells.find(ref);
            if (it != cells.end()) {
                any = true;
                row += it->second;
            }
            // A tab goes between columns but none after the last, so 17 columns give 16 tabs and
            // empty cells show as empty fields.
            row += c + 1 < columns ? "\t" : "";
        }
        if (!any) {
            return rows;
        }
        rows.push_back(row);
    }
}

// Fixture: the database, prompter, fixed clock, history and exporter are members. They are built
// in declaration order, so t exists before history and exporter use its database and folder.
class SpreadsheetExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        Database& db = t.db();
        // Three orders follow. One has two print lines and one has none. The third has a customer
        // name with XML-special characters and an emoji, and holds an area line, an all-NULL line
        // and a production line.
        AddOrder(db, {"20240301100000", "张三", "138", "2024-03-01 10:00:00", "5.00", "", "5",
                      std::nullopt});
        // This order has no lines and must add no row to the history export.
        AddOrder(db, {"20240301110000", "空单", "", "2024-03-01 11:00:00", "0", "", "0", ""});
        AddOrder(db, {"20240302120000", "O'Brien <&> 😀", "139", "2024-03-02 12:00:00", "20.00", "",
                      "0", ""});
        AddLine(db, "20240301100000", ServiceLine("数码冲印", "5寸", "1.00", "2", "2.00"));
        AddLine(db, "20240301100000", ServiceLine("数码冲印", "6寸", "1.50", "2", "3.00"));
        AddLine(db, "20240302120000",
                {"喷绘", "", "", "", "100", "50", "20", "1", "0.5000", "10.00", "2", "12.00",
                 "户外, 加急"});
        // Every column NULL: in the sheet this becomes row 4, with only the index, order number,
        // name and time filled from the order.
        AddLine(db, "20240302120000",
                {std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                 std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                 std::nullopt});
        AddLine(db, "20240302120000", ServiceLine("制作", "相册", "6.00", "1", "6.00"));
        // With no date range the query lists all three orders, whatever day the clock gives.
        HistoryFilter all;
        all.dateRange = false;
        history.query(all);
    }

    std::filesystem::path file() const { return t.folder() / "test.xls"; }

    testing::TestDatabase t;
    ScriptedPrompter prompter;
    FixedClock clock{LocalDateTime{2024, 4, 2, 8, 0, 0}};
    // The history is granted only the export right.
    OrderHistory history{t.db(), prompter, testing::Granting({Right::ExportHistory}), clock};
    std::vector<std::filesystem::path> opened;
    // The opener records each path it is asked to open and answers with opens. opens is declared
    // after exporter but is only read when the callback runs, after construction.
    SpreadsheetExport exporter{t.folder().path(), prompter, [this](const std::filesystem::path& f) {
                                   opened.push_back(f);
                                   return opens;
                               }};
    bool opens = true;
};

// Answering yes to the question must open the written file exactly once.
TEST_F(SpreadsheetExportTest, HistoryWritesEveryLineOfEveryListedOrder) {
    prompter.expectAsk(
        "提示", "数据已成功导出到Excel表格：\n" + file().string() + "\n是否现在编辑查看？", true);
    ASSERT_TRUE(history.exportListed(exporter));
    EXPECT_TRUE(prompter.finished()) << prompter.report();
    EXPECT_EQ(opened, std::vector<std::filesystem::path>{file()});

    // The order without lines adds no row; NULL columns stay empty.
    std::vector<std::string> expected = {
        "序号\t单号\t客户名称\t时间\t加工类型\t业务类别\t业务名称\t单位\t长度\t宽度\t单价\t数量\t"
        "面积\t输出费\t制作费\t小计\t备注",
        "1\t20240301100000\t张三\t2024-03-01 10:00:00\t\t数码冲印\t5寸\t张\t\t\t1.00\t2\t\t\t\t2."
        "00\t",
        "2\t20240301100000\t张三\t2024-03-01 10:00:00\t\t数码冲印\t6寸\t张\t\t\t1.50\t2\t\t\t\t3."
        "00\t",
        "3\t20240302120000\tO'Brien <&> 😀\t2024-03-02 12:00:00\t喷绘\t\t\t\t100\t50\t20.00\t1\t0."
        "5000\t10.00\t2.00\t12.00\t户外, 加急",
        "4\t20240302120000\tO'Brien <&> 😀\t2024-03-02 12:00:00\t\t\t\t\t\t\t\t\t\t\t\t\t",
        "5\t20240302120000\tO'Brien <&> 😀\t2024-03-02 "
        "12:00:00\t\t制作\t相册\t张\t\t\t6.00\t1\t\t\t\t6.00\t",
    };
    // Seventeen columns A to Q: a header row and one row per line, in order, numbered 1 to 5.
    EXPECT_EQ(SheetRows(file(), 17), expected);

    // Layout and alignment as the sheet stores them: A to O of every row carry the left/top
    // format, P and Q none.
    std::string sheet = RowPerLine(ZipMember(file(), "xl/worksheets/sheet1.xml"));
    // The sheet XML is compared with a golden file row by row, which fixes layout and per-cell
    // styles.
    testing::ExpectMatchesGolden("history-export-sheet1.xml", sheet);
    std::string styles = ZipMember(file(), "xl/styles.xml");
    // The styles part must define the left/top alignment that columns A to O refer to.
    EXPECT_NE(styles.find("<alignment horizontal=\"left\" vertical=\"top\"/>"), std::string::npos);
}

// An order list has fourteen columns. Answering no to the question opens nothing.
TEST_F(SpreadsheetExportTest, OrderListWritesTheFourteenColumnsAsShown) {
    OrderLine line;
    // A lone apostrophe in the last column must stay literal text in the sheet.
    line.cells = {"1", "", "数码冲印", "5寸", "张", "", "", "1.00", "3", "", "", "", "3.00", "'"};
    OrderLine area;
    // "20" and "2" come back as "20.00" and "2.00" because they are stored as numbers with format
    // "0.00".
    area.cells = {"3",  "喷绘", "",       "",      "",  "100",   "50",
                  "20", "1",    "0.5000", "10.00", "2", "12.00", ""};
    prompter.expectAsk("提示", SpreadsheetExport::DoneQuestion(file()), false);
    ASSERT_TRUE(exporter.exportOrderLines({line, area}));
    EXPECT_TRUE(prompter.finished()) << prompter.report();
    EXPECT_TRUE(opened.empty());
    std::vector<std::string> expected = {
        "序号\t加工类型\t业务类别\t业务名称\t单位\t长度\t宽度\t单价\t数量\t面积\t输出费\t相册制作"
        "费\t小计\t备注",
        "1\t\t数码冲印\t5寸\t张\t\t\t1.00\t3\t\t\t\t3.00\t'",
        "3\t喷绘\t\t\t\t100\t50\t20.00\t1\t0.5000\t10.00\t2.00\t12.00\t",
    };
    EXPECT_EQ(SheetRows(file(), 14), expected);
}

// When the opener fails, a second message names the file and where it was kept, and the file stays
// on disk.
TEST_F(SpreadsheetExportTest, ADesktopThatCannotOpenTheFileSaysSoAndKeepsIt) {
    opens = false;
    prompter.expectAsk("提示", SpreadsheetExport::DoneQuestion(file()), true)
        .expectTell("提示",
                    "无法打开“test.xls”：系统中没有能打开它的程序。\n它保存在：" + file().string());
    // An empty list still writes a file, and the call reports success.
    ASSERT_TRUE(exporter.exportOrderLines({}));
    EXPECT_TRUE(prompter.finished()) << prompter.report();
    EXPECT_TRUE(std::filesystem::exists(file()));
}

// Each export writes the same file name again. History gives six rows (header and five lines), an
// empty order list gives one, and a query that matches nothing gives the header only.
TEST_F(SpreadsheetExportTest, AnEmptyListWritesTheHeadersAndEachExportReplacesTheFile) {
    prompter.expectAsk("提示", SpreadsheetExport::DoneQuestion(file()), false);
    ASSERT_TRUE(history.exportListed(exporter));
    EXPECT_EQ(SheetRows(file(), 17).size(), 6u);

    prompter.expectAsk("提示", SpreadsheetExport::DoneQuestion(file()), false);
    ASSERT_TRUE(exporter.exportOrderLines({}));
    EXPECT_EQ(SheetRows(file(), 14).size(), 1u);

    HistoryFilter none;
    none.orderNumber = "no such order";
    history.query(none);
    prompter.expectAsk("提示", SpreadsheetExport::DoneQuestion(file()), false);
    ASSERT_TRUE(history.exportListed(exporter));
    std::vector<std::string> rows = SheetRows(file(), 17);
    ASSERT_EQ(rows.size(), 1u);
    // "序号" is two three-byte UTF-8 characters, so the first six bytes hold the whole header of
    // column A.
    EXPECT_EQ(rows[0].substr(0, 6), "序号");
    EXPECT_TRUE(prompter.finished()) << prompter.report();
    // No temporary file is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(t.folder().path()),
                            std::filesystem::directory_iterator()),
              2);  // mydb.mdb and test.xls
}

// With the line table renamed, reading lines fails for each of the three listed orders, including
// the one without lines. Each failure is told once with an empty title, and the sheet keeps only
// its header row.
TEST_F(SpreadsheetExportTest, AnOrderWhoseLinesCannotBeReadIsReportedAndSkipped) {
    t.db().execute("ALTER TABLE djmx RENAME TO djmx_old");
    prompter.expectTell("", "no such table: djmx")
        .expectTell("", "no such table: djmx")
        .expectTell("", "no such table: djmx")
        .expectAsk("提示", SpreadsheetExport::DoneQuestion(file()), false);
    ASSERT_TRUE(history.exportListed(exporter));
    EXPECT_TRUE(prompter.finished()) << prompter.report();
    EXPECT_EQ(SheetRows(file(), 17).size(), 1u);
}

// Amounts, quantities, areas and lengths are numbers the sheet can sum; order numbers,
// telephones and texts that only look like numbers stay texts.
TEST_F(SpreadsheetExportTest, NumbersAreStoredAsNumbersAndTextsAsTexts) {
    OrderLine line;
    line.cells = {"1",     "喷绘", "户外",   "写真",  "平方", "120.5", "80",
                  "45.00", "2",    "1.9280", "86.76", "0",    "86.76", "13800138000"};
    OrderLine odd;
    odd.cells = {"2",        "",    "数码冲印", "5寸",   "张",  "",   "",
                 "1,000.00", "2张", "",         "-3.50", "1e3", " 4", "20240301100000"};
    prompter.expectAsk("提示", SpreadsheetExport::DoneQuestion(file()), false);
    ASSERT_TRUE(exporter.exportOrderLines({line, odd}));
    EXPECT_TRUE(prompter.finished()) << prompter.report();

    // Lengths and counts stay "General". Prices, fees and subtotals take "0.00", and the area
    // takes "0.0000", so 45.00 is stored as 45 and 1.9280 as 1.928.
    const ExpectedCell expected[] = {
        {"A2", true, "1", "General"},
        {"B2", false, "喷绘", "General"},
        {"F2", true, "120.5", "General"},
        {"G2", true, "80", "General"},
        {"H2", true, "45", "0.00"},
        {"I2", true, "2", "General"},
        {"J2", true, "1.928", "0.0000"},
        {"K2", true, "86.76", "0.00"},
        {"L2", true, "0", "0.00"},
        {"M2", true, "86.76", "0.00"},
        {"N2", false, "13800138000", "General"},
        // Texts that are not plain numbers stay as the order list showed them.
        {"H3", false, "1,000.00", "General"},
        {"I3", false, "2张", "General"},
        {"K3", true, "-3.5", "0.00"},
        {"L3", false, "1e3", "General"},
        {"M3", false, " 4", "General"},
        {"N3", false, "20240301100000", "General"},
        {"A1", false, "序号", "General"},
    };
    std::map<std::string, StoredCell> cells = ReadStoredCells(file());
    ExpectCells(cells, expected);
    // Empty cells stay empty, not zero.
    EXPECT_EQ(cells.count("F3"), 0u);
    EXPECT_EQ(cells.count("J3"), 0u);
}

// History export keeps order numbers and times as texts, while index, price, quantity, area and
// money columns become numbers.
TEST_F(SpreadsheetExportTest, HistoryKeepsOrderNumbersAsTextsAndAmountsAsNumbers) {
    prompter.expectAsk("提示", SpreadsheetExport::DoneQuestion(file()), false);
    ASSERT_TRUE(history.exportListed(exporter));
    std::map<std::string, StoredCell> cells = ReadStoredCells(file());
    // The fourteen-digit order number would read as 2.02403E+13 as a number.
    EXPECT_FALSE(cells["B2"].number);
    EXPECT_EQ(cells["B2"].value, "20240301100000");
    EXPECT_FALSE(cells["D2"].number);
    // A6 is the index of the fifth line, stored as the number 5.
    EXPECT_TRUE(cells["A6"].number);
    EXPECT_EQ(cells["A6"].value, "5");
    // 单价 数量 面积 输出费 制作费 小计 of the area line; 小计 in P is outside the aligned columns
    // and still carries its number format.
    EXPECT_EQ(cells["K4"].format, "0.00");
    EXPECT_EQ(cells["K4"].value, "20");
    EXPECT_TRUE(cells["L4"].number);
    EXPECT_EQ(cells["M4"].format, "0.0000");
    EXPECT_EQ(cells["M4"].value, "0.5");
    EXPECT_EQ(cells["N4"].format, "0.00");
    EXPECT_EQ(cells["O4"].format, "0.00");
    EXPECT_TRUE(cells["P4"].number);
    EXPECT_EQ(cells["P4"].format, "0.00");
    EXPECT_EQ(cells["P4"].value, "12");
    EXPECT_FALSE(cells["Q4"].number);
    // The money of the sheet adds up to the lines' subtotals.
    double subtotals = 0;
    // Rows 2 to 6 hold the five lines. The all-NULL line in row 5 has no number in P and adds
    // nothing, so the sum is 2 + 3 + 12 + 6.
    for (int row = 2; row <= 6; ++row) {
        const StoredCell& cell = cells["P" + std::to_string(row)];
        if (cell.number) {
            subtotals += std::stod(cell.value);
        }
    }
    EXPECT_DOUBLE_EQ(subtotals, 2 + 3 + 12 + 6);
}

// PlainNumber accepts an optional leading minus, digits, and an optional fraction with digits on
// both sides of the point. A leading plus, spaces, exponents, grouping commas, words, inf and nan
// are rejected, and so is a sixteenth digit, while fifteen digits are still accepted.
TEST(PlainNumberTest, OnlyPlainDecimalTextsAreNumbers) {
    struct Case {
        const char* text;
        std::optional<double> number;
    };
    const Case cases[] = {
        {"0", 0.0},
        {"12", 12.0},
        {"12.50", 12.5},
        {"-3.25", -3.25},
        {"0.0001", 0.0001},
        {"123456789012345", 123456789012345.0},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"+5", std::nullopt},
        {"5.", std::nullopt},
        {".5", std::nullopt},
        {"1.2.3", std::nullopt},
        {"1e3", std::nullopt},
        {" 4", std::nullopt},
        {"4 ", std::nullopt},
        {"1,000", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"2张", std::nullopt},
        {"1234567890123456", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(XlsxSheet::PlainNumber(c.text), c.number);
    }
}

// The chooser is offered the default path and its answer decides the target; nullopt means cancel.
TEST_F(SpreadsheetExportTest, TheChosenFileIsWrittenAndNamedAndACancelWritesNothing) {
    std::vector<std::filesystem::path> proposed;
    std::optional<std::filesystem::path> answer;
    exporter.setFileChooser([&](const std::filesystem::path& offered) {
        proposed.push_back(offered);
        return answer;
    });

    // Cancelled: no file, no message.
    EXPECT_FALSE(history.exportListed(exporter));
    EXPECT_FALSE(exporter.exportOrderLines({}));
    EXPECT_FALSE(exporter.exportRows({{"统计报表"}}));
    EXPECT_TRUE(prompter.finished()) << prompter.report();
    // The chooser is asked once per export, each time with the default test.xls.
    EXPECT_EQ(proposed, (std::vector<std::filesystem::path>{file(), file(), file()}));
    EXPECT_FALSE(std::filesystem::exists(file()));

    // Another name in another folder: the question names it.
    const std::filesystem::path other = t.folder() / "报表" / "三月 订单.xlsx";
    std::filesystem::create_directories(other.parent_path());
    answer = other;
    prompter.expectAsk(
        "提示", "数据已成功导出到Excel表格：\n" + other.string() + "\n是否现在编辑查看？", true);
    ASSERT_TRUE(history.exportListed(exporter));
    EXPECT_TRUE(prompter.finished()) << prompter.report();
    EXPECT_EQ(opened, std::vector<std::filesystem::path>{other});
    EXPECT_EQ(SheetRows(other, 17).size(), 6u);
    EXPECT_FALSE(std::filesystem::exists(file()));

    // A folder that does not exist is refused in words, and nothing is left behind.
    const std::filesystem::path missing = t.folder() / "没有" / "test.xls";
    answer = missing;
    prompter.expectTell(
        "", "无法创建Excel应用！\n无法写入 " + missing.parent_path().string() + "：文件夹不存在。");
    EXPECT_FALSE(exporter.exportOrderLines({}));
    EXPECT_TRUE(prompter.finished()) << prompter.report();
    EXPECT_FALSE(std::filesystem::exists(missing.parent_path()));
}

// Rows of texts take the kinds their columns are given, the same for every row or row by row
// (a sheet of several tables); without kinds a row stays texts.
TEST_F(SpreadsheetExportTest, RowsTakeTheKindsOfTheirColumns) {
    using Column = XlsxSheet::Column;
    // The first row is a title. Rows 2 to 4 get the table's kinds, and row 5 lies past the kinds
    // given.
    const std::vector<std::vector<std::string>> rows = {
        {"标题"},
        {"名称", "金额", "数量"},
        {"甲", "12.50", "3"},
        {"合计", "1,000.00", "3件"},
        {"乙", "5.00", "1"},
    };
    const std::vector<Column> table = {Column::Text, Column::Money, Column::Number};
    prompter.expectAsk("提示", SpreadsheetExport::DoneQuestion(file()), false);
    // Kinds are given row by row: {} leaves row 1 as texts. A text that is not a plain number
    // stays text even in a Money or Number column, as "金额" and "1,000.00" show.
    ASSERT_TRUE(exporter.exportRows(rows, {{}, table, table, table}));
    EXPECT_TRUE(prompter.finished()) << prompter.report();

    // Money cells take "0.00" and Number cells "General".
    const ExpectedCell byRow[] = {
        {"A1", false, "标题", "General"},
        {"B2", false, "金额", "General"},
        {"C2", false, "数量", "General"},
        {"A3", false, "甲", "General"},
        {"B3", true, "12.5", "0.00"},
        {"C3", true, "3", "General"},
        {"B4", false, "1,000.00", "General"},
        {"C4", false, "3件", "General"},
        // A row after the kinds given is texts.
        {"B5", false, "5.00", "General"},
        {"C5", false, "1", "General"},
    };
    std::map<std::string, StoredCell> cells = ReadStoredCells(file());
    ExpectCells(cells, byRow);

    // The same kinds for every row: the headers stay texts, the rest follows the kinds.
    prompter.expectAsk("提示", SpreadsheetExport::DoneQuestion(file()), false);
    // One list of kinds applies to every row. The header texts still fail PlainNumber and stay
    // texts, while row 5 now follows the kinds.
    ASSERT_TRUE(exporter.exportRows(rows, table));
    EXPECT_TRUE(prompter.finished()) << prompter.report();
    cells = ReadStoredCells(file());
    EXPECT_FALSE(cells["B2"].number);
    EXPECT_TRUE(cells["B5"].number);
    EXPECT_EQ(cells["B5"].format, "0.00");
    EXPECT_TRUE(cells["C5"].number);
    EXPECT_FALSE(cells["C4"].number);
}

// One way to block the export: name also serves as the test name, block sets up the obstacle in
// the folder, and reason builds the expected wording for that folder.
struct BlockedCase {
    const char* name;
    void (*block)(const std::filesystem::path& folder);
    std::string (*reason)(const std::filesystem::path& folder);
};

class BlockedExportTest : public SpreadsheetExportTest,
                          public ::testing::WithParamInterface<BlockedCase> {};

// Run as an operator: permissions do not bind the superuser that CI runs as.
TEST_P(BlockedExportTest, TellsWhyAndKeepsWhatIsThere) {
    testing::AsOperator(t.folder().path(), [&] {
        GetParam().block(t.folder().path());
        // Whatever file was at the target is saved, so a failed export can be shown to leave its
        // bytes unchanged.
        std::string before = std::filesystem::is_regular_file(file()) ? ReadBytes(file()) : "";
        prompter.expectTell("", "无法创建Excel应用！\n" + GetParam().reason(t.folder().path()));
        EXPECT_FALSE(history.exportListed(exporter));
        EXPECT_TRUE(prompter.finished()) << prompter.report();
        if (std::filesystem::is_regular_file(file())) {
            EXPECT_EQ(ReadBytes(file()), before);
        }
        // Owner rights are given back so the folder can be listed here and removed afterwards. In
        // the ReadOnlyFolder case it was made 0555.
        std::filesystem::permissions(t.folder().path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add);
        // With a read-only folder no test.xls ever exists, which leaves only the database. In the
        // other cases the blocking file or folder remains beside it.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(t.folder().path()),
                                std::filesystem::directory_iterator()),
                  std::string(GetParam().name) == "ReadOnlyFolder" ? 1 : 2);
    });
}

INSTANTIATE_TEST_SUITE_P(
    Targets, BlockedExportTest,
    ::testing::Values(BlockedCase{"Folder",
                                  [](const std::filesystem::path& folder) {
                                      // A non-empty folder takes the file's name, so it cannot be
                                      // replaced by a file.
                                      std::filesystem::create_directory(folder / "test.xls");
                                      std::ofstream(folder / "test.xls" / "keep.txt") << "keep";
                                  },
                                  [](const std::filesystem::path& folder) {
                                      return "无法写入 " + (folder / "test.xls").string() +
                                             "：同名的文件夹已存在。";
                                  }},
                      BlockedCase{"ReadOnlyFile",
                                  [](const std::filesystem::path& folder) {
                                      std::ofstream(folder / "test.xls") << "previous export";
                                      // The earlier export is made read-only (0444), and its
                                      // content must survive.
                                      chmod((folder / "test.xls").c_str(), 0444);
                                  },
                                  [](const std::filesystem::path& folder) {
                                      return "无法写入 " + (folder / "test.xls").string() +
                                             "：文件是只读的。";
                                  }},
                      BlockedCase{
                          "ReadOnlyFolder",
                          [](const std::filesystem::path& folder) { chmod(folder.c_str(), 0555); },
                          [](const std::filesystem::path& folder) {
                              return "无法写入 " + folder.string() + "：没有写入权限。";
                          }}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace fotodesk
