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
#include "TestDatabase.h"
#include "common/Clock.h"
#include "history/OrderHistory.h"
#include "history/SpreadsheetExport.h"

namespace fotodesk {
namespace {

using testing::AddLine;
using testing::AddOrder;
using testing::ScriptedPrompter;
using testing::ServiceLine;

using testing::ReadBytes;

// One member of the workbook's zip container, read with the unzip tool.
std::string ZipMember(const std::filesystem::path& file, const std::string& member) {
    std::string command = "unzip -p '" + file.string() + "' " + member;
    FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        out.append(buffer, n);
    }
    pclose(pipe);
    return out;
}

// Sheet XML with each row on a line of its own, so a golden file reads and diffs by row.
std::string RowPerLine(std::string xml) {
    for (size_t at = 0; (at = xml.find("<row ", at)) != std::string::npos; at += 6) {
        xml.insert(at, "\n");
    }
    size_t end = xml.find("</sheetData>");
    if (end != std::string::npos) {
        xml.insert(end, "\n");
    }
    return xml;
}

std::string Unescape(std::string text) {
    static const std::pair<const char*, const char*> kEntities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
    for (const auto& [entity, plain] : kEntities) {
        for (size_t at; (at = text.find(entity)) != std::string::npos;) {
            text.replace(at, std::strlen(entity), plain);
        }
    }
    return text;
}

// The text cells of the first sheet by reference ("B2"), read back from the file.
std::map<std::string, std::string> ReadCells(const std::filesystem::path& file) {
    std::vector<std::string> strings;
    std::string shared = ZipMember(file, "xl/sharedStrings.xml");
    std::regex si("<si><t(?: xml:space=\"preserve\")?>([^<]*)</t></si>");
    for (std::sregex_iterator it(shared.begin(), shared.end(), si), end; it != end; ++it) {
        strings.push_back(Unescape((*it)[1]));
    }
    std::map<std::string, std::string> cells;
    std::string sheet = ZipMember(file, "xl/worksheets/sheet1.xml");
    std::regex cell("<c r=\"([A-Z]+[0-9]+)\"[^>]*t=\"s\"[^>]*><v>([0-9]+)</v></c>");
    for (std::sregex_iterator it(sheet.begin(), sheet.end(), cell), end; it != end; ++it) {
        cells[(*it)[1]] = strings.at(std::stoul((*it)[2]));
    }
    return cells;
}

// The rows of the sheet as tab-joined texts from column A to the last column.
std::vector<std::string> SheetRows(const std::filesystem::path& file, int columns) {
    std::map<std::string, std::string> cells = ReadCells(file);
    std::vector<std::string> rows;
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
            row += c + 1 < columns ? "\t" : "";
        }
        if (!any) {
            return rows;
        }
        rows.push_back(row);
    }
}

class SpreadsheetExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        Database& db = t.db();
        AddOrder(db, {"20240301100000", "张三", "138", "2024-03-01 10:00:00", "5.00", "", "5",
                      std::nullopt});
        AddOrder(db, {"20240301110000", "空单", "", "2024-03-01 11:00:00", "0", "", "0", ""});
        AddOrder(db, {"20240302120000", "O'Brien <&> 😀", "139", "2024-03-02 12:00:00", "20.00", "",
                      "0", ""});
        AddLine(db, "20240301100000", ServiceLine("数码冲印", "5寸", "1.00", "2", "2.00"));
        AddLine(db, "20240301100000", ServiceLine("数码冲印", "6寸", "1.50", "2", "3.00"));
        AddLine(db, "20240302120000",
                {"喷绘", "", "", "", "100", "50", "20", "1", "0.5000", "10.00", "2", "12.00",
                 "户外, 加急"});
        AddLine(db, "20240302120000",
                {std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                 std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                 std::nullopt});
        AddLine(db, "20240302120000", ServiceLine("制作", "相册", "6.00", "1", "6.00"));
        HistoryFilter all;
        all.dateRange = false;
        history.query(all);
    }

    std::filesystem::path file() const { return t.folder() / "test.xls"; }

    testing::TestDatabase t;
    ScriptedPrompter prompter;
    FixedClock clock{LocalDateTime{2024, 4, 2, 8, 0, 0}};
    OrderHistory history{t.db(), prompter, testing::Granting({Right::ExportHistory}), clock};
    std::vector<std::filesystem::path> opened;
    SpreadsheetExport exporter{t.folder().path(), prompter, [this](const std::filesystem::path& f) {
                                   opened.push_back(f);
                                   return opens;
                               }};
    bool opens = true;
};

TEST_F(SpreadsheetExportTest, HistoryWritesEveryLineOfEveryListedOrder) {
    prompter.expectAsk("提示", "数据已成功导出到Excel表格！是否现在编辑查看？", true);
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
        "3\t20240302120000\tO'Brien <&> 😀\t2024-03-02 12:00:00\t喷绘\t\t\t\t100\t50\t20\t1\t0."
        "5000\t10.00\t2\t12.00\t户外, 加急",
        "4\t20240302120000\tO'Brien <&> 😀\t2024-03-02 12:00:00\t\t\t\t\t\t\t\t\t\t\t\t\t",
        "5\t20240302120000\tO'Brien <&> 😀\t2024-03-02 "
        "12:00:00\t\t制作\t相册\t张\t\t\t6.00\t1\t\t\t\t6.00\t",
    };
    EXPECT_EQ(SheetRows(file(), 17), expected);

    // Layout and alignment as the sheet stores them: A to O of every row carry the left/top
    // format, P and Q none.
    std::string sheet = RowPerLine(ZipMember(file(), "xl/worksheets/sheet1.xml"));
    testing::ExpectMatchesGolden("history-export-sheet1.xml", sheet);
    std::string styles = ZipMember(file(), "xl/styles.xml");
    EXPECT_NE(styles.find("<alignment horizontal=\"left\" vertical=\"top\"/>"), std::string::npos);
}

