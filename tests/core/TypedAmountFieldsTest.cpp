/*
 * Checks that six operator-typed amount fields apply one entry rule, driven by the kFields table.
 * Each row pairs a caption and AmountKind with three callbacks: one enters text through the real
 * class and presses its save, one reads back the stored value, and one queues the prompts a taken
 * entry shows. The ScriptedPrompter's expected messages must be queued before each entry, and
 * finished() then confirms that every one was shown. A refused text must leave every table as it
 * was, while full-width text with outer blanks must be stored in half-width form.
 */
#include <gtest/gtest.h>

#include <functional>

#include "ScriptedPrompter.h"
#include "TestDatabase.h"
#include "common/AmountInput.h"
#include "common/Clock.h"
#include "customer/CustomerPrices.h"
#include "customer/CustomerRecords.h"
#include "customer/DebtWriteOff.h"
#include "customer/DepositLedger.h"
#include "customer/PrepaidDeposits.h"
#include "pricelist/AreaPriceList.h"
#include "pricelist/ServicePriceList.h"

// Every money amount an operator types passes one rule: what the rule refuses is named by its
// field's caption and stores nothing; what it takes is stored in half-width form.
namespace fotodesk {
namespace {

// One fixed moment serves both the setup booking and the FixedClock, so every row the tests write
// carries the same time.
const LocalDateTime kAt{2024, 3, 5, 9, 7, 1};
const std::string kCustomer = "张三";

// A customer with a deposit of 100 and an order that owes 50.
struct Shop {
    // Each test builds one fresh Shop and passes it through all fields, so rows stored by an
    // earlier field are still there when later fields run.
    Shop() {
        // All rights are granted so that no rights check can block creating the customer.
        CustomerRecords records(t.db(), prompter, RightsSet::all());
        CustomerFields boxes{kCustomer, "", "", "", "", ""};
        records.add(boxes);
        // The amount 12.50 used in the success test stays below both this deposit and the 50 owed,
        // so a refund and a write-off of it can be taken.
        DepositLedger(t.db()).book(kCustomer, kAt, "充值", "+100", "x", "");
        t.db().insert("lsdj", {{"dh", std::string("1")},
                               {"khmc", kCustomer},
                               {"sj", std::string("2024-01-01 10:00:00")},
                               {"je", std::string("50")},
                               {"xs", std::string("0")}});
    }

    // Every row of every table a typed amount can reach.
    std::string dump() {
        // Comparing this text before and after an entry shows whether the entry wrote to any of
        // these tables.
        return fotodesk::testing::DumpTables(t.db(),
                                             {"custominfo", "ywkd", "pmj", "yck", "lsdj", "hxjl"});
    }

    // Binds kCustomer as the only parameter and returns column v of the last row; with "order by
    // bh" that is the newest row. The query must return at least one row, because back() on an
    // empty result is undefined.
    std::string last(const char* sql) { return t.db().query(sql, {kCustomer}).back().text("v"); }

