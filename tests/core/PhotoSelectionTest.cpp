/*
 * Checks the photo selection list, its order lines, the price catalogue, the copy setting and the
 * copier that places selected photos for production. PhotoSelection rows are built with add and
 * addAll and read back as text fields and totals. Those rows feed orderLines and
 * ProductionCopier::copy, whose result ProductionCopier::report turns into prompts checked by a
 * scripted prompter. PhotoCatalogue reads service prices from a test database.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "AsOperator.h"
#include "FileBytes.h"
#include "ScriptedPrompter.h"
#include "TempFolder.h"
#include "TestDatabase.h"
#include "common/Clock.h"
#include "common/ProfileFile.h"
#include "photo/PhotoCatalogue.h"
#include "photo/PhotoSelection.h"
#include "photo/PhotoSettings.h"
#include "photo/ProductionCopier.h"

using namespace fotodesk;
using fotodesk::testing::ScriptedPrompter;
using fotodesk::testing::TempFolder;

namespace {

// Two fixed services: category, service name, unit and price text, one price with decimals and one
// without.
const PhotoSelection::Service kFive{"数码冲印", "5寸", "张", "1.50"};
const PhotoSelection::Service kSix{"数码冲印", "6寸", "张", "2"};

// Collects one text field from every row in order, picked by a pointer to a Row member.
std::vector<std::string> Column(const PhotoSelection& selection,
                                std::string PhotoSelection::Row::*field) {
    std::vector<std::string> values;
    for (const auto& row : selection.rows()) {
        values.push_back(row.*field);
    }
    return values;
}

// The second add of the same photo, folder and service raises that row's quantity by one, ignoring
// the "7": 3 becomes 4, and 4 × 1.50 gives subtotal 6.00.
TEST(PhotoSelectionTest, SamePhotoAndServiceRaisesTheQuantityWhateverTheBoxHolds) {
    PhotoSelection selection;
    EXPECT_EQ(selection.add("a.jpg", "/shop/王五", kFive, "3"), 0u);
    // add returns the index of the row it created or raised, here the first row both times.
    EXPECT_EQ(selection.add("a.jpg", "/shop/王五", kFive, "7"), 0u);
    selection.add("a.jpg", "/shop/王五", kSix, "1");   // other service: own row
    selection.add("a.jpg", "/shop/李四", kFive, "1");  // same name, other folder: own row
    ASSERT_EQ(selection.rows().size(), 3u);
    const auto& first = selection.rows()[0];
    EXPECT_EQ(first.number, "1");
    EXPECT_EQ(first.quantity, "4");
    EXPECT_EQ(first.subtotal, "6.00");
    EXPECT_EQ(first.unit, "张");
    EXPECT_EQ(first.price, "1.50");
    EXPECT_EQ(Column(selection, &PhotoSelection::Row::folder),
              (std::vector<std::string>{"/shop/王五", "/shop/王五", "/shop/李四"}));
    // Totals: 4 + 1 + 1 = 6 pieces, and 6.00 + 2.00 + 1.50 = 9.50.
    EXPECT_EQ(selection.totalQuantityText(), "6");
    EXPECT_EQ(selection.totalAmountText(), "9.50");
}

TEST(PhotoSelectionTest, WholeFolderTwiceRaisesEveryRow) {
    PhotoSelection selection;
    std::vector<std::string> names;
    for (int i = 1; i <= 12; ++i) {
        names.push_back("p" + std::to_string(i) + ".jpg");
    }
    selection.addAll(names, "/f", kFive, "2");
    EXPECT_EQ(selection.rows().size(), 12u);
    EXPECT_EQ(selection.totalQuantityText(), "24");
    // The repeated whole-folder add raises each of the 12 rows from 2 to 3, so the amount is 12 ×
    // 3 × 1.50 = 54.00.
    selection.addAll(names, "/f", kFive, "2");
    EXPECT_EQ(selection.rows().size(), 12u);
    EXPECT_EQ(selection.rows()[11].quantity, "3");
    EXPECT_EQ(selection.rows()[11].number, "12");
    EXPECT_EQ(selection.totalAmountText(), "54.00");
}

TEST(PhotoSelectionTest, ModifyKeepsUnitAndPriceDeleteKeepsNumbers) {
    PhotoSelection selection;
    selection.add("a.jpg", "/f", kFive, "1");
    selection.add("b.jpg", "/f", kFive, "1");
    selection.add("c.jpg", "/f", kFive, "1");
    // modify replaces category, service and quantity but keeps unit and price, so 4 × 1.50 gives
    // 6.00.
    EXPECT_TRUE(selection.modify(0, "证件照", "一寸", "4"));
    EXPECT_EQ(selection.rows()[0].service, "一寸");
    EXPECT_EQ(selection.rows()[0].price, "1.50");
    EXPECT_EQ(selection.rows()[0].subtotal, "6.00");
    // Removing a row does not renumber the rest, leaving numbers 1 and 3; an index past the end
    // returns false for both calls.
    EXPECT_TRUE(selection.remove(1));
    EXPECT_FALSE(selection.remove(5));
    EXPECT_FALSE(selection.modify(5, "", "", "1"));
    EXPECT_EQ(Column(selection, &PhotoSelection::Row::number),
              (std::vector<std::string>{"1", "3"}));
    EXPECT_EQ(selection.totalQuantityText(), "5");
    selection.clear();
    EXPECT_EQ(selection.totalQuantityText(), "0");
    EXPECT_EQ(selection.totalAmountText(), "0.00");
}

// An empty or non-numeric price counts as zero in subtotals and totals, while the text itself
// stays in the row.
TEST(PhotoSelectionTest, EmptyOrTextPriceCountsZero) {
    PhotoSelection selection;
    selection.add("a.jpg", "/f", {"c", "s", "张", ""}, "2");
    selection.add("b.jpg", "/f", {"c", "s", "张", "面议"}, "2");
    EXPECT_EQ(selection.rows()[0].subtotal, "0.00");
    EXPECT_EQ(selection.rows()[1].price, "面议");
    EXPECT_EQ(selection.totalAmountText(), "0.00");
}

TEST(PhotoSelectionTest, OrderLinesCarryTheRowsAndTheRemark) {
    PhotoSelection selection;
    selection.add("a.jpg", "/home/shop/客户/王五", kFive, "2");
    selection.add("b c.jpg", "/", kSix, "1");
    const std::vector<OrderLine> lines = selection.orderLines();
    ASSERT_EQ(lines.size(), 2u);
    const OrderLine& line = lines[0];
    EXPECT_TRUE(line.isCatalogueLine());
    EXPECT_EQ(line[OrderLine::kNumber], "");
    EXPECT_EQ(line[OrderLine::kProcessingType], "");
    EXPECT_EQ(line[OrderLine::kCategory], "数码冲印");
    EXPECT_EQ(line[OrderLine::kService], "5寸");
    EXPECT_EQ(line[OrderLine::kUnit], "张");
    EXPECT_EQ(line[OrderLine::kUnitPrice], "1.50");
    EXPECT_EQ(line[OrderLine::kQuantity], "2");
    EXPECT_EQ(line[OrderLine::kSubtotal], "3.00");
    // The remark is the folder's last part and the file name; for the root folder it is the file
    // name alone.
    EXPECT_EQ(line[OrderLine::kRemark], "王五/a.jpg");
    EXPECT_EQ(line[OrderLine::kLength], "");
    EXPECT_EQ(lines[1][OrderLine::kRemark], "b c.jpg");
}

// Reads types, categories and services from the test database, and single services by name.
TEST(PhotoCatalogueTest, TemplateOrOwnRowsWithBoundNames) {
    fotodesk::testing::TestDatabase t;
    // With the flag false the catalogue reads the template rows, and its price customer is "系统默认".
    PhotoCatalogue guest(t.db(), "guest", false);
    EXPECT_EQ(guest.priceCustomer(), "系统默认");
    const auto types = guest.types();
    ASSERT_FALSE(types.empty());
    EXPECT_EQ(types[0], "数码");
    const auto categories = guest.categories("数码");
    ASSERT_FALSE(categories.empty());
    EXPECT_EQ(categories[0], "数码冲印");
    const auto services = guest.services("数码", "数码冲印");
    ASSERT_GE(services.size(), 2u);
    EXPECT_EQ(services[0].name, "5寸");
    EXPECT_EQ(services[0].unit, "张");
    EXPECT_EQ(services[0].price, "1.00");
    EXPECT_FALSE(guest.service("数码", "数码冲印", "不存在"));

    // A customer with own rows and an apostrophe in the name reads only its own rows.
    t.db().execute("insert into ywkd(kh,ywlx,ywlb,yw,dw,dj,tsj) values(?,?,?,?,?,?,?)",
                   {"O'Brien", "数码", "数码冲印", "5寸", "张", "1.00", "0.80"});
    // The flag set reads only this customer's rows; bound parameters let the apostrophe pass.
    PhotoCatalogue own(t.db(), "O'Brien", true);
    EXPECT_EQ(own.types(), std::vector<std::string>{"数码"});
    const auto five = own.service("数码", "数码冲印", "5寸");
    ASSERT_TRUE(five);
    // The price comes from the tsj column (0.80), not dj (1.00).
    EXPECT_EQ(five->price, "0.80");
    EXPECT_TRUE(own.categories("照相").empty());
}

TEST(PhotoSettingsTest, CopyAfterSelectDefaultsOffAndIsWrittenAsGbkProfile) {
    TempFolder folder;
    PhotoSettings settings(folder / "Bak.ini");
    EXPECT_FALSE(settings.copyAfterSelect());
    // A value in another section is written first to show that saving the setting keeps it.
    ProfileFile(folder / "Bak.ini").writeString("BakSeting", "BakPath", "备份");
    EXPECT_TRUE(settings.setCopyAfterSelect(true));
    EXPECT_TRUE(settings.copyAfterSelect());
    // The setting is stored in the [Setting] section with CRLF line ends.
    EXPECT_NE(fotodesk::testing::ReadBytes(folder / "Bak.ini")
                  .find("[Setting]\r\nCopyFileAfterSlectPic=1\r\n"),
              std::string::npos);
    EXPECT_EQ(ProfileFile(folder / "Bak.ini").readString("BakSeting", "BakPath", ""), "备份");
    EXPECT_TRUE(settings.setCopyAfterSelect(false));
    EXPECT_FALSE(settings.copyAfterSelect());
}

TEST(ProductionCopierTest, DestinationAndNames) {
    // The destination is a date folder ending in "选片" and a time folder beneath it, with no
    // leading zeros in any field.
    EXPECT_EQ(ProductionCopier::defaultDestination("/home/shop", {2013, 5, 6, 14, 3, 22}),
              std::filesystem::path("/home/shop/2013-5-6选片/14-3-22"));
    // Text is trimmed, a tilde means the home passed in, relative text joins that home, absolute
    // text is kept, and blank text gives no path.
    EXPECT_EQ(*ProductionCopier::destinationFromText(" ~/选片 ", "/home/shop"),
              std::filesystem::path("/home/shop/选片"));
    EXPECT_EQ(*ProductionCopier::destinationFromText("out", "/home/shop"),
              std::filesystem::path("/home/shop/out"));
    EXPECT_EQ(*ProductionCopier::destinationFromText("/mnt/x", "/home/shop"),
              std::filesystem::path("/mnt/x"));
    EXPECT_FALSE(ProductionCopier::destinationFromText("  ", "/home/shop"));

    PhotoSelection::Row row;
    row.fileName = "a.jpg";
    row.category = "数码";
    row.service = "5寸";
    row.quantity = "2";
    // The name gets category, service, quantity and "张" before its last dot; this row's unit field
    // is empty.
    EXPECT_EQ(ProductionCopier::targetName(row), "a(数码5寸2张).jpg");
    row.fileName = "my.photo.JPG";
    EXPECT_EQ(ProductionCopier::targetName(row), "my.photo(数码5寸2张).JPG");
    row.fileName = "photojpg";
    EXPECT_EQ(ProductionCopier::targetName(row), "photojpg(数码5寸2张)");
    row.fileName = "a.jpg";
    row.service = "../../5寸/6寸";
    // Slashes in the service become underscores so the name cannot reach another folder; dots are
    // kept.
    EXPECT_EQ(ProductionCopier::targetName(row), "a(数码.._.._5寸_6寸2张).jpg");
}

// Covers name clashes between rows, a file already in the destination, a missing source and the
// prompts that report the result.
TEST(ProductionCopierTest, CopiesWithFreeNamesNeverOverwriting) {
    TempFolder folder;
    std::filesystem::create_directories(folder / "王五");
    std::filesystem::create_directories(folder / "李四");
    fotodesk::testing::WriteBytes(folder / "王五" / "a.jpg", "wang");
    fotodesk::testing::WriteBytes(folder / "李四" / "a.jpg", "li");
    fotodesk::testing::WriteBytes(folder / "王五" / "b 'x\".jpg", "quote");
    PhotoSelection selection;
    selection.add("a.jpg", (folder / "王五").string(), kFive, "2");
    // Both rows map to the same target name, so the second gets " (2)" before its ending.
    selection.add("a.jpg", (folder / "李四").string(), kFive, "2");  // same target name
    selection.add("b 'x\".jpg", (folder / "王五").string(), kSix, "1");
    selection.add("missing.jpg", (folder / "王五").string(), kSix, "1");

    const auto destination = folder / "out" / "2013-5-6选片" / "14-3-22";
    std::filesystem::create_directories(destination);
    // An existing file of the target name must stay untouched; the copy goes to the next free
    // name.
    fotodesk::testing::WriteBytes(destination / "b 'x\"(数码冲印6寸1张).jpg", "older");

    size_t progressCalls = 0;
    // Progress is called once per row, the missing one included, giving 4 calls.
    const auto result = ProductionCopier::copy(selection.rows(), destination,
                                               [&](size_t, size_t) { ++progressCalls; });
    EXPECT_TRUE(result.folderReady);
    EXPECT_EQ(progressCalls, 4u);
    EXPECT_EQ(fotodesk::testing::ReadBytes(destination / "a(数码冲印5寸2张).jpg"), "wang");
    EXPECT_EQ(fotodesk::testing::ReadBytes(destination / "a(数码冲印5寸2张) (2).jpg"), "li");
    EXPECT_EQ(fotodesk::testing::ReadBytes(destination / "b 'x\"(数码冲印6寸1张).jpg"), "older");
    EXPECT_EQ(fotodesk::testing::ReadBytes(destination / "b 'x\"(数码冲印6寸1张) (2).jpg"),
              "quote");
    EXPECT_EQ(result.copies.size(), 3u);
    // A failure is listed as the folder's last part and the file name, the same form as the order
    // remark.
    EXPECT_EQ(result.failed, std::vector<std::string>{"王五/missing.jpg"});

    ScriptedPrompter prompter;
    // With failures, report first tells the list and then asks the done question; it returns the
    // answer.
    prompter.expectTell("提示", "以下图片没有复制成功：\n王五/missing.jpg\n")
        .expectAsk("提示", ProductionCopier::kDoneQuestion, true);
    EXPECT_TRUE(ProductionCopier::report(result, destination, prompter));
    EXPECT_TRUE(prompter.finished()) << prompter.report();
}

TEST(ProductionCopierTest, PhotoNamedInGbkIsCopiedUnderItsReading) {
    TempFolder folder;
    // 王五 as a Windows disk names the folder and the photo (GBK bytes).
    const auto shoot = folder / "\xCD\xF5\xCE\xE5";
    std::filesystem::create_directories(shoot);
    fotodesk::testing::WriteBytes(shoot / "\xCD\xF5\xCE\xE5.jpg", "gbk");
    fotodesk::testing::WriteBytes(shoot / "a.jpg", "utf8");
    PhotoSelection selection;
    const std::string shown = (folder / "王五").string();
    // The fifth argument gives the real file paths, so rows show readable names while copying
    // reads the GBK-named files.
    selection.addAll({"王五.jpg", "a.jpg"}, shown, kFive, "1",
                     {shoot / "\xCD\xF5\xCE\xE5.jpg", shoot / "a.jpg"});
    // The remark uses the shown names, not the bytes on disk.
    EXPECT_EQ(PhotoSelection::remarkOf(selection.rows()[0]), "王五/王五.jpg");
    const auto result = ProductionCopier::copy(selection.rows(), folder / "out");
    EXPECT_TRUE(result.failed.empty());
    EXPECT_EQ(fotodesk::testing::ReadBytes(folder / "out" / "王五(数码冲印5寸1张).jpg"), "gbk");
    EXPECT_EQ(fotodesk::testing::ReadBytes(folder / "out" / "a(数码冲印5寸1张).jpg"), "utf8");
}

TEST(ProductionCopierTest, AllCopiedOnlyAsksAndNothingCopiedOnlyTells) {
    TempFolder folder;
    fotodesk::testing::WriteBytes(folder / "a.jpg", "x");
    PhotoSelection selection;
    selection.add("a.jpg", folder.path().string(), kFive, "1");
    const auto ok = ProductionCopier::copy(selection.rows(), folder / "out");
    ScriptedPrompter asked;
    // With nothing failed, report only asks, and returns the "no" answer as false.
    asked.expectAsk("提示", ProductionCopier::kDoneQuestion, false);
    EXPECT_FALSE(ProductionCopier::report(ok, folder / "out", asked));
    EXPECT_TRUE(asked.finished()) << asked.report();

    // The destination cannot be a folder: a file of that name is in the way.
    fotodesk::testing::WriteBytes(folder / "blocked", "");
    // The destination sits under a plain file, so the folder cannot be created and folderReady is
    // false.
    const auto blocked = ProductionCopier::copy(selection.rows(), folder / "blocked" / "x");
    EXPECT_FALSE(blocked.folderReady);
    ScriptedPrompter told;
    told.expectTell("提示", "无法创建存放图片的文件夹“" + (folder / "blocked" / "x").string() +
                                "”，图片没有复制。");
    EXPECT_FALSE(ProductionCopier::report(blocked, folder / "blocked" / "x", told));
    EXPECT_TRUE(told.finished()) << told.report();
}

TEST(ProductionCopierTest, ReadOnlyDestinationCopiesNothingAndSaysSo) {
    TempFolder folder;
    fotodesk::testing::WriteBytes(folder / "a.jpg", "x");
    std::filesystem::create_directory(folder / "ro");
    fotodesk::testing::AsOperator(folder.path(), [&] {
        // Mode 0555 lets the folder be read but not written, so no copy can be created in it.
        chmod((folder / "ro").c_str(), 0555);
        PhotoSelection selection;
        selection.add("a.jpg", folder.path().string(), kFive, "1");
        const auto result = ProductionCopier::copy(selection.rows(), folder / "ro");
        // The mode is restored before the checks so an assertion failure still leaves the folder
        // removable.
        chmod((folder / "ro").c_str(), 0755);
        EXPECT_TRUE(result.copies.empty());
        EXPECT_EQ(result.failed.size(), 1u);
        EXPECT_TRUE(std::filesystem::is_empty(folder / "ro"));
    });
}

}  // namespace
