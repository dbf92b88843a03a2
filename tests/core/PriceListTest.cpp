/*
 * Runs ServicePriceList and AreaPriceList on both database engines against a fixture that gives
 * each of two customers a copy of the 系统默认 rows of ywkd and pmj. Each test loads a list, adds,
 * changes or removes entries, and then reads the tables directly. This checks that each edit
 * reaches the template and each customer copy, and that customer prices are reset to the new
 * price. Every prompt a list should raise is scripted on a ScriptedPrompter beforehand, and each
 * test ends by checking that all of them were used. Triggers that abort on one customer's rows
 * show that a failed copy leaves both the tables and the shown rows unchanged.
 */
#include <gtest/gtest.h>

#include "EngineTest.h"
#include "ScriptedPrompter.h"
#include "TestDatabase.h"
#include "common/AmountInput.h"
#include "pricelist/AreaPriceList.h"
#include "pricelist/ServicePriceList.h"

namespace fotodesk {
namespace {

// A database with two customers that hold copies of the template lists, one of them with
// own prices.
class PriceListTest : public testing::EngineTest {
protected:
    // Copies each 系统默认 row to both customers, so each service and area type has three rows. The
    // first customer then gets its own tsj on 6寸 and 背胶PP, so the tests can see those own prices
    // overwritten or removed.
    PriceListTest() {
        for (const char* customer : {"张三", "李四"}) {
            db().insert("custominfo", {{"kh", std::string(customer)}});
            db().execute(
                "insert into ywkd(kh,ywlx,ywlb,yw,dw,dj,tsj) "
                "select ?,ywlx,ywlb,yw,dw,dj,tsj from ywkd where kh='系统默认'",
                {std::string(customer)});
            db().execute(
                "insert into pmj(kh,jglx,jg,tsj) select ?,jglx,jg,tsj from pmj "
                "where kh='系统默认'",
                {std::string(customer)});
        }
        db().execute("update ywkd set tsj='1.20' where kh='张三' and yw='6寸'");
        db().execute("update pmj set tsj='30' where kh='张三' and jglx='背胶PP'");
    }

    Database& db() { return t.db(); }

    // kh -> tsj of one service, ordered by customer.
    std::vector<std::pair<std::string, std::string>> servicePrices(const std::string& name) {
        std::vector<std::pair<std::string, std::string>> out;
        // Each value joins dj and tsj with a slash, such as 1.60/1.60, so one comparison checks
        // both prices of each customer.
        for (auto row : db().query("select kh,dj,tsj from ywkd where yw=? order by kh", {name})) {
            out.emplace_back(row.text("kh"), row.text("dj") + "/" + row.text("tsj"));
        }
        return out;
    }
    std::vector<std::pair<std::string, std::string>> areaPrices(const std::string& type) {
        std::vector<std::pair<std::string, std::string>> out;
        // The same for pmj, with jg before the slash.
        for (auto row : db().query("select kh,jg,tsj from pmj where jglx=? order by kh", {type})) {
            out.emplace_back(row.text("kh"), row.text("jg") + "/" + row.text("tsj"));
        }
        return out;
    }
    // Every row of the table, in storage order, as text.
    std::string dump(const char* table) {
        std::string out;
        // Null cells show as <null> and each cell ends in a bar. Two dumps are therefore equal
        // only when every row and column matches in storage order. The column count comes from the
        // table, not from the row.
        for (auto row : db().query(std::string("select * from ") + table + " order by rowid")) {
            for (size_t i = 0; i < db().columnNames(table).size(); ++i) {
                out += row.at(i).value_or("<null>") + "|";
            }
            out += "\n";
        }
        return out;
    }
    // Finds a shown row by service name; a name that is not shown fails the test and yields 0 so
    // the test can go on.
    size_t rowIndex(const ServicePriceList& list, const std::string& name) {
        for (size_t i = 0; i < list.rows().size(); ++i) {
            if (list.rows()[i].entry.name == name) {
                return i;
            }
        }
        ADD_FAILURE() << "no row " << name;
        return 0;
    }

