/*
 * Tests customer handling against a test database: mnemonic codes made from names, adding,
 * changing and deleting customer records, and the filter and search lists. The record tests use a
 * fixture whose CustomerRecords shares the TestDatabase connection and a ScriptedPrompter. Each
 * prompt a call should show is queued first with expectTell or expectAsk, and most tests end by
 * checking that the prompter used every queued prompt. Tables are checked by counting rows under a
 * customer name. The ywkd and pmj rows stored under 系统默认 are the reference for what an added or
 * renamed customer must still have.
 */
#include <gtest/gtest.h>

#include "EngineTest.h"
#include "ScriptedPrompter.h"
#include "TestDatabase.h"
#include "customer/CustomerRecords.h"
#include "customer/CustomerSearch.h"
#include "customer/MnemonicCode.h"

using namespace fotodesk;
using fotodesk::testing::CreateTestTrigger;
using fotodesk::testing::DropTestTrigger;
using fotodesk::testing::EngineTest;
using fotodesk::testing::ScriptedPrompter;
using fotodesk::testing::TestDatabase;

namespace {

// Builds fields with only the name set and the other five boxes empty, so a test can vary the name
// alone.
CustomerFields Named(std::string name) {
    return {std::move(name), "", "", "", "", ""};
}

// One input name and the code MakeMnemonicCode must return for it.
struct CodeCase {
    const char* name;
    const char* code;
};

class MnemonicCodeTest : public ::testing::TestWithParam<CodeCase> {};

TEST_P(MnemonicCodeTest, GivesTheInitials) {
    EXPECT_EQ(MakeMnemonicCode(GetParam().name), GetParam().code);
}

// Latin letters, digits, punctuation and emoji add no letter, so "ABC照相馆" gives "zxg", "王小明2号店"
// gives "wxmhd" and "O'Brien 😀 啊" gives only "a". An empty name gives an empty code.
INSTANTIATE_TEST_SUITE_P(Names, MnemonicCodeTest,
                         ::testing::Values(CodeCase{"照相馆", "zxg"}, CodeCase{"张三", "zs"},
                                           CodeCase{"ABC照相馆", "zxg"},
                                           CodeCase{"王小明2号店", "wxmhd"},
                                           CodeCase{"（李）", "l"}, CodeCase{"", ""},
                                           CodeCase{"O'Brien 😀 啊", "a"}, CodeCase{"阿座", "az"},
                                           // Outside the first level: ICU gives the letter.
                                           CodeCase{"亍", "c"}, CodeCase{"张喆", "zz"},
                                           CodeCase{"王璐瑾", "wlj"}, CodeCase{"刘堃", "lk"},
                                           CodeCase{"陈玥琦", "cyq"}, CodeCase{"珺晗", "jh"},
                                           // 喆 is a GBK extension character: its bytes
                                           // never pair with the next character's.
                                           CodeCase{"喆明", "zm"}));

// Each pair sits just inside or just outside a band edge. For example, 1601 and 1636 both give 'a'
// and 1637 gives 'b'. The letter after 'h' at 2787 is 'j'. Codes just outside the covered range,
// 1600 and 5590, give '\0'.
TEST(MnemonicLetterTest, BandEdges) {
    const std::pair<int, char> cases[] = {
        {1600, '\0'}, {1601, 'a'}, {1636, 'a'}, {1637, 'b'}, {2786, 'h'}, {2787, 'j'},
        {3721, 'n'},  {3722, 'o'}, {4557, 't'}, {4558, 'w'}, {5589, 'z'}, {5590, '\0'},
    };
    for (auto [code, letter] : cases) {
        EXPECT_EQ(MnemonicLetter(code), letter) << code;
    }
}

// Fixture built once per engine parameter, with a fresh TestDatabase, the scripted prompter and a
// CustomerRecords holding every right.
class CustomerRecordsTest : public EngineTest {
protected:
    // The name is bound as a parameter and the table name is spliced into the text, so only fixed
    // table names from the tests are passed. count(*) comes back as text and stoll turns it into a
    // number.
    long long count(const char* table, const std::string& name) {
        return std::stoll(
            t.db()
                .query(std::string("select count(*) as n from ") + table + " where kh=?", {name})
                .front()
                .text("n"));
    }
    // Members are built in declaration order, so t and prompter must stay above records, whose
    // constructor takes t.db() and prompter.
    TestDatabase t{GetParam()};
    ScriptedPrompter prompter;
    CustomerRecords records{t.db(), prompter, RightsSet::all()};
};
FOTODESK_ON_BOTH_ENGINES(CustomerRecordsTest);

TEST_P(CustomerRecordsTest, AddCopiesTheTemplatePricesAndGeneratesTheCode) {
    // The code box holds "typed", but add must replace it with the code made from the name. The
    // name mixes Latin letters, a quote and an emoji with 照相馆, so it must give "zxg".
    CustomerFields boxes{"O'Neil照相馆😀", "138", "张", "路'1号", "12345", "typed"};
    // add returns 0 on success. The first record gets number 1, and the template's ywkd and pmj
    // rows are copied under the new name.
    EXPECT_EQ(records.add(boxes), 0);
    EXPECT_EQ(boxes.code, "zxg");
    ASSERT_EQ(records.rows().size(), 1u);
    EXPECT_EQ(records.rows()[0].number, 1);
    EXPECT_EQ(records.rows()[0].fields, boxes);
    EXPECT_EQ(count("ywkd", boxes.name), count("ywkd", "系统默认"));
    EXPECT_EQ(count("pmj", boxes.name), count("pmj", "系统默认"));
    // Joining on every price column and counting the matches shows that the copies carry the
    // template's values, not just the same number of rows.
    auto copied = t.db().query(
        "select count(*) as n from ywkd a join ywkd b on a.ywlx=b.ywlx and a.ywlb=b.ywlb and "
        "a.yw=b.yw and a.dw=b.dw and a.dj=b.dj and a.tsj=b.tsj where a.kh=? and b.kh='系统默认'",
        {boxes.name});
    EXPECT_EQ(std::stoll(copied.front().text("n")), count("ywkd", "系统默认"));

    // A second CustomerRecords loads from the tables, so the equal fields show the record was
    // stored, not just kept in memory.
    CustomerRecords reopened(t.db(), prompter, RightsSet::all());
    reopened.load();
    ASSERT_EQ(reopened.rows().size(), 1u);
    EXPECT_EQ(reopened.rows()[0].fields, boxes);
    EXPECT_TRUE(prompter.finished()) << prompter.report();
}

TEST_P(CustomerRecordsTest, EmptyNameDuplicateAndMissingRight) {
    // A blank name gives -1, and the code box ends up empty instead of keeping "old".
    CustomerFields empty{"", "1", "", "", "", "old"};
    EXPECT_EQ(records.add(empty), -1);
    EXPECT_EQ(empty.code, "");

    CustomerFields first = Named("张三");
    records.add(first);
    // The second 张三 is refused with kDuplicateMessage. It adds no list row and no second set of
    // ywkd copies, so the count still equals the template's.
    prompter.expectTell("提示", CustomerRecords::kDuplicateMessage);
    CustomerFields again{"张三", "other", "", "", "", ""};
    EXPECT_EQ(records.add(again), -1);
    EXPECT_EQ(records.rows().size(), 1u);
    EXPECT_EQ(count("ywkd", "张三"), count("ywkd", "系统默认"));

    // With an empty RightsSet, add, change and remove each show kNoRightMessage once (three queued
    // messages) and fail without touching the stored 张三.
    RightsSet none;
    CustomerRecords guarded(t.db(), prompter, none);
    guarded.load();
    for (int i = 0; i < 3; ++i) {
        prompter.expectTell("提示", kNoRightMessage);
    }
    CustomerFields boxes = Named("李四");
    EXPECT_EQ(guarded.add(boxes), -1);
    EXPECT_FALSE(guarded.change(0, boxes));
    EXPECT_FALSE(guarded.remove(0));
    EXPECT_EQ(count("custominfo", "张三"), 1);
    EXPECT_TRUE(prompter.finished()) << prompter.report();
}

// A statement that fails half way through a unit of work must leave nothing behind.
TEST_P(CustomerRecordsTest, AddChangeAndDeleteAreAllOrNothing) {
    // The trigger aborts only the pmj insert for 坏, so the add fails part way through. The zero
    // counts show that nothing else the unit wrote stays behind, and the list gets no row.
    CreateTestTrigger(t.db(),
                      "CREATE TRIGGER no_pmj_copy BEFORE INSERT ON pmj WHEN new.kh='坏' "
                      "BEGIN SELECT RAISE(ABORT, 'blocked'); END;");
    CustomerFields bad = Named("坏");
    // The engine's message is shown; the test reads it from what was shown.
    EXPECT_EQ(records.add(bad), -1);
    EXPECT_EQ(count("custominfo", "坏"), 0);
    EXPECT_EQ(count("ywkd", "坏"), 0);
    EXPECT_TRUE(records.rows().empty());
    // shown().back() is the last text the prompter displayed. The trigger's RAISE text must appear
    // in it.
    EXPECT_NE(prompter.shown().back().find("blocked"), std::string::npos);

    CustomerFields good = Named("好");
    ASSERT_EQ(records.add(good), 0);
    // These triggers fire only for a rename to 坏 and for deleting 好's pmj rows, so change and
    // remove each fail inside their unit. The record, its ywkd copies and the list must stay as
    // they were.
    CreateTestTrigger(t.db(),
                      "CREATE TRIGGER no_pmj_rename BEFORE UPDATE ON pmj WHEN new.kh='坏' "
                      "BEGIN SELECT RAISE(ABORT, 'blocked'); END;"
                      "CREATE TRIGGER no_pmj_delete BEFORE DELETE ON pmj WHEN old.kh='好' "
                      "BEGIN SELECT RAISE(ABORT, 'blocked'); END;");
    CustomerFields renamed{"坏", "1", "", "", "", ""};
    EXPECT_FALSE(records.change(0, renamed));
    EXPECT_EQ(count("custominfo", "好"), 1);
    EXPECT_EQ(count("ywkd", "好"), count("ywkd", "系统默认"));
    EXPECT_EQ(records.rows()[0].fields.name, "好");

    // The delete is confirmed, so its failure comes from the trigger and not from the answer.
    prompter.expectAsk("确认", CustomerRecords::kDeleteQuestion, true);
    EXPECT_FALSE(records.remove(0));
    EXPECT_EQ(count("custominfo", "好"), 1);
    EXPECT_EQ(count("ywkd", "好"), count("ywkd", "系统默认"));
    EXPECT_EQ(records.rows().size(), 1u);
}

// Every row that refers to a customer follows a rename, in one unit of work; a name that is
// taken is refused and changes nothing.
TEST_P(CustomerRecordsTest, RenameCarriesTheNameToEveryRowOfTheCustomer) {
    for (const char* name : {"甲", "乙"}) {
        CustomerFields boxes = Named(name);
        records.add(boxes);
    }
    // Each table and the column in it that holds the customer name. lsdj uses khmc and the others
    // use kh.
    const std::pair<const char*, const char*> keys[] = {
        {"ywkd", "kh"}, {"pmj", "kh"}, {"yck", "kh"}, {"lsdj", "khmc"}, {"hxjl", "kh"}};
    // Returns one count per entry of keys, in that order, so two results can be compared table by
    // table.
    auto rowsOf = [&](const std::string& name) {
        std::vector<long long> counts;
        for (const auto& [table, column] : keys) {
            counts.push_back(std::stoll(t.db()
                                            .query(std::string("select count(*) as n from ") +
                                                       table + " where " + column + "=?",
                                                   {name})
                                            .front()
                                            .text("n")));
        }
        return counts;
    };
    // These direct inserts give every table in keys at least one row under 甲, which the ASSERT_GT
    // loop confirms.
    t.db().insert(
        "yck", {{"kh", std::string("甲")}, {"je", std::string("+1")}, {"ye", std::string("1.00")}});
    t.db().insert("lsdj", {{"khmc", std::string("甲")}, {"dh", std::string("1")}});
    t.db().insert("hxjl", {{"kh", std::string("甲")}, {"sje", std::string("5")}});
    const std::vector<long long> before = rowsOf("甲");
    for (long long n : before) {
        ASSERT_GT(n, 0);
    }

    // Renaming 甲 to the existing 乙 is refused: 甲 keeps its counts in every table and 乙 still has
    // one record.
    prompter.expectTell("提示", CustomerRecords::kDuplicateMessage);
    EXPECT_FALSE(records.change(0, {"乙", "9", "", "", "", ""}));
    EXPECT_EQ(rowsOf("甲"), before);
    EXPECT_EQ(count("custominfo", "乙"), 1);
    EXPECT_EQ(records.rows()[0].fields.name, "甲");

    // On success, kChangedMessage is shown with an empty title. All of 甲's rows move to 丙 with the
    // same per-table counts, and 甲 is left with zero everywhere.
    prompter.expectTell("", CustomerRecords::kChangedMessage);
    const CustomerFields renamed{"丙", "9", "", "", "", "custom"};
    EXPECT_TRUE(records.change(0, renamed));
    EXPECT_EQ(records.rows()[0].fields, renamed);
    EXPECT_EQ(rowsOf("丙"), before);
    EXPECT_EQ(rowsOf("甲"), std::vector<long long>(std::size(keys), 0));
    EXPECT_EQ(count("custominfo", "丙"), 1);

    // A table not created yet is passed over; the others still follow.
    t.db().execute("drop table hxjl");
    // With hxjl dropped, the rename to 丁 still succeeds, and the yck and ywkd rows follow it.
    prompter.expectTell("", CustomerRecords::kChangedMessage);
    EXPECT_TRUE(records.change(0, Named("丁")));
    EXPECT_EQ(count("yck", "丁"), 1);
    EXPECT_EQ(count("ywkd", "丁"), count("ywkd", "系统默认"));

    // The movements a deleted customer left under a name would mix with this customer's.
    t.db().insert(
        "yck", {{"kh", std::string("戊")}, {"je", std::string("+0")}, {"ye", std::string("0.00")}});
    // yck has a movement under 戊 although no record has that name, so the rename is refused with
    // NameHasDepositsMessage and 丁's movement stays under 丁.
    prompter.expectTell("提示", CustomerRecords::NameHasDepositsMessage("戊"));
    EXPECT_FALSE(records.change(0, Named("戊")));
    EXPECT_EQ(count("yck", "丁"), 1);

    EXPECT_FALSE(records.change(-1, renamed));  // no current row: nothing, no message
    EXPECT_TRUE(prompter.finished()) << prompter.report();
}

// A customer with money on either side cannot be deleted; the figures are read when the delete
// runs, so a booking made after the list was shown counts. Once settled, the delete goes
// through, and deleted rows leave gaps in the numbers.
TEST_P(CustomerRecordsTest, DeleteIsRefusedUntilBalanceAndDebtAreZero) {
    // The five adds give numbers 1 to 5, and 丙 sits at index 2, the row remove(2) targets.
    for (const char* name : {"甲", "乙", "丙", "丁", "戊"}) {
        CustomerFields boxes = Named(name);
        records.add(boxes);
    }
    // The expected debts below agree with je - yh - xs for this order: 50 - 5 - 20.5 = 24.50 when
    // xs is 20.5, and 50 - 5 - 45 = 0.00 when xs is 45.
    t.db().insert("lsdj", {{"khmc", std::string("丙")},
                           {"dh", std::string("1")},
                           {"je", std::string("50")},
                           {"yh", std::string("5")},
                           {"xs", std::string("20.5")}});
    // The latest movement's balance and the order's amount received, then the figures shown.
    const struct {
        const char* ye;
        const char* xs;
        const char* balance;
        const char* debt;
    } unsettled[] = {
        {"100.00", "20.5", "100.00", "24.50"},
        {"0.00", "20.5", "0.00", "24.50"},
        {"-0.01", "45", "-0.01", "0.00"},
        {"0.01", "45", "0.01", "0.00"},
    };
    for (const auto& state : unsettled) {
        SCOPED_TRACE(state.ye);
        // Each pass adds a newer yck row and changes xs after the list was loaded, so the refusal
        // shows that remove reads the figures when it runs.
        t.db().insert("yck", {{"kh", std::string("丙")}, {"ye", std::string(state.ye)}});
        t.db().execute("update lsdj set xs=? where khmc='丙'", {std::string(state.xs)});
        prompter.expectAsk("确认", CustomerRecords::kDeleteQuestion, true);
        prompter.expectTell("提示", CustomerRecords::DeleteRefusedMessage(
                                        "丙", Money::Read(state.balance), Money::Read(state.debt)));
        // remove asks kDeleteQuestion first, which is answered yes. It then refuses with
        // DeleteRefusedMessage, built from the balance and debt, and leaves the record, its ywkd
        // copies and all five list rows.
        EXPECT_FALSE(records.remove(2));
        EXPECT_EQ(count("custominfo", "丙"), 1);
        EXPECT_EQ(count("ywkd", "丙"), count("ywkd", "系统默认"));
        EXPECT_EQ(records.rows().size(), 5u);
    }
    // A last movement with balance 0.00, with xs still at 45 from the final pass, leaves neither
    // balance nor debt.
    t.db().insert("yck", {{"kh", std::string("丙")}, {"ye", std::string("0.00")}});
    // FromCents(10000) and FromCents(2450) are shown as 100.00 and 24.50 in the message.
    EXPECT_EQ(CustomerRecords::DeleteRefusedMessage("丙", Money::FromCents(10000),
                                                    Money::FromCents(2450)),
              "客户[丙]的预存款余额为100.00，欠款为24.50，不能删除。请先退还预存款并核销欠款。");

    // Answering no cancels with false. Answering yes then deletes the record and its pmj rows.
    prompter.expectAsk("确认", CustomerRecords::kDeleteQuestion, false);
    EXPECT_FALSE(records.remove(2));
    prompter.expectAsk("确认", CustomerRecords::kDeleteQuestion, true);
    EXPECT_TRUE(records.remove(2));
    EXPECT_EQ(count("custominfo", "丙"), 0);
    EXPECT_EQ(count("pmj", "丙"), 0);
    // The remaining rows keep their numbers, so deleting number 3 leaves 1, 2, 4, 5.
    std::vector<int> numbers;
    for (const auto& row : records.rows()) {
        numbers.push_back(row.number);
    }
    EXPECT_EQ(numbers, (std::vector<int>{1, 2, 4, 5}));
    EXPECT_TRUE(prompter.finished()) << prompter.report();
}

// The template customer and the walk-in customer (stored or as the screen shows it) are no
// customers of the file: they cannot be added, deleted, renamed or taken as a new name, and
// each refusal leaves every table as it was.
TEST_P(CustomerRecordsTest, ReservedNamesAreRefusedEverywhere) {
    CustomerFields other = Named("甲");
    records.add(other);
    // A legacy file may hold a record under a reserved name.
    t.db().insert("custominfo", {{"kh", std::string("guest")}, {"tel", std::string("1")}});
    // After load, the list holds 甲 at index 0 and guest at index 1.
    records.load();
    ASSERT_EQ(records.rows().size(), 2u);
    // A text snapshot of custominfo, ywkd and pmj. Comparing it whole shows that each refusal
    // wrote nothing.
    auto dump = [&] {
        return fotodesk::testing::DumpTables(t.db(), {"custominfo", "ywkd", "pmj"});
    };
    const std::string before = dump();
    // Each reserved name is refused both as a new customer and as a new name for 甲, with a
    // ReservedNameMessage that must contain the name itself.
    for (const std::string reserved : {"系统默认", "guest", "散客"}) {
        SCOPED_TRACE(reserved);
        const std::string refusal = CustomerRecords::ReservedNameMessage(reserved);
        EXPECT_NE(refusal.find(reserved), std::string::npos);
        prompter.expectTell("提示", refusal);
        CustomerFields boxes = Named(reserved);
        EXPECT_EQ(records.add(boxes), -1);
        prompter.expectTell("提示", refusal);
        EXPECT_FALSE(records.change(0, Named(reserved)));
        EXPECT_EQ(dump(), before);
    }
    // The guest record cannot be renamed or deleted. Both refusals name guest, and every table is
    // unchanged.
    prompter.expectTell("提示", CustomerRecords::ReservedNameMessage("guest"));
    EXPECT_FALSE(records.change(1, Named("乙")));
    prompter.expectTell("提示", CustomerRecords::ReservedNameMessage("guest"));
    EXPECT_FALSE(records.remove(1));
    EXPECT_EQ(dump(), before);
    // Its other boxes may still be corrected.
    prompter.expectTell("", CustomerRecords::kChangedMessage);
    // A change that keeps the name guest and only edits the telephone is accepted.
    EXPECT_TRUE(records.change(1, {"guest", "2", "", "", "", ""}));
    EXPECT_EQ(records.rows().size(), 2u);
    EXPECT_TRUE(prompter.finished()) << prompter.report();
}

// Collects the names in row order, to compare with an expected list.
std::vector<std::string> Names(const std::vector<CustomerRow>& rows) {
    std::vector<std::string> out;
    for (const auto& row : rows) {
        out.push_back(row.fields.name);
    }
    return out;
}

// The typed text is bound and matched as plain text: '%' and '_' match themselves, and so do
// apostrophes, emoji and statement-like text.
TEST_P(CustomerRecordsTest, FilterAndSearchMatchEverythingLiterally) {
    // Names with like wild cards, a quote, an emoji and statement-like text check that the filter
    // and search texts are bound and matched literally.
    const CustomerFields customers[] = {
        {"照相馆", "100", "王", "", "55", ""},
        {"50%折扣店", "200", "王", "", "66", ""},
        {"a_b", "300", "李", "", "55", ""},
        {"axb", "400", "王", "", "55", ""},
        {"O'Neil😀", "500", "赵", "", "77", ""},
        {"x'); drop table custominfo; --", "600", "钱", "", "88", ""},
    };
    for (CustomerFields boxes : customers) {
        records.add(boxes);
    }
    // Every non-empty box must match. 王 with 55 keeps 照相馆 and axb but not a_b (李). axb, the fourth
    // added, is numbered 2, so numbers count the listed rows.
    records.filter({"", "", "王", "", "55", ""});
    EXPECT_EQ(Names(records.rows()), (std::vector<std::string>{"照相馆", "axb"}));
    EXPECT_EQ(records.rows()[1].number, 2);
    // "%" matches only the name containing a percent sign, and "a_b" does not match axb.
    records.filter(Named("%"));
    EXPECT_EQ(Names(records.rows()), (std::vector<std::string>{"50%折扣店"}));
    records.filter(Named("a_b"));
    EXPECT_EQ(Names(records.rows()), (std::vector<std::string>{"a_b"}));
    // A quote in the name box and 77 in the fifth box keep only O'Neil😀. The statement-like name
    // also holds a quote, but its fifth box is 88.
    records.filter({"'", "", "", "", "77", ""});
    EXPECT_EQ(Names(records.rows()), (std::vector<std::string>{"O'Neil😀"}));
    // With every box empty, the filter lists all six customers.
    records.filter({});
    EXPECT_EQ(records.rows().size(), 6u);

    CustomerSearch search(t.db(), prompter);
    // "_" and "a_b" find only a_b, and "50%店" finds nothing, because % and _ are not wild cards
    // here.
    search.search(CustomerSearch::Name, "_");
    EXPECT_EQ(Names(search.hits()), (std::vector<std::string>{"a_b"}));
    search.search(CustomerSearch::Name, "a_b");
    EXPECT_EQ(Names(search.hits()), (std::vector<std::string>{"a_b"}));
    search.search(CustomerSearch::Name, "50%店");
    EXPECT_TRUE(search.hits().empty());
    // The code search finds 照相馆 through the zxg code that add generated. countText reports the
    // number of hits.
    search.search(CustomerSearch::MnemonicCode, "zx");
    EXPECT_EQ(Names(search.hits()), (std::vector<std::string>{"照相馆"}));
    EXPECT_EQ(search.countText(), "共找到 1 个客户");
    const std::string neil = "O'Neil😀";
    const std::string statement = "x'); drop table custominfo; --";
    // A quote matches both names that contain one, and the whole statement text matches only
    // itself.
    const std::pair<std::string, std::vector<std::string>> plainTexts[] = {
        {"'", {neil, statement}}, {"😀", {neil}}, {statement, {statement}}};
    for (const auto& [text, expected] : plainTexts) {
        search.search(CustomerSearch::Name, text);
        EXPECT_EQ(Names(search.hits()), expected) << text;
    }
    // An empty text matches any non-NULL value, so all six telephones match.
    search.search(CustomerSearch::Telephone, "");
    EXPECT_EQ(search.hits().size(), 6u);
    // Customers without a code are not listed under the code field.
    t.db().execute("update custominfo set zjm=null where kh='a_b'");
    search.search(CustomerSearch::MnemonicCode, "");
    EXPECT_EQ(search.hits().size(), 5u);
    EXPECT_TRUE(prompter.finished()) << prompter.report();
}

// The prefixes a search box holds while the text is typed, one per character.
std::vector<std::string> Keystrokes(const std::string& text) {
    std::vector<std::string> prefixes;
    for (size_t i = 1; i <= text.size(); ++i) {
        // A prefix ends at the end of the text or just before a byte that is not a UTF-8
        // continuation byte (top bits 10), so a character is never split. For example, "a照" gives
        // "a" and "a照".
        if (i == text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            prefixes.push_back(text.substr(0, i));
        }
    }
    return prefixes;
}

// Typing narrows the hits of the keystroke before; after every keystroke the hits must be
// exactly those of the statement run on its own, numbers and order included.
TEST_P(CustomerRecordsTest, TypedSearchGivesTheHitsOfAFreshQuery) {
    // These rows include mixed case, NULL and empty cells, wild-card characters, non-ASCII
    // capitals and a NULL name, so that every place where like behaves unusually is covered.
    const std::vector<std::vector<SqlValue>> customers = {
        // kh, tel, fzr, dz, QQ, zjm
        {std::string("Abc照相馆"), std::string("13800"), std::string("王"), SqlValue{},
         std::string("55"), std::string("zxg")},
        {std::string("aBC"), SqlValue{}, std::string("Wang"), std::string("路1号"), SqlValue{},
         SqlValue{}},
        {std::string("ABD"), std::string("1380"), SqlValue{}, std::string(""), std::string("5"),
         std::string("ZXG")},
        {std::string("xabcx"), std::string(""), std::string("wANG"), std::string("%路"),
         std::string("555"), std::string("z_g")},
        {std::string("照片店"), std::string("138"), std::string("王五"), std::string("路_2"),
         std::string("5%5"), std::string("zpd")},
        {std::string("50%折扣"), std::string("1_3"), std::string("王"), std::string("路%号"),
         std::string(""), std::string("zk")},
        {std::string("a_b"), std::string("13%"), std::string("李"), SqlValue{}, std::string("55"),
         std::string("ab")},
        {std::string("Äpfel"), std::string("8"), std::string("äb"), std::string("Ä"),
         std::string("a"), std::string("ap")},
        {std::string("O'Neil😀"), std::string("9"), std::string("x'); drop"), std::string("'"),
         std::string("😀"), std::string("on")},
        {SqlValue{}, std::string("1381"), std::string("王"), std::string("路"), std::string("56"),
         std::string("zz")},
    };
    for (const auto& c : customers) {
        t.db().insert("custominfo", {{"kh", c[0]},
                                     {"tel", c[1]},
                                     {"fzr", c[2]},
                                     {"dz", c[3]},
                                     {"QQ", c[4]},
                                     {"zjm", c[5]}});
    }
    struct Typing {
        CustomerSearch::Field field;
        std::string text;
    };
    const Typing typings[] = {
        {CustomerSearch::Name, "abc"},         {CustomerSearch::Name, "ABC照"},
        {CustomerSearch::Name, "照相馆"},      {CustomerSearch::Name, "a_b"},
        {CustomerSearch::Name, "%折"},         {CustomerSearch::Name, "50%"},
        {CustomerSearch::Name, "__c"},         {CustomerSearch::Name, "äp"},
        {CustomerSearch::Name, "ÄP"},          {CustomerSearch::Name, "O'N😀"},
        {CustomerSearch::Telephone, "138"},    {CustomerSearch::Telephone, "1_3"},
        {CustomerSearch::Telephone, "13%"},    {CustomerSearch::Person, "wang"},
        {CustomerSearch::Person, "王五"},      {CustomerSearch::Person, "x'); drop"},
        {CustomerSearch::Address, "路%"},      {CustomerSearch::Address, "%路_"},
        {CustomerSearch::Qq, "5%5"},           {CustomerSearch::Qq, "5_"},
        {CustomerSearch::MnemonicCode, "zXg"}, {CustomerSearch::MnemonicCode, "z_"},
    };
    // typed keeps its state from keystroke to keystroke. fresh is cleared before every search, so
    // it always runs the full query, and the two must agree.
    CustomerSearch typed(t.db(), prompter);
    CustomerSearch fresh(t.db(), prompter);
    for (const Typing& typing : typings) {
        // Clearing typed makes each typing start from nothing, as a new search would.
        typed.clear();
        // The empty text first, as "list all customers" starts.
        std::vector<std::string> texts{""};
        for (const std::string& prefix : Keystrokes(typing.text)) {
            texts.push_back(prefix);
        }
        for (const std::string& text : texts) {
            SCOPED_TRACE(std::string(CustomerSearch::fieldLabel(typing.field)) + " \"" + text +
                         "\"");
            typed.search(typing.field, text);
            fresh.clear();
            fresh.search(typing.field, text);
            ASSERT_EQ(typed.hits().size(), fresh.hits().size());
            for (size_t i = 0; i < fresh.hits().size(); ++i) {
                // The typed hits must be numbered 1, 2, 3 and so on, and their fields must equal
                // the fresh hits position by position, so order counts too.
                EXPECT_EQ(typed.hits()[i].number, static_cast<int>(i) + 1);
                EXPECT_EQ(typed.hits()[i].fields, fresh.hits()[i].fields);
            }
        }
    }
    // Spot checks that the fresh query is like's own answer.
    fresh.search(CustomerSearch::Name, "abc");
    // Like matches ASCII letters without case, so "abc" finds Abc照相馆, aBC and xabcx but not ABD.
    EXPECT_EQ(Names(fresh.hits()), (std::vector<std::string>{"Abc照相馆", "aBC", "xabcx"}));
    fresh.search(CustomerSearch::Name, "äp");
    EXPECT_TRUE(fresh.hits().empty());  // only ASCII letters match without case
    fresh.search(CustomerSearch::Person, "Ä");
    EXPECT_TRUE(fresh.hits().empty());
    fresh.search(CustomerSearch::Person, "ä");
    EXPECT_EQ(Names(fresh.hits()), (std::vector<std::string>{"Äpfel"}));
    fresh.search(CustomerSearch::Telephone, "");
    EXPECT_EQ(fresh.hits().size(), customers.size() - 1);  // NULL never matches
    EXPECT_TRUE(prompter.finished()) << prompter.report();
}

// A customer added or changed between two keystrokes, here or at another workstation, is
// found by the next keystroke.
TEST_P(CustomerRecordsTest, TypedSearchSeesChangesBetweenKeystrokes) {
    CustomerFields first = Named("照相馆");
    records.add(first);
    CustomerSearch search(t.db(), prompter);
    search.search(CustomerSearch::Name, "照");
    ASSERT_EQ(search.hits().size(), 1u);

    CustomerFields second = Named("照相机店");
    records.add(second);
    // The next keystroke finds a customer added since the last one, so the typed search does more
    // than narrow its earlier hits.
    search.search(CustomerSearch::Name, "照相");
    EXPECT_EQ(Names(search.hits()), (std::vector<std::string>{"照相馆", "照相机店"}));

    // openAnother gives a second connection to the same file. Its rename and insert must show at
    // the next keystroke: the renamed 照相机专卖 is found, and 照相器材 does not contain 照相机.
    auto other = t.openAnother();
    other->execute("update custominfo set kh='照相机专卖' where kh='照相机店'");
    other->insert("custominfo", {{"kh", std::string("照相器材")}});
    search.search(CustomerSearch::Name, "照相机");
    EXPECT_EQ(Names(search.hits()), (std::vector<std::string>{"照相机专卖"}));
    EXPECT_TRUE(prompter.finished()) << prompter.report();
}

}  // namespace