    testing::TestDatabase t;
    testing::ScriptedPrompter prompter;
    FixedClock clock{kAt};
};

struct AmountField {
    const char* caption;
    // The three fields that book money use PositiveMoney; the price fields use Money.
    AmountKind kind;
    // Types the text into the field and presses the button that stores it; true when taken.
    std::function<bool(Shop&, const std::string&)> enter;
    // The text the field's last entry stored.
    std::function<std::string(Shop&)> stored;
    // The messages of a taken entry whose stored form is the text.
    std::function<void(Shop&, const std::string&)> expectTaken;
    // The first service row names itself after the refusal of the special price.
    std::string refusal(const std::string& typed) const {
        // Example: for 特殊价 with "abc" typed, the result is the refusal message followed by "\n1
        // 5寸：abc\n". The other fields get the plain message.
        std::string message = AmountRefusedMessage(caption, kind);
        if (caption == std::string("特殊价")) {
            message += "\n1 5寸：" + typed + "\n";
        }
        return message;
    }
};

// The ledger is loaded before booking; book returns a negative value when it refuses, so >= 0
// means the entry was taken.
bool BookDeposit(Shop& s, PrepaidDeposits::Kind kind, const std::string& text) {
    PrepaidDeposits deposits(s.t.db(), s.prompter, s.clock, kCustomer);
    deposits.load();
    return deposits.book(kind, text, "x", "") >= 0;
}

// The saved message is fixed, so the stored text is ignored.
void ExpectSaved(Shop& s, const std::string&) {
    s.prompter.expectTell("", PrepaidDeposits::kSavedMessage);
}

// In the success test the top-up runs before the refund on the same Shop.
const AmountField kFields[] = {
    {"特殊价", AmountKind::Money,
     [](Shop& s, const std::string& text) {
         CustomerPrices prices(s.t.db(), s.prompter, kCustomer);
         prices.loadServiceType("数码");
         // Row 0 of the 数码 type has to be the 5寸 service, because the stored() query reads
         // yw='5寸'.
         prices.setSpecialPrice(0, text);
         return prices.save();
     },
     [](Shop& s) { return s.last("select tsj as v from ywkd where kh=? and yw='5寸'"); },
     [](Shop& s, const std::string&) {
         s.prompter.expectTell("", CustomerPrices::kAdjustedMessage);
     }},
    {"门市价", AmountKind::Money,
     [](Shop& s, const std::string& text) {
         ServicePriceList list(s.t.db(), s.prompter);
         list.loadType("数码");
         return list.add({"新类别", "新业务", "张", text});
     },
     [](Shop& s) { return s.last("select tsj as v from ywkd where kh=? and yw='新业务'"); },
     [](Shop&, const std::string&) {}},
    {"平米价", AmountKind::Money,
     [](Shop& s, const std::string& text) {
         AreaPriceList list(s.t.db(), s.prompter);
         list.load();
         return list.add("新材料", text);
     },
     [](Shop& s) { return s.last("select tsj as v from pmj where kh=? and jglx='新材料'"); },
     [](Shop&, const std::string&) {}},
    {"充值金额", AmountKind::PositiveMoney,
     [](Shop& s, const std::string& text) { return BookDeposit(s, PrepaidDeposits::TopUp, text); },
     [](Shop& s) { return s.last("select je as v from yck where kh=? order by bh"); }, ExpectSaved},
    {"退还金额", AmountKind::PositiveMoney,
     [](Shop& s, const std::string& text) { return BookDeposit(s, PrepaidDeposits::Refund, text); },
     [](Shop& s) { return s.last("select je as v from yck where kh=? order by bh"); }, ExpectSaved},
    {"核销金额", AmountKind::PositiveMoney,
     [](Shop& s, const std::string& text) {
         DebtWriteOff debts(s.t.db(), s.prompter, s.clock, kCustomer);
         debts.open();
         return debts.writeOff(text, DebtWriteOff::Payment::Cash, "x", "");
     },
     [](Shop& s) { return s.last("select sje as v from hxjl where kh=? order by bh"); },
     [](Shop& s, const std::string& stored) {
         // The confirmation is expected to show the stored half-width text, not the text as typed.
         s.prompter.expectAsk("确认", FillPlaceholder(DebtWriteOff::kConfirmFormat, "%s", stored),
                              true);
         s.prompter.expectTell("", DebtWriteOff::kDoneMessage);
     }},
};

struct BadAmount {
    const char* name;
    const char* typed;
};

class BadAmounts : public ::testing::TestWithParam<BadAmount> {};

// The refusal is queued before the entry. The entry must then report failure, its last shown
// message must contain the caption, and no table may change.
TEST_P(BadAmounts, AreRefusedByEveryFieldNamingItAndStoreNothing) {
    Shop shop;
    const std::string before = shop.dump();
    for (const AmountField& field : kFields) {
        SCOPED_TRACE(field.caption);
        const std::string typed = GetParam().typed;
        shop.prompter.expectTell("提示", field.refusal(typed));
        EXPECT_FALSE(field.enter(shop, typed));
        EXPECT_NE(shop.prompter.shown().back().find(field.caption), std::string::npos);
        // before is captured once, so every field is compared with the untouched Shop; a stray
        // write by one field also fails the fields after it.
        EXPECT_EQ(shop.dump(), before);
        EXPECT_TRUE(shop.prompter.finished()) << shop.prompter.report();
    }
}

// The two negative cases cover Money fields as well, so no field takes a negative amount. " 1 200
// " is refused for its inner blank, even though outer blanks are accepted in the test below.
INSTANTIATE_TEST_SUITE_P(
    Texts, BadAmounts,
    ::testing::Values(BadAmount{"Letters", "abc"}, BadAmount{"Overflow", "1e400"},
                      BadAmount{"Infinity", "inf"}, BadAmount{"ThirdDecimal", "0.001"},
                      BadAmount{"Unit", "20元"}, BadAmount{"InnerBlank", " 1 200 "},
                      BadAmount{"DoubleMinus", "--5"}, BadAmount{"Negative", "-5"},
                      BadAmount{"FullWidthNegative", "－5"}, BadAmount{"BlankOnly", " "}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(TypedAmountFields, TakeFullWidthInputAndStoreItHalfWidth) {
    Shop shop;
    for (const AmountField& field : kFields) {
        SCOPED_TRACE(field.caption);
        // The half-width form is passed here because the write-off confirmation shows the stored
        // text.
        field.expectTaken(shop, "12.50");
        EXPECT_TRUE(field.enter(shop, " １２．５０ "));
        const std::string caption = field.caption;
        // Top-up is stored as "+12.50" and refund as "-12.50", the signed form of the setup's
        // "+100"; the other fields store "12.50" unsigned.
        const std::string sign = caption == "充值金额" ? "+" : caption == "退还金额" ? "-" : "";
        EXPECT_EQ(field.stored(shop), sign + "12.50");
        EXPECT_TRUE(shop.prompter.finished()) << shop.prompter.report();
    }
}

}  // namespace
}  // namespace fotodesk