    // The test parameter selects the engine the database runs on.
    testing::TestDatabase t{GetParam()};
    testing::ScriptedPrompter prompter;
};

using Prices = std::vector<std::pair<std::string, std::string>>;

// Instantiates each TEST_P of this fixture once per engine.
FOTODESK_ON_BOTH_ENGINES(PriceListTest);

TEST_P(PriceListTest, OpensOnATypeWithItsCategoriesAndSortedRows) {
    ServicePriceList list(db(), prompter);
    list.loadType("数码");
    // Categories come in this order, not alphabetically, and rows are numbered from 1 in the order
    // they are listed.
    EXPECT_EQ(list.categories(), (std::vector<std::string>{"数码冲印", "证件照冲印", "文件处理"}));
    ASSERT_EQ(list.rows().size(), 10u);
    EXPECT_EQ(list.rows()[0].number, "1");
    EXPECT_EQ(list.rows()[9].number, "10");
    // ordered by category, then name, sizes by their value
    EXPECT_EQ(list.rows()[0].entry.category, "数码冲印");
    EXPECT_EQ(list.rows()[0].entry.name, "5寸");
    EXPECT_EQ(list.rows()[4].entry.name, "10寸");
    EXPECT_EQ(list.rows()[5].entry.name, "12寸");

    // A filtered list numbers its rows from 1 again.
    list.filterByCategory("文件处理");
    ASSERT_EQ(list.rows().size(), 2u);
    EXPECT_EQ(list.rows()[0].number, "1");
    // Clearing the filter shows no rows at all rather than every row.
    list.filterByCategory(std::nullopt);
    EXPECT_TRUE(list.rows().empty());
    // Ending each test this way fails it if a scripted prompt was never raised.
    EXPECT_TRUE(prompter.finished()) << prompter.report();
}

// Both engines list the sizes of a category by their value and the categories in one order,
// whatever order the services were added in and however the database orders texts; the
// numbers count the rows as listed.
TEST_P(PriceListTest, SizesAreListedByTheirValue) {
    ServicePriceList list(db(), prompter);
    list.loadType("照相");
    for (const char* size : {"24寸", "5寸", "A4", "10寸", "5.5寸", "7寸", "12寸"}) {
        ASSERT_TRUE(list.add({"写真冲印", size, "张", "9"}));
    }
    ASSERT_TRUE(list.add({"Art", "2寸", "张", "9"}));
    // Loading again takes the order from the stored rows, not from the order of the adds above.
    list.loadType("照相");
    std::vector<std::string> listed;
    for (const ServicePriceRow& row : list.rows()) {
        if (row.entry.category == "写真冲印" || row.entry.category == "Art") {
            listed.push_back(row.entry.category + "/" + row.entry.name);
        }
    }
    // Sizes sort by their number, so 5.5寸 comes before 7寸 and 10寸 after it, and A4, with no
    // leading number, comes last. The Art category comes before the other one.
    EXPECT_EQ(listed, (std::vector<std::string>{"Art/2寸", "写真冲印/5寸", "写真冲印/5.5寸",
                                                "写真冲印/7寸", "写真冲印/10寸", "写真冲印/12寸",
                                                "写真冲印/24寸", "写真冲印/A4"}));
    // After a reload, numbers run 1, 2, 3 … through the whole list.
    for (size_t i = 0; i < list.rows().size(); ++i) {
        EXPECT_EQ(list.rows()[i].number, std::to_string(i + 1));
    }
    // The list of one category keeps that order.
    list.filterByCategory("写真冲印");
    listed.clear();
    for (const ServicePriceRow& row : list.rows()) {
        listed.push_back(row.entry.name);
    }
    EXPECT_EQ(listed,
              (std::vector<std::string>{"5寸", "5.5寸", "7寸", "10寸", "12寸", "24寸", "A4"}));
    EXPECT_TRUE(prompter.finished()) << prompter.report();
}

TEST_P(PriceListTest, AddedServiceReachesEveryCustomerAtTheDoorPrice) {
    ServicePriceList list(db(), prompter);
    list.loadType("数码");
    ASSERT_TRUE(list.add({"冲印", "6寸", "张", "1.50"}));
    // Three rows of the older 数码冲印/6寸 plus three new 冲印/6寸 rows: one for 系统默认 and one per
    // customer.
    EXPECT_EQ(servicePrices("6寸").size(), 6u);  // the older 数码冲印/6寸 rows stay
    auto rows = db().query("select kh,dj,tsj from ywkd where ywlb='冲印' order by kh");
    ASSERT_EQ(rows.size(), 3u);
    for (auto row : rows) {
        EXPECT_EQ(row.text("dj"), "1.50");
        EXPECT_EQ(row.text("tsj"), "1.50");
    }
    // A new row continues the numbering after the ten loaded rows.
    EXPECT_EQ(list.rows().back().number, "11");
    EXPECT_EQ(list.rows().back().entry.category, "冲印");

    // The same category and name again: refused under this type, accepted under another.
    prompter.expectTell("提示", ServicePriceList::kDuplicateMessage);
    EXPECT_FALSE(list.add({"冲印", "6寸", "张", "2.00"}));
    EXPECT_EQ(list.rows().size(), 11u);
    // Duplicates are judged within a type, so the same category and name go in under 制作.
    list.loadType("制作");
    EXPECT_TRUE(list.add({"冲印", "6寸", "张", "2.00"}));
    EXPECT_TRUE(prompter.finished()) << prompter.report();
}

TEST_P(PriceListTest, TextsAreStoredAndShownAsTyped) {
    ServicePriceList list(db(), prompter);
    list.loadType("零售");
    // A 300-character name is stored and shown whole.
    const std::string longName(300, 'x');
    // The texts as typed; the price in its half-width form without blanks.
    const std::pair<ServiceEntry, const char*> entries[] = {
        {{"O'Neil's", "It's 100%", "张'", "1.50"}, "1.50"},
        {{"表情😀", "相框🖼️", "个", "12"}, "12"},
        {{"长名", longName, "个", " ３.00 "}, "3.00"},
    };
    for (const auto& [entry, price] : entries) {
        ASSERT_TRUE(list.add(entry)) << entry.name;
        // Looking the row up by its quoted name shows that quotes are stored as typed.
        auto stored = db().query("select * from ywkd where kh='系统默认' and yw=?", {entry.name});
        ASSERT_EQ(stored.size(), 1u);
        EXPECT_EQ(stored.front().text("ywlb"), entry.category);
        EXPECT_EQ(stored.front().text("dw"), entry.unit);
        EXPECT_EQ(stored.front().text("dj"), price);
        EXPECT_EQ(list.rows().back().entry.name, entry.name);
        EXPECT_EQ(list.rows().back().entry.price, price);
    }
    // After a reload the quoted category is read back unchanged.
    list.loadType("零售");
    EXPECT_EQ(list.rows()[rowIndex(list, "It's 100%")].entry.category, "O'Neil's");
    EXPECT_TRUE(prompter.finished()) << prompter.report();
}

TEST_P(PriceListTest, IncompleteOrNonNumericEntriesChangeNothing) {
    ServicePriceList list(db(), prompter);
    list.loadType("数码");
    const std::string before = dump("ywkd");
    // An empty field does nothing, without a message.
    for (const ServiceEntry& entry : {ServiceEntry{"", "a", "张", "1"},
                                      {"c", "", "张", "1"},
                                      {"c", "a", "", "1"},
                                      {"c", "a", "张", ""}}) {
        // Both add and change refuse each empty field before any message or write; the prompter
        // has nothing scripted at this point.
        EXPECT_FALSE(list.add(entry));
        EXPECT_FALSE(list.change(0, entry));
    }
    // Non-numeric prices are refused with the money message, once for add and once for change.
    prompter.expectTell("提示", AmountRefusedMessage("门市价", AmountKind::Money))
        .expectTell("提示", AmountRefusedMessage("门市价", AmountKind::Money));
    EXPECT_FALSE(list.add({"c", "a", "张", "一块五"}));
    EXPECT_FALSE(list.change(0, {"c", "a", "张", "abc"}));
    EXPECT_EQ(dump("ywkd"), before);
    EXPECT_EQ(list.rows().size(), 10u);
    EXPECT_TRUE(prompter.finished()) << prompter.report();
}

TEST_P(PriceListTest, ChangeResetsEveryCustomersOwnPriceAndRenamesEverywhere) {
    ServicePriceList list(db(), prompter);
    list.loadType("数码");
    size_t row = rowIndex(list, "6寸");
    prompter.expectTell("", ServicePriceList::kChangedMessage);
    // The customer who had 1.20 of its own is reset too: dj and tsj become the new price for all
    // three rows.
    ASSERT_TRUE(list.change(row, {"数码冲印", "6寸", "张", "1.60"}));
    EXPECT_EQ(servicePrices("6寸"),
              (Prices{{"张三", "1.60/1.60"}, {"李四", "1.60/1.60"}, {"系统默认", "1.60/1.60"}}));

    prompter.expectTell("", ServicePriceList::kChangedMessage);
    // A new category and name replace the old ones on all three rows, and the shown row keeps its
    // place.
    ASSERT_TRUE(list.change(row, {"大冲印", "六寸", "张", "1.60"}));
    EXPECT_TRUE(servicePrices("6寸").empty());
    EXPECT_EQ(db().query("select * from ywkd where ywlb='大冲印' and yw='六寸'").size(), 3u);
    EXPECT_EQ(list.rows()[row].entry.name, "六寸");
    EXPECT_EQ(list.rows()[row].entry.category, "大冲印");

    // Renaming onto another service of the type would merge the two: refused.
    const std::string before = dump("ywkd");
    prompter.expectTell("提示", ServicePriceList::kDuplicateMessage);
    // 5寸 already exists under 数码冲印, so this change is refused and the dump stays the same.
    EXPECT_FALSE(list.change(row, {"数码冲印", "5寸", "张", "9"}));
    EXPECT_EQ(dump("ywkd"), before);
    EXPECT_TRUE(prompter.finished()) << prompter.report();
}

TEST_P(PriceListTest, DeleteAsksAndRemovesTheServiceFromEveryCustomer) {
    ServicePriceList list(db(), prompter);
    list.loadType("数码");
    size_t row = rowIndex(list, "6寸");
    prompter.expectAsk("确认", ServicePriceList::kDeleteQuestion, false);
    // Declining the question deletes nothing; all three 6寸 rows stay.
    EXPECT_FALSE(list.remove(row));
    EXPECT_EQ(servicePrices("6寸").size(), 3u);

    prompter.expectAsk("确认", ServicePriceList::kDeleteQuestion, true);
    // The following row's number is read before the removal, to show it moves up unchanged.
    std::string nextNumber = list.rows()[row + 1].number;
    ASSERT_TRUE(list.remove(row));
    EXPECT_TRUE(servicePrices("6寸").empty());  // also 张三's own price
    EXPECT_EQ(list.rows().size(), 9u);
    EXPECT_EQ(list.rows()[row].number, nextNumber);  // numbers are not renumbered
    // An index past the end returns false without asking, since no question is scripted.
    EXPECT_FALSE(list.remove(99));
    EXPECT_TRUE(prompter.finished()) << prompter.report();
}

// Each change and its copies for the customers are one unit: when the copy of one customer
// fails, nothing of the change is stored and the list keeps its rows.
TEST_P(PriceListTest, AFailingCustomerCopyUndoesTheWholeServiceChange) {
    // Each trigger aborts one kind of statement, but only on rows of the second customer. The
    // template row and the first customer's copy would go through, so any change that remains
    // would show a missing rollback.
    const char* triggers[] = {
        "CREATE TRIGGER block BEFORE INSERT ON ywkd WHEN new.kh='李四' "
        "BEGIN SELECT RAISE(ABORT,'blocked'); END",
        "CREATE TRIGGER block BEFORE UPDATE ON ywkd WHEN old.kh='李四' "
        "BEGIN SELECT RAISE(ABORT,'blocked'); END",
        "CREATE TRIGGER block BEFORE DELETE ON ywkd WHEN old.kh='李四' "
        "BEGIN SELECT RAISE(ABORT,'blocked'); END",
    };
    // op 0 adds, 1 changes and 2 removes. Each pass creates its trigger and drops it at the end,
    // so the next pass starts with a clean table.
    for (int op = 0; op < 3; ++op) {
        SCOPED_TRACE(op);
        testing::CreateTestTrigger(db(), triggers[op]);
        ServicePriceList list(db(), prompter);
        list.loadType("数码");
        const std::string before = dump("ywkd");
        const size_t rows = list.rows().size();
        size_t row = rowIndex(list, "6寸");
        const ServicePriceRow shown = list.rows()[row];
        if (op == 2) {
            // Removal asks first, so the confirmation must be scripted before the failure.
            prompter.expectAsk("确认", ServicePriceList::kDeleteQuestion, true);
        }
        // The error text raised by the trigger is what the user is told, with an empty title.
        prompter.expectTell("", "blocked");
        if (op == 0) {
            EXPECT_FALSE(list.add({"新类别", "新业务", "张", "3"}));
        } else if (op == 1) {
            EXPECT_FALSE(list.change(row, {"数码冲印", "6寸", "张", "9.99"}));
        } else {
            EXPECT_FALSE(list.remove(row));
        }
        EXPECT_EQ(dump("ywkd"), before);
        EXPECT_EQ(list.rows().size(), rows);
        // The row keeps the name and price shown before the failed change.
        EXPECT_EQ(list.rows()[row].entry.name, shown.entry.name);
        EXPECT_EQ(list.rows()[row].entry.price, shown.entry.price);
        EXPECT_TRUE(prompter.finished()) << prompter.report();
        testing::DropTestTrigger(db(), "block");
    }
}

TEST_P(PriceListTest, AreaListAddChangeDeleteReachEveryCustomer) {
    AreaPriceList list(db(), prompter);
    list.load();
    // The template holds seven area types, listed from 1 with 相纸 first.
    EXPECT_EQ(list.types().size(), 7u);
    ASSERT_EQ(list.rows().size(), 7u);
    EXPECT_EQ(list.rows()[0].number, "1");
    EXPECT_EQ(list.rows()[0].type, "相纸");

    ASSERT_TRUE(list.add("写真/PP纸", "35"));
    // An added type reaches all three rows, with jg and tsj both at the new price.
    EXPECT_EQ(areaPrices("写真/PP纸"),
              (Prices{{"张三", "35/35"}, {"李四", "35/35"}, {"系统默认", "35/35"}}));
    EXPECT_EQ(list.rows().back().number, "8");

    prompter.expectTell("提示", AreaPriceList::kDuplicateMessage);
    EXPECT_FALSE(list.add("写真/PP纸", "40"));

    // 张三's own price follows the new door price.
    size_t pp = 1;
    ASSERT_EQ(list.rows()[pp].type, "背胶PP");
    prompter.expectTell("", AreaPriceList::kChangedMessage);
    ASSERT_TRUE(list.change(pp, "背胶PP", "40"));
    EXPECT_EQ(areaPrices("背胶PP"),
              (Prices{{"张三", "40/40"}, {"李四", "40/40"}, {"系统默认", "40/40"}}));

    prompter.expectTell("", AreaPriceList::kChangedMessage);
    // Row 7 is the type added above; renaming it moves all three rows to the new name.
    ASSERT_TRUE(list.change(7, "写真/背胶PP", "35"));
    EXPECT_TRUE(areaPrices("写真/PP纸").empty());
    EXPECT_EQ(areaPrices("写真/背胶PP").size(), 3u);
    EXPECT_EQ(list.rows()[7].type, "写真/背胶PP");

    prompter.expectTell("提示", AreaPriceList::kDuplicateMessage);
    // Renaming onto an existing type is refused like a duplicate add.
    EXPECT_FALSE(list.change(7, "相纸", "35"));

    prompter.expectTell("提示", AmountRefusedMessage("平米价", AmountKind::Money));
    // Only the non-numeric price raises a message; the empty type and empty price below are
    // refused silently.
    EXPECT_FALSE(list.add("灯箱片", "三十"));
    EXPECT_FALSE(list.add("", "30"));
    EXPECT_FALSE(list.add("灯箱片", ""));

    prompter.expectAsk("确认", AreaPriceList::kDeleteQuestion, true);
    ASSERT_TRUE(list.remove(pp));
    EXPECT_TRUE(areaPrices("背胶PP").empty());
    // The following row keeps its number 3 after row 1 is removed.
    EXPECT_EQ(list.rows()[pp].number, "3");
    EXPECT_TRUE(prompter.finished()) << prompter.report();
}

TEST_P(PriceListTest, AreaTypeKnownOnlyToOneCustomerIsAddedForAll) {
    // Gives only the second customer a 旧布 row; the template has none.
    db().insert("pmj", {{"kh", std::string("李四")},
                        {"jglx", std::string("旧布")},
                        {"jg", std::string("10")},
                        {"tsj", std::string("8")}});
    AreaPriceList list(db(), prompter);
    list.load();
    // The add is not refused even though one customer already has a 旧布 row. It inserts for
    // everyone, so that customer ends with two 旧布 rows.
    ASSERT_TRUE(list.add("旧布", "12"));
    EXPECT_EQ(db().query("select * from pmj where kh='李四' and jglx='旧布'").size(), 2u);
    EXPECT_TRUE(prompter.finished()) << prompter.report();
}

TEST_P(PriceListTest, AFailingCustomerCopyUndoesTheWholeAreaChange) {
    // The same triggers as for services, on pmj.
    const char* triggers[] = {
        "CREATE TRIGGER block BEFORE INSERT ON pmj WHEN new.kh='李四' "
        "BEGIN SELECT RAISE(ABORT,'blocked'); END",
        "CREATE TRIGGER block BEFORE UPDATE ON pmj WHEN old.kh='李四' "
        "BEGIN SELECT RAISE(ABORT,'blocked'); END",
        "CREATE TRIGGER block BEFORE DELETE ON pmj WHEN old.kh='李四' "
        "BEGIN SELECT RAISE(ABORT,'blocked'); END",
    };
    for (int op = 0; op < 3; ++op) {
        SCOPED_TRACE(op);
        testing::CreateTestTrigger(db(), triggers[op]);
        AreaPriceList list(db(), prompter);
        list.load();
        const std::string before = dump("pmj");
        if (op == 2) {
            prompter.expectAsk("确认", AreaPriceList::kDeleteQuestion, true);
        }
        prompter.expectTell("", "blocked");
        if (op == 0) {
            EXPECT_FALSE(list.add("新材料", "50"));
        } else if (op == 1) {
            EXPECT_FALSE(list.change(1, "背胶PP", "99"));
        } else {
            EXPECT_FALSE(list.remove(1));
        }
        EXPECT_EQ(dump("pmj"), before);
        EXPECT_EQ(list.rows().size(), 7u);
        // Row 1 still shows the stored price 45 after each failed edit.
        EXPECT_EQ(list.rows()[1].price, "45");
        EXPECT_TRUE(prompter.finished()) << prompter.report();
        testing::DropTestTrigger(db(), "block");
    }
}

}  // namespace
}  // namespace fotodesk
