/*
 * Tests how photos in a folder are measured, priced and gathered into rows, and how those rows
 * become order lines. FolderScanner walks the folder of a FolderScanJob, first reporting how many
 * entries it will look at, then handing each measured photo to a callback that adds it to
 * ScanResults under a merge mode, and reporting progress after each entry; a stop flag checked
 * between entries ends the walk early. ScanResults::finish orders, numbers and totals the rows,
 * and ScanRowsToOrderLines and ScanSummaryLine turn them into lines an OrderSheet adds up. Other
 * tests cover typed irregular pieces, price tables and the scan and measure commands.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "TempFolder.h"
#include "TestDatabase.h"
#include "TestImages.h"
#include "area/AreaCommands.h"
#include "area/AreaPriceTable.h"
#include "area/FolderScanner.h"
#include "area/IrregularAreaLine.h"
#include "area/ScanResults.h"
#include "common/AmountInput.h"
#include "common/DataFolder.h"
#include "common/ProfileFile.h"
#include "common/VipsStartup.h"
#include "order/OrderSheet.h"

using namespace fotodesk;
using fotodesk::testing::JfifPhoto;
using fotodesk::testing::TempFolder;
using fotodesk::testing::WriteBytes;

namespace {

// 王五 holds a.jpg and b.jpg of one size, a text file, and 大图 with one more of that size.
class FolderScanTest : public ::testing::Test {
protected:
    // Every photo is 3000 by 2000 pixels at 300 dpi, 10 by 6.667 inches, which is 25.40 by 16.93
    // cm and 0.0430 m².
    void SetUp() override {
        root_ = folder_ / "王五";
        std::filesystem::create_directories(root_ / "大图");
        WriteBytes(root_ / "a.jpg", JfifPhoto(300, 3000, 2000));
        WriteBytes(root_ / "b.jpg", JfifPhoto(300, 3000, 2000));
        WriteBytes(root_ / "说明.txt", "请尽快");
        WriteBytes(root_ / "大图" / "c.jpg", JfifPhoto(300, 3000, 2000));
    }

    // total stays -1 unless the scanner reports a count, so a test can tell a missing report from
    // zero.
    struct Outcome {
        bool completed;
        int total = -1;
        int processed = 0;
    };

    // Files that match no rule fall back to 相纸 at 35; the price table adds 写真布 at 55 for keyword
    // rules.
    Outcome scan(ScanResults& results, bool subfolders, ScanMergeMode merge, ScanRuleSet rules = {},
                 int stopAfter = -1) {
        FolderScanJob job;
        job.folder = root_;
        job.includeSubfolders = subfolders;
        job.defaultProcessingType = "相纸";
        job.defaultPrice = 35;
        job.rules = std::move(rules);
        job.prices = AreaPriceTable(std::vector<AreaPriceTable::Row>{{"写真布", "55"}});
        std::atomic<bool> stop{false};
        Outcome outcome{};
        // The three callbacks are, in order, the entry count, each measured photo and progress;
        // setting stop when progress reaches stopAfter makes the scanner stop before the next
        // entry.
        FolderScanner scanner(job, {[&](int total) { outcome.total = total; },
                                    [&](const ScannedFile& file) { results.add(file, merge); },
                                    [&](int processed, const std::string&) {
                                        outcome.processed = processed;
                                        if (processed == stopAfter) {
                                            stop = true;
                                        }
                                    }});
        // finish runs even after a stop, so the rows already added are numbered and totalled.
        outcome.completed = scanner.run(stop);
        results.finish();
        return outcome;
    }

    // Gathers one column of every row in display order.
    static std::vector<std::string> Column(const ScanResults& results, ScanRow::Column c) {
        std::vector<std::string> texts;
        for (const ScanRow& row : results.rows()) {
            texts.push_back(row[c]);
        }
        return texts;
    }

    TempFolder folder_;
    std::filesystem::path root_;
};

// A folder and a file named in GBK (from an old Windows disk) are measured by their real
// names and shown and stored in UTF-8; a name that is neither shows its bad bytes escaped.
TEST_F(FolderScanTest, NamesThatAreNotUtf8AreShownReadably) {
    std::filesystem::create_directories(root_ / "\xB4\xF3\xCD\xBC");  // 大图 in GBK
    WriteBytes(root_ / "\xB4\xF3\xCD\xBC" / "\xD5\xD5\xC6\xAC.jpg", JfifPhoto(300, 3000, 2000));
    // Besides a name in GBK, one name holds a byte that is valid in neither encoding.
    WriteBytes(root_ / "\xB4\xF3\xCD\xBC" / "x\xFF.jpg", JfifPhoto(300, 3000, 2000));
    ScanResults results;
    scan(results, true, ScanMergeMode::kNone);
    // Rows are sorted because their order is not what this test checks; each remark holds the path
    // from the chosen folder's name down.
    std::vector<std::string> remarks = Column(results, ScanRow::kRemark);
    std::sort(remarks.begin(), remarks.end());
    EXPECT_EQ(remarks, (std::vector<std::string>{"王五/a.jpg", "王五/b.jpg", "王五/大图/c.jpg",
                                                 "王五/大图/x\\xFF.jpg", "王五/大图/照片.jpg"}));
}

TEST_F(FolderScanTest, OneRowPerPhotoWithoutMerging) {
    ScanResults results;
    Outcome outcome = scan(results, false, ScanMergeMode::kNone);
    EXPECT_TRUE(outcome.completed);
    EXPECT_EQ(outcome.total, 3);  // the text file counts, the subfolder does not
    EXPECT_EQ(outcome.processed, 3);
    ASSERT_EQ(results.rows().size(), 2u);
    std::vector<std::string> remarks = Column(results, ScanRow::kRemark);
    std::sort(remarks.begin(), remarks.end());
    EXPECT_EQ(remarks, (std::vector<std::string>{"王五/a.jpg", "王五/b.jpg"}));
    // The cells are number, type, length, width, unit price, quantity, area, subtotal, remark and
    // level; 0.0430 × 35 = 1.505 gives 1.51.
    const ScanRow& row = results.rows()[0];
    EXPECT_EQ(row.cells, (std::array<std::string, ScanRow::kColumnCount>{
                             "1", "相纸", "25.40", "16.93", "35.00", "1", "0.0430", "1.51",
                             row[ScanRow::kRemark], "0"}));
    EXPECT_EQ(results.totals().quantity, "2");
    EXPECT_EQ(results.totals().area, "0.0860");
    // Two rows of 1.51 each: the total is what the order adds up from them, not 3.01 of the
    // unrounded amounts.
    EXPECT_EQ(results.totals().amount, "3.02");
    // The order adds the two rows and the summary line alike, so its total is twice 3.02 and its
    // area twice 0.0860.
    OrderSheet order;
    for (const OrderLine& line : ScanRowsToOrderLines(results.rows())) {
        order.AppendLine(line);
    }
    order.AppendLine(ScanSummaryLine("相纸", "35.00", results.totals(), results.rows()));
    order.RecomputeTotals();
    EXPECT_EQ(order.cashier().totalAmount, "6.04") << "rows and summary line agree";
    EXPECT_EQ(order.cashier().totalArea, "0.1720");
}

TEST_F(FolderScanTest, MergingBySizeWithinAFolderOrEverywhere) {
    ScanResults samePath;
    // Same-folder merging keeps one row per folder and size: two photos in 王五, one in 大图, the
    // subfolder's row after with level 1.
    scan(samePath, true, ScanMergeMode::kSameFolder);
    EXPECT_EQ(Column(samePath, ScanRow::kQuantity), (std::vector<std::string>{"2", "1"}));
    EXPECT_EQ(Column(samePath, ScanRow::kRemark), (std::vector<std::string>{"王五", "王五/大图"}));
    EXPECT_EQ(Column(samePath, ScanRow::kLevel), (std::vector<std::string>{"0", "1"}));
    EXPECT_EQ(Column(samePath, ScanRow::kNumber), (std::vector<std::string>{"1", "2"}));

    ScanResults all;
    // Merging everywhere folds all three photos into one row.
    scan(all, true, ScanMergeMode::kAll);
    ASSERT_EQ(all.rows().size(), 1u);
    EXPECT_EQ(all.rows()[0][ScanRow::kQuantity], "3");
    EXPECT_EQ(all.totals().quantity, "3");

    // A second scan without clearing merges into the rows already there.
    scan(all, true, ScanMergeMode::kAll);
    // Three more photos make six, and 6 × 0.0430 = 0.2580.
    EXPECT_EQ(all.rows()[0][ScanRow::kQuantity], "6");
    EXPECT_EQ(all.totals().area, "0.2580");
}

TEST_F(FolderScanTest, SubfolderRowsSortAfterTheFolderOwnRows) {
    ScanResults results;
    Outcome outcome = scan(results, true, ScanMergeMode::kNone);
    // With subfolders the count adds c.jpg but not the 大图 entry itself: a, b, the text file and c.
    EXPECT_EQ(outcome.total, 4);
    EXPECT_EQ(Column(results, ScanRow::kLevel), (std::vector<std::string>{"0", "0", "1"}));
    EXPECT_EQ(results.rows()[2][ScanRow::kRemark], "王五/大图/c.jpg");
    EXPECT_EQ(Column(results, ScanRow::kNumber), (std::vector<std::string>{"1", "2", "3"}));
}

TEST_F(FolderScanTest, QuantityPrefixAndKeywordRules) {
    // 3z-d.jpg carries the quantity 3 before the prefix z-; 布-e.jpg matches the keyword 布 and
    // takes 写真布 at 55 from the price table.
    WriteBytes(root_ / "3z-d.jpg", JfifPhoto(300, 3000, 2000));
    WriteBytes(root_ / "布-e.jpg", JfifPhoto(100, 1000, 1000));
    ScanRuleSet rules;
    rules.quantityPrefixEnabled = true;
    rules.quantityPrefix = "z-";
    rules.keywordRulesEnabled = true;
    rules.rules = {{"布", "写真布"}};
    ScanResults results;
    scan(results, false, ScanMergeMode::kNone, rules);
    bool sawPrefix = false;
    bool sawKeyword = false;
    for (const ScanRow& row : results.rows()) {
        if (row[ScanRow::kRemark] == "王五/3z-d.jpg") {
            sawPrefix = true;
            EXPECT_EQ(row[ScanRow::kQuantity], "3");
            EXPECT_EQ(row[ScanRow::kArea], "0.1290");  // from the rounded sizes
            // 0.1290 × 35 = 4.515, rounded to 4.52.
            EXPECT_EQ(row[ScanRow::kSubtotal], "4.52");
        }
        if (row[ScanRow::kRemark] == "王五/布-e.jpg") {
            sawKeyword = true;
            EXPECT_EQ(row[ScanRow::kProcessingType], "写真布");
            EXPECT_EQ(row[ScanRow::kUnitPrice], "55.00");
        }
    }
    EXPECT_TRUE(sawPrefix && sawKeyword);
}

TEST_F(FolderScanTest, StopsBetweenEntries) {
    // Twenty more photos make 24 entries with the subfolder, so stopping at the fifth leaves work
    // undone.
    for (int i = 0; i < 20; ++i) {
        WriteBytes(root_ / ("p" + std::to_string(i) + ".jpg"), JfifPhoto(300, 300, 300));
    }
    ScanResults results;
    Outcome outcome = scan(results, true, ScanMergeMode::kNone, {}, 5);
    EXPECT_FALSE(outcome.completed);
    EXPECT_EQ(outcome.total, 24);
    EXPECT_EQ(outcome.processed, 5);
    // At most five rows, since only five entries were processed.
    EXPECT_LE(results.rows().size(), 5u);
}

TEST_F(FolderScanTest, FolderLinksAreNotFollowedAndVanishedFoldersAreEmpty) {
    // A link inside 大图 back to the root would loop if followed.
    std::filesystem::create_directory_symlink(root_, root_ / "大图" / "loop");
    ScanResults results;
    Outcome outcome = scan(results, true, ScanMergeMode::kNone);
    EXPECT_TRUE(outcome.completed);
    // The link is neither counted nor entered: the same four entries and three rows.
    EXPECT_EQ(outcome.total, 4);
    EXPECT_EQ(results.rows().size(), 3u);

    // With the folder gone the scan still completes with a count of zero, and the empty totals
    // print as 0 and 0.00.
    std::filesystem::remove_all(root_);
    ScanResults none;
    outcome = scan(none, true, ScanMergeMode::kNone);
    EXPECT_TRUE(outcome.completed);
    EXPECT_EQ(outcome.total, 0);
    EXPECT_EQ(none.totals().quantity, "0");
    EXPECT_EQ(none.totals().amount, "0.00");
}

TEST(FolderScanner, RelativeFoldersStartAtTheChosenFolder) {
    // The prefix keeps the parent of the chosen folder with its trailing slash, ignoring a
    // trailing slash on the folder itself, so remarks start at the chosen folder's name.
    EXPECT_EQ(FolderScanner::BasePrefix("/相片/王五"), "/相片/");
    EXPECT_EQ(FolderScanner::BasePrefix("/相片/王五/"), "/相片/");
    EXPECT_EQ(FolderScanner::BasePrefix("/王五"), "/");
}

TEST(ScanResults, LinesForTheOrder) {
    ScanResults results;
    // A file of quantity 2 at 25.4 by 16.9333 cm: area 2 × 0.0430 = 0.0860, amount 0.0860 × 35 =
    // 3.01.
    ScannedFile file{"相纸", 35, 2, 25.4, 16.9333, "王五", "a.jpg", 0};
    results.add(file, ScanMergeMode::kNone);
    results.finish();
    std::vector<OrderLine> lines = ScanRowsToOrderLines(results.rows());
    ASSERT_EQ(lines.size(), 1u);
    // An order line leaves the first cell and three after the type empty, puts the sizes, price,
    // quantity, area and amount to the right, repeats the amount two cells later and ends with the
    // remark.
    EXPECT_EQ(lines[0].cells, (std::array<std::string, OrderLine::kColumnCount>{
                                  "", "相纸", "", "", "", "25.40", "16.93", "35.00", "2", "0.0860",
                                  "3.01", "", "3.01", "王五/a.jpg"}));
    EXPECT_TRUE(lines[0].isMeasuredAreaLine());

    // The summary line leaves the sizes empty, writes the given price as typed and takes quantity,
    // area and amount from the totals instead of pricing them again at 25.
    OrderLine summary = ScanSummaryLine("喷绘布", "25", results.totals(), results.rows());
    EXPECT_EQ(summary.cells, (std::array<std::string, OrderLine::kColumnCount>{
                                 "", "喷绘布", "", "", "", "", "", "25", "2", "0.0860", "3.01", "",
                                 "3.01", "王五/a.jpg"}));
    results.clear();
    // With no rows, the summary line carries zeros and an empty remark.
    OrderLine empty = ScanSummaryLine("相纸", "80", results.totals(), results.rows());
    EXPECT_EQ(empty[OrderLine::kQuantity], "0");
    EXPECT_EQ(empty[OrderLine::kArea], "0");
    EXPECT_EQ(empty[OrderLine::kSubtotal], "0");
    EXPECT_EQ(empty[OrderLine::kRemark], "");
}

TEST(IrregularAreaLine, PricesTheTypedPiece) {
    // 120 × 80 cm = 0.96 m², times 2 = 1.92, at 45 = 86.40; 33.3 × 33.3 cm = 0.110889 m², shown as
    // 0.11 but priced unrounded at 10 to give 1.11.
    struct {
        const char *length, *width, *quantity, *price, *area, *amount;
    } cases[] = {{"120", "80", "2", "45.00", "1.92", "86.40"},
                 {"33.3", "33.3", "1", "10", "0.11", "1.11"},
                 {"１００", "100", "3", "10", "3.00", "30.00"},
                 {"0", "100", "1", "10", "0.00", "0.00"}};
    for (const auto& c : cases) {
        // line is empty when the piece is refused.
        auto line = IrregularAreaLine(c.length, c.width, c.quantity, c.price, "横幅").line;
        ASSERT_TRUE(line) << c.length;
        // The length cell holds the input as CheckAmountInput normalizes it, so full-width digits
        // are stored as that check returns them.
        EXPECT_EQ((*line)[OrderLine::kLength], CheckAmountInput(c.length, AmountKind::Area));
        EXPECT_EQ((*line)[OrderLine::kQuantity], c.quantity);
        EXPECT_EQ((*line)[OrderLine::kArea], c.area);
        EXPECT_EQ((*line)[OrderLine::kOutputFee], c.amount);
        EXPECT_EQ((*line)[OrderLine::kSubtotal], c.amount);
        EXPECT_EQ((*line)[OrderLine::kRemark], "横幅");
        EXPECT_EQ((*line)[OrderLine::kProcessingType], "");
    }
    // An empty quantity or length gives no line.
    EXPECT_FALSE(IrregularAreaLine("120", "80", "", "45", "").line);
    EXPECT_FALSE(IrregularAreaLine("", "80", "1", "45", "").line);
    // A size or count that is no number refuses the piece instead of billing 0 or less.
    const struct {
        const char *length, *width, *quantity, *refusal;
    } refused[] = {{"abc", "100", "1", "长度"},
                   {"-120", "80", "1", "长度"},
                   {"120", "1e400", "1", "宽度"},
                   {"120", "80", "2.5", "数量"},
                   {"120", "80", "0", "数量"}};
    // The refusal text starts with the name of the field at fault; 1e400 is beyond the range of a
    // double.
    for (const auto& c : refused) {
        IrregularPiece piece = IrregularAreaLine(c.length, c.width, c.quantity, "45", "");
        EXPECT_FALSE(piece.line) << c.length << " " << c.width << " " << c.quantity;
        // rfind at position 0 checks that the refusal begins with the field name.
        EXPECT_EQ(piece.refusal.rfind(c.refusal, 0), 0u) << piece.refusal;
    }
}

TEST(AreaPriceTable, CustomerRowsOrTheTemplate) {
    fotodesk::testing::TestDatabase t;
    t.db().execute("insert into pmj(kh, jglx, jg, tsj) values ('王五', '相纸', '80', '70')");
    // With the flag set only the customer's own rows are listed; without it the seven template
    // types are.
    AreaPriceTable own = AreaPriceTable::Load(t.db(), "王五", true);
    EXPECT_EQ(own.processingTypes(), (std::vector<std::string>{"相纸"}));
    AreaPriceTable shop = AreaPriceTable::Load(t.db(), "王五", false);
    EXPECT_EQ(shop.processingTypes().size(), 7u);
    EXPECT_EQ(*shop.find("喷绘布")->price, "25");
    // The same row yields 70, its tsj value, with the flag and 80, its jg value, without; a type
    // with no row yields nullopt.
    EXPECT_EQ(AreaPriceTable::PriceOf(t.db(), "相纸", "王五", true), "70");
    EXPECT_EQ(AreaPriceTable::PriceOf(t.db(), "相纸", "王五", false), "80");
    EXPECT_EQ(AreaPriceTable::PriceOf(t.db(), "没有", "王五", false), std::nullopt);
    EXPECT_EQ(AreaPriceTable::TemplateProcessingTypes(t.db()).front(), "相纸");
}

TEST(AreaCommands, ScanPrintsRowsAndTotalsWithTheDataFolderRules) {
    fotodesk::testing::TestDatabase t;
    const DataFolder data = t.dataFolder();
    // The ScanSeting keys blsum and flag, read from the folder given by --data-dir, make 3z-a.jpg
    // count as three.
    ProfileFile(data.backupSettings()).writeString("ScanSeting", "blsum", "1");
    ProfileFile(data.backupSettings()).writeString("ScanSeting", "flag", "z-");
    TempFolder photos;
    std::filesystem::create_directory(photos / "王五");
    WriteBytes(photos / "王五" / "3z-a.jpg", JfifPhoto(300, 3000, 2000));
    WriteBytes(photos / "王五" / "notes.txt", "x");
    std::ostringstream out;
    std::ostringstream err;
    std::vector<std::string> args = {
        (photos / "王五").string(), "--type", "喷绘布", "--merge", "all", "--data-dir",
        t.folder().path().string()};
    ASSERT_EQ(RunScanCommand(args, out, err), 0) << err.str();
    // 喷绘布 is priced at 25 from the template; 0.1290 × 25 = 3.225 prints as 3.23, and notes.txt
    // yields no row.
    EXPECT_EQ(out.str(),
              "序号\t加工类型\t长度\t宽度\t单价\t数量\t面积\t小计\t备注\n"
              "1\t喷绘布\t25.40\t16.93\t25.00\t3\t0.1290\t3.23\t王五\n"
              "总数量：3\t总面积：0.1290\t总金额：3.23\n");
    // An unknown merge mode returns 2.
    EXPECT_EQ(RunScanCommand(std::vector<std::string>{"--merge", "some"}, out, err), 2);
}

TEST(AreaCommands, MeasurePrintsOneLinePerFile) {
    TempFolder folder;
    WriteBytes(folder / "a.jpg", JfifPhoto(300, 3000, 2000));
    WriteBytes(folder / "b.jpg", "text");
    std::ostringstream out;
    std::ostringstream err;
    std::vector<std::string> args = {(folder / "a.jpg").string(), (folder / "b.jpg").string()};
    // A file that cannot be measured makes the command return 1, while it still prints a failed
    // line of zeros for that file.
    EXPECT_EQ(RunMeasureCommand(args, out, err), 1);
    // Each line gives pixel size, resolution and its unit, the size in cm to four places and the
    // area in m² to six.
    EXPECT_EQ(out.str(), (folder / "a.jpg").string() +
                             "\t3000\t2000\t300\t300\tin\t25.4000\t16.9333\t0.043011\tok\n" +
                             (folder / "b.jpg").string() +
                             "\t0\t0\t0\t0\tin\t0.0000\t0.0000\t0.000000\tfailed\n");
}

}  // namespace