TEST_F(SpreadsheetExportTest, OrderListWritesTheFourteenColumnsAsShown) {
    OrderLine line;
    line.cells = {"1", "", "数码冲印", "5寸", "张", "", "", "1.00", "3", "", "", "", "3.00", "'"};
    OrderLine area;
    area.cells = {"3",  "喷绘", "",       "",      "",  "100",   "50",
                  "20", "1",    "0.5000", "10.00", "2", "12.00", ""};
    prompter.expectAsk("提示", SpreadsheetExport::kDoneQuestion, false);
    ASSERT_TRUE(exporter.exportOrderLines({line, area}));
    EXPECT_TRUE(prompter.finished()) << prompter.report();
    EXPECT_TRUE(opened.empty());
    std::vector<std::string> expected = {
        "序号\t加工类型\t业务类别\t业务名称\t单位\t长度\t宽度\t单价\t数量\t面积\t输出费\t相册制作"
        "费\t小计\t备注",
        "1\t\t数码冲印\t5寸\t张\t\t\t1.00\t3\t\t\t\t3.00\t'",
        "3\t喷绘\t\t\t\t100\t50\t20\t1\t0.5000\t10.00\t2\t12.00\t",
    };
    EXPECT_EQ(SheetRows(file(), 14), expected);
}

TEST_F(SpreadsheetExportTest, ADesktopThatCannotOpenTheFileSaysSoAndKeepsIt) {
    opens = false;
    prompter.expectAsk("提示", SpreadsheetExport::kDoneQuestion, true)
        .expectTell("提示",
                    "无法打开“test.xls”：系统中没有能打开它的程序。\n它保存在：" + file().string());
    ASSERT_TRUE(exporter.exportOrderLines({}));
    EXPECT_TRUE(prompter.finished()) << prompter.report();
    EXPECT_TRUE(std::filesystem::exists(file()));
}

TEST_F(SpreadsheetExportTest, AnEmptyListWritesTheHeadersAndEachExportReplacesTheFile) {
    prompter.expectAsk("提示", SpreadsheetExport::kDoneQuestion, false);
    ASSERT_TRUE(history.exportListed(exporter));
    EXPECT_EQ(SheetRows(file(), 17).size(), 6u);

    prompter.expectAsk("提示", SpreadsheetExport::kDoneQuestion, false);
    ASSERT_TRUE(exporter.exportOrderLines({}));
    EXPECT_EQ(SheetRows(file(), 14).size(), 1u);

    HistoryFilter none;
    none.orderNumber = "no such order";
    history.query(none);
    prompter.expectAsk("提示", SpreadsheetExport::kDoneQuestion, false);
    ASSERT_TRUE(history.exportListed(exporter));
    std::vector<std::string> rows = SheetRows(file(), 17);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].substr(0, 6), "序号");
    EXPECT_TRUE(prompter.finished()) << prompter.report();
    // No temporary file is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(t.folder().path()),
                            std::filesystem::directory_iterator()),
              2);  // mydb.mdb and test.xls
}

TEST_F(SpreadsheetExportTest, AnOrderWhoseLinesCannotBeReadIsReportedAndSkipped) {
    t.db().execute("ALTER TABLE djmx RENAME TO djmx_old");
    prompter.expectTell("", "no such table: djmx")
        .expectTell("", "no such table: djmx")
        .expectTell("", "no such table: djmx")
        .expectAsk("提示", SpreadsheetExport::kDoneQuestion, false);
    ASSERT_TRUE(history.exportListed(exporter));
    EXPECT_TRUE(prompter.finished()) << prompter.report();
    EXPECT_EQ(SheetRows(file(), 17).size(), 1u);
}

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
        std::string before = std::filesystem::is_regular_file(file()) ? ReadBytes(file()) : "";
        prompter.expectTell("", "无法创建Excel应用！\n" + GetParam().reason(t.folder().path()));
        EXPECT_FALSE(history.exportListed(exporter));
        EXPECT_TRUE(prompter.finished()) << prompter.report();
        if (std::filesystem::is_regular_file(file())) {
            EXPECT_EQ(ReadBytes(file()), before);
        }
        std::filesystem::permissions(t.folder().path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(t.folder().path()),
                                std::filesystem::directory_iterator()),
                  std::string(GetParam().name) == "ReadOnlyFolder" ? 1 : 2);
    });
}

INSTANTIATE_TEST_SUITE_P(
    Targets, BlockedExportTest,
    ::testing::Values(BlockedCase{"Folder",
                                  [](const std::filesystem::path& folder) {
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
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace fotodesk
