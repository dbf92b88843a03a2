/*
 * Drives OrderSheet through the calls the order screen makes: adding catalogue services, appending
 * lines from other dialogs, committing cell edits, modifying, deleting and clearing lines, and
 * setting the discount, the received text and the payment rule. After each call the tests read
 * back the line cells and the cashier texts, which hold the totals, 应收 and 找零. Tests that append
 * lines directly call RecomputeLine or RecomputeTotals before reading computed cells.
 * Parameterised suites check how totals read cell texts and how discount and payment give 应收 and
 * 找零. A helper checks that those two still add up after every kind of edit.
 */
#include <gtest/gtest.h>

#include "common/AmountInput.h"
#include "order/Catalogue.h"
#include "order/OrderSheet.h"

namespace fotodesk {
namespace {

// Catalogue row whose fifth field is the unit price; the other fields stay fixed, so two rows for
// the same service are equal and merge.
ServiceRow Service(const std::string& service, const std::string& price) {
    return {"1", "数码冲印", service, "张", price, "9.99"};
}

// A line as the area dialogs append it.
OrderLine AreaLine(const std::string& length, const std::string& width, const std::string& price,
                   const std::string& quantity, const std::string& area = "") {
    // The area is left empty unless given, so the sheet derives it from length and width when both
    // are set.
    OrderLine l;
    l[OrderLine::kProcessingType] = "相纸";
    l[OrderLine::kService] = "a.jpg";
    l[OrderLine::kLength] = length;
    l[OrderLine::kWidth] = width;
    l[OrderLine::kUnitPrice] = price;
    l[OrderLine::kQuantity] = quantity;
    l[OrderLine::kArea] = area;
    return l;
}

TEST(OrderSheetTest, SameServiceTwiceIsOneLineOfTwo) {
    OrderSheet sheet;
    sheet.AddCatalogueLine(Service("8寸", "5"));
    ASSERT_EQ(sheet.lineCount(), 1u);
    // The first add keeps the price text as listed.
    EXPECT_EQ(sheet.line(0)[OrderLine::kSubtotal], "5");
    // Catalogue lines are numbered from 1 and take their unit from the row.
    EXPECT_EQ(sheet.line(0)[OrderLine::kNumber], "1");
    EXPECT_EQ(sheet.line(0)[OrderLine::kUnit], "张");

    sheet.AddCatalogueLine(Service("6寸", "1.50"));
    // Adding a service already listed returns that line's index, 0 here, and raises its quantity
    // instead of adding a line: 2 at 5 gives 10.00, and the totals become 3 pieces and 10.00 +
    // 1.50 = 11.50.
    EXPECT_EQ(sheet.AddCatalogueLine(Service("8寸", "5")), 0u);
    ASSERT_EQ(sheet.lineCount(), 2u);
    EXPECT_EQ(sheet.line(0)[OrderLine::kQuantity], "2");
    EXPECT_EQ(sheet.line(0)[OrderLine::kSubtotal], "10.00");
    EXPECT_EQ(sheet.cashier().totalQuantity, "3");
    EXPECT_EQ(sheet.cashier().totalAmount, "11.50");
    EXPECT_EQ(sheet.cashier().receivable, "11.50");
}

TEST(OrderSheetTest, ServiceWithoutSpecialPriceCountsZero) {
    OrderSheet sheet;
    // An empty price leaves unit price and subtotal empty, yet the line still counts as one piece
    // and adds 0.00.
    sheet.AddCatalogueLine(Service("放大", ""));
    EXPECT_EQ(sheet.line(0)[OrderLine::kUnitPrice], "");
    EXPECT_EQ(sheet.line(0)[OrderLine::kSubtotal], "");
    EXPECT_EQ(sheet.cashier().totalAmount, "0.00");
    EXPECT_EQ(sheet.cashier().totalQuantity, "1");
}

TEST(OrderSheetTest, LinesFromOtherDialogsAreNeverMerged) {
    OrderSheet sheet;
    sheet.AddCatalogueLine(Service("8寸", "5"));
    OrderLine photo;
    photo[OrderLine::kCategory] = "数码冲印";
    photo[OrderLine::kService] = "8寸";
    photo[OrderLine::kQuantity] = "1";
    // AppendLine returns the new line's index and never merges, even with a line of the same
    // category and service; numbering follows the line count, so the third line gets 3.
    EXPECT_EQ(sheet.AppendLine(photo), 1u);
    EXPECT_EQ(sheet.AppendLine(photo), 2u);
    EXPECT_EQ(sheet.line(2)[OrderLine::kNumber], "3");
    // A catalogue add merges into the first equal line only.
    sheet.AddCatalogueLine(Service("8寸", "5"));
    EXPECT_EQ(sheet.line(0)[OrderLine::kQuantity], "2");
    EXPECT_EQ(sheet.line(1)[OrderLine::kQuantity], "1");
}

TEST(OrderSheetTest, QuantityThreeTriplesAMeasuredAreaLine) {
    OrderSheet sheet;
    sheet.AppendLine(AreaLine("50", "40", "80", "1"));
    // 50 by 40 gives 0.2000, so the area is length times width over 10000; 0.2000 at 80 gives the
    // output fee 16.00, which is also the subtotal while no production fee is set.
    sheet.RecomputeLine(0);
    EXPECT_EQ(sheet.line(0)[OrderLine::kArea], "0.2000");
    EXPECT_EQ(sheet.line(0)[OrderLine::kOutputFee], "16.00");
    EXPECT_EQ(sheet.line(0)[OrderLine::kSubtotal], "16.00");

    // Quantity 3 multiplies the measured area to 0.6000 and the fee to 48.00, and the cashier's
    // total area follows at once.
    ASSERT_TRUE(sheet.CommitCellEdit(0, OrderLine::kQuantity, "3").applied);
    EXPECT_EQ(sheet.line(0)[OrderLine::kArea], "0.6000");
    EXPECT_EQ(sheet.line(0)[OrderLine::kOutputFee], "48.00");
    EXPECT_EQ(sheet.line(0)[OrderLine::kSubtotal], "48.00");
    EXPECT_EQ(sheet.cashier().totalArea, "0.6000");

    // The area follows the size: a typed area does not last, a typed output fee neither.
    sheet.CommitCellEdit(0, OrderLine::kArea, "9");
    EXPECT_EQ(sheet.line(0)[OrderLine::kArea], "0.6000");
    sheet.CommitCellEdit(0, OrderLine::kOutputFee, "1");
    EXPECT_EQ(sheet.line(0)[OrderLine::kOutputFee], "48.00");
    // A production fee adds to the output fee: 48.00 + 2 = 50.00.
    sheet.CommitCellEdit(0, OrderLine::kProductionFee, "2");
    EXPECT_EQ(sheet.line(0)[OrderLine::kSubtotal], "50.00");
}

TEST(OrderSheetTest, UnmeasuredAreaLineKeepsItsArea) {
    OrderSheet sheet;
    // Without length and width the given area 1.5 is kept and only shown to four places; the
    // subtotal 37.50 is 1.5 at 25, with the quantity 2 not applied.
    sheet.AppendLine(AreaLine("", "", "25", "2", "1.5"));
    sheet.RecomputeLine(0);
    EXPECT_EQ(sheet.line(0)[OrderLine::kArea], "1.5000");
    EXPECT_EQ(sheet.line(0)[OrderLine::kSubtotal], "37.50");
}

TEST(OrderSheetTest, CatalogueLineAddsTypedFees) {
    OrderSheet sheet;
    sheet.AddCatalogueLine(Service("8寸", "5"));
    // On a catalogue line the output fee adds to price times quantity: 5 + 1.25 = 6.25.
    EXPECT_TRUE(sheet.CommitCellEdit(0, OrderLine::kOutputFee, "1.25").applied);
    // A refused edit leaves the cell as it was and reports the message built from the column's
    // name and its money kind.
    EditResult refused = sheet.CommitCellEdit(0, OrderLine::kProductionFee, "abc");
    EXPECT_FALSE(refused.applied);
    EXPECT_EQ(refused.refusal, AmountRefusedMessage("制作费", AmountKind::Money));
    EXPECT_EQ(sheet.line(0)[OrderLine::kSubtotal], "6.25");
    EXPECT_EQ(sheet.line(0)[OrderLine::kOutputFee], "1.25");
    EXPECT_EQ(sheet.line(0)[OrderLine::kProductionFee], "");
}

TEST(OrderSheetTest, EditorOpensOnlyOnItsColumnsAndExistingRows) {
    OrderSheet sheet;
    sheet.AddCatalogueLine(Service("8寸", "5"));
    // Columns 7 to 11 and 13 are the only ones with an editor; every other index, the service
    // included, must report false.
    for (int column = 0; column < OrderLine::kColumnCount; ++column) {
        bool editable = column == 7 || column == 8 || column == 9 || column == 10 || column == 11 ||
                        column == 13;
        EXPECT_EQ(OrderSheet::IsEditableColumn(column), editable) << column;
    }
    EXPECT_FALSE(sheet.CommitCellEdit(0, OrderLine::kService, "x").applied);
    EXPECT_EQ(sheet.line(0)[OrderLine::kService], "8寸");
    // A row beyond the list is refused just like a column without an editor.
    EXPECT_FALSE(sheet.CommitCellEdit(5, OrderLine::kQuantity, "2").applied);
}

TEST(OrderSheetTest, ModifyWritesTheThreeBoxesIntoTheCurrentLine) {
    OrderSheet sheet;
    sheet.AddCatalogueLine(Service("8寸", "5"));
    sheet.AddCatalogueLine(Service("6寸", "1.50"));
    // The three texts are unit price, quantity and remark; with no current line the call changes
    // nothing, so the total stays 5 + 1.50.
    sheet.ModifyCurrentLine({"1", "1", "x"});  // no current line: nothing changes
    EXPECT_EQ(sheet.cashier().totalAmount, "6.50");

    sheet.setCurrentLine(1);
    EXPECT_EQ(sheet.currentLineEditTexts().unitPrice, "1.50");
    // 2 at 4 gives 8.00, so the total becomes 5 + 8.00 = 13.00 and the quantity 1 + 4 = 5.
    sheet.ModifyCurrentLine({"2", "4", "加急 😀"});
    EXPECT_EQ(sheet.line(1)[OrderLine::kSubtotal], "8.00");
    EXPECT_EQ(sheet.line(1)[OrderLine::kRemark], "加急 😀");
    EXPECT_EQ(sheet.cashier().totalAmount, "13.00");
    EXPECT_EQ(sheet.cashier().totalQuantity, "5");
}

TEST(OrderSheetTest, DeletingKeepsTheNumbersOfTheOtherLines) {
    OrderSheet sheet;
    sheet.AddCatalogueLine(Service("5寸", "1"));
    sheet.AddCatalogueLine(Service("6寸", "2"));
    sheet.AddCatalogueLine(Service("7寸", "3"));
    sheet.setCurrentLine(1);
    // Deleting the middle line keeps the numbers 1 and 3 rather than renumbering, takes its 2 out
    // of the total, and leaves no current line.
    sheet.DeleteCurrentLine();
    ASSERT_EQ(sheet.lineCount(), 2u);
    EXPECT_EQ(sheet.line(0)[OrderLine::kNumber], "1");
    EXPECT_EQ(sheet.line(1)[OrderLine::kNumber], "3");
    EXPECT_EQ(sheet.cashier().totalAmount, "4.00");
    EXPECT_FALSE(sheet.currentLine());
}

// Each case fills the three cells of one line, which sits beside a fixed line of 1, 0.5 and 10.
struct TotalsCase {
    const char* name;
    const char* quantity;
    const char* area;
    const char* subtotal;
    const char* totalQuantity;
    const char* totalArea;
    const char* totalAmount;
};

class OrderSheetTotalsTest : public ::testing::TestWithParam<TotalsCase> {};

// Totals read each cell as "%d" (quantity) or "%lf"; what does not read counts 0.
TEST_P(OrderSheetTotalsTest, CellsAreReadLikeTheCFormats) {
    const TotalsCase& c = GetParam();
    OrderSheet sheet;
    OrderLine l;
    l[OrderLine::kQuantity] = c.quantity;
    l[OrderLine::kArea] = c.area;
    l[OrderLine::kSubtotal] = c.subtotal;
    sheet.AppendLine(l);
    OrderLine one;
    one[OrderLine::kQuantity] = "1";
    one[OrderLine::kArea] = "0.5";
    one[OrderLine::kSubtotal] = "10";
    sheet.AppendLine(one);
    // The fixed line adds 1, 0.5 and 10 to what the case's cells read as: 2.5 reads as 2 and gives
    // 3, while 3张 reads as 3 and gives 4, 1.5平米 sums to 2.0000 and 7元 to 17.00.
    sheet.RecomputeTotals();
    EXPECT_EQ(sheet.cashier().totalQuantity, c.totalQuantity);
    EXPECT_EQ(sheet.cashier().totalArea, c.totalArea);
    EXPECT_EQ(sheet.cashier().totalAmount, c.totalAmount);
}

INSTANTIATE_TEST_SUITE_P(
    Cells, OrderSheetTotalsTest,
    ::testing::Values(TotalsCase{"numbers", "2", "0.25", "3.5", "3", "0.7500", "13.50"},
                      TotalsCase{"fractionalQuantity", "2.5", "", "", "3", "0.5000", "10.00"},
                      TotalsCase{"empty", "", "", "", "1", "0.5000", "10.00"},
                      TotalsCase{"notNumbers", "两", "abc", "十元", "1", "0.5000", "10.00"},
                      TotalsCase{"leadingNumber", "3张", "1.5平米", "7元", "4", "2.0000", "17.00"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

struct CashierCase {
    const char* name;
    bool discountChecked;
    const char* discount;
    const char* received;
    const char* receivable;
    const char* change;
};

class OrderSheetCashierTest : public ::testing::TestWithParam<CashierCase> {};

// An order of 20.00; 应收 and 找零 follow every change of a line and of the cashier input.
TEST_P(OrderSheetCashierTest, DiscountAndChange) {
    const CashierCase& c = GetParam();
    OrderSheet sheet;
    sheet.AddCatalogueLine(Service("10寸", "20"));
    sheet.setDiscountChecked(true);
    sheet.setDiscount(c.discount);
    // Unticking after typing empties the discount, so an unticked case never carries its typed
    // value.
    sheet.setDiscountChecked(c.discountChecked);
    sheet.setReceived("100");
    // Emptying the received text keeps the change last computed from 100 against 20.00; the
    // emptyReceivedKeepsChange case expects that 80.00 to survive the later edits.
    sheet.setReceived("");
    sheet.AddCatalogueLine(Service("10寸", "20"));  // 40.00 now
    sheet.setCurrentLine(0);
    sheet.ModifyCurrentLine({"20", "1", ""});  // back to 20.00
    sheet.setReceived(c.received);
    EXPECT_EQ(sheet.cashier().receivable, c.receivable);
    EXPECT_EQ(sheet.cashier().change, c.change);
}

// A discount of 2.5 gives 17.50 and 20 received leaves 2.50; a discount of 25 makes 应收 -5.00, so 0
// received gives 5.00; an unreadable received text counts as 0 and gives -20.00.
INSTANTIATE_TEST_SUITE_P(
    Cases, OrderSheetCashierTest,
    ::testing::Values(CashierCase{"cash", false, "", "50", "20.00", "30.00"},
                      CashierCase{"discount", true, "2.5", "20", "17.50", "2.50"},
                      CashierCase{"uncheckedDiscountIgnored", false, "5", "20", "20.00", "0.00"},
                      CashierCase{"discountAboveTotal", true, "25", "0", "-5.00", "5.00"},
                      CashierCase{"owing", false, "", "12", "20.00", "-8.00"},
                      CashierCase{"emptyReceivedKeepsChange", false, "", "", "20.00", "80.00"},
                      CashierCase{"unreadableReceived", false, "", "abc", "20.00", "-20.00"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(OrderSheetTest, ClearEmptiesListAndCashier) {
    OrderSheet sheet;
    sheet.AddCatalogueLine(Service("8寸", "5"));
    sheet.setCurrentLine(0);
    sheet.setReceived("10");
    sheet.ClearOrder();
    EXPECT_EQ(sheet.lineCount(), 0u);
    EXPECT_FALSE(sheet.currentLine());
    const CashierTexts& c = sheet.cashier();
    // The five cashier totals joined must read 00000, while the received text is emptied rather
    // than set to a number.
    EXPECT_EQ(c.totalQuantity + c.totalArea + c.totalAmount + c.receivable + c.change, "00000");
    EXPECT_EQ(c.received, "");
    // Numbering starts again.
    sheet.AddCatalogueLine(Service("8寸", "5"));
    EXPECT_EQ(sheet.line(0)[OrderLine::kNumber], "1");
}

TEST(OrderSheetTest, UncheckingTheDiscountEmptiesIt) {
    OrderSheet sheet;
    sheet.setDiscountChecked(true);
    sheet.setDiscount("3");
    // Unticking empties the discount text, not only its effect.
    sheet.setDiscountChecked(false);
    EXPECT_EQ(sheet.cashier().discount, "");
}

}  // namespace
}  // namespace fotodesk

namespace fotodesk {
namespace {

// 应收 is 总金额 less the discount while it is ticked, and 找零 is 现收 less 应收, after every
// change of a line, of the discount and of the payment rule.
void ExpectCashierAddsUp(const OrderSheet& sheet, const std::string& step) {
    const CashierTexts& c = sheet.cashier();
    auto typed = [](const std::string& text) {
        // Typed texts go through CheckAmountInput like the sheet's own input, so full-width digits
        // count and a refused text reads as an empty amount.
        return Money::Read(CheckAmountInput(text, AmountKind::Money).value_or(""));
    };
    const Money discount = c.discountChecked ? typed(c.discount) : Money();
    EXPECT_EQ(Money::Read(c.receivable), Money::Read(c.totalAmount) - discount) << step;
    // An empty received text keeps the old change, so the change is compared only while something
    // has been received.
    if (!c.received.empty()) {
        EXPECT_EQ(c.change, (typed(c.received) - Money::Read(c.receivable)).text()) << step;
    }
}

TEST(OrderSheetTest, DiscountHoldsThroughEveryEditUntilTheNextOrder) {
    OrderSheet sheet;
    sheet.AddCatalogueLine(Service("10寸", "20"));
    sheet.setDiscountChecked(true);
    sheet.setDiscount("５");  // an input method's full-width digit counts as typed
    sheet.setReceived("２０");
    // 20 less the discount 5 gives 15.00, and 20 received leaves 5.00.
    EXPECT_EQ(sheet.cashier().receivable, "15.00");
    EXPECT_EQ(sheet.cashier().change, "5.00");
    ExpectCashierAddsUp(sheet, "discount");

    // Quantity 2 gives 40 less 5, so the discount stays ticked through an in-place cell edit.
    ASSERT_TRUE(sheet.CommitCellEdit(0, OrderLine::kQuantity, "2").applied);
    EXPECT_EQ(sheet.cashier().receivable, "35.00");
    ExpectCashierAddsUp(sheet, "in-place quantity");
    sheet.setCurrentLine(0);
    // 12.5 at 2 is 25 less 5 = 20.00.
    ASSERT_TRUE(sheet.ModifyCurrentLine({"12.5", "2", ""}).applied);
    EXPECT_EQ(sheet.cashier().receivable, "20.00");
    ExpectCashierAddsUp(sheet, "modify");
    sheet.AddCatalogueLine(Service("8寸", "0.10"));
    ExpectCashierAddsUp(sheet, "another line");
    // Under the Receivable rule the received text copies 应收, 20.00 + 0.10 = 20.10, so the change
    // is 0.00; it follows 应收 again when that line is deleted.
    sheet.setReceivedRule(ReceivedRule::Receivable);
    EXPECT_EQ(sheet.cashier().received, "20.10");
    EXPECT_EQ(sheet.cashier().change, "0.00");
    sheet.setCurrentLine(1);
    sheet.DeleteCurrentLine();
    EXPECT_EQ(sheet.cashier().received, "20.00");
    ExpectCashierAddsUp(sheet, "delete under the deposit rule");
    sheet.setReceivedRule(ReceivedRule::Typed);
    // Unticking brings 应收 back to the full 25.00.
    sheet.setDiscountChecked(false);
    EXPECT_EQ(sheet.cashier().receivable, "25.00");
    ExpectCashierAddsUp(sheet, "unticked");

    sheet.setDiscountChecked(true);
    sheet.setDiscount("1");
    // ClearOrder unticks and empties the discount, so the next order starts at full price.
    sheet.ClearOrder();
    EXPECT_FALSE(sheet.cashier().discountChecked);
    EXPECT_EQ(sheet.cashier().discount, "");
    sheet.AddCatalogueLine(Service("10寸", "20"));
    EXPECT_EQ(sheet.cashier().receivable, "20.00");  // the last order's discount is gone
}

TEST(OrderSheetTest, EditsStoreNumbersInHalfWidthAndRefuseTheRestNamingTheColumn) {
    OrderSheet sheet;
    sheet.AddCatalogueLine(Service("10寸", "20"));
    // A full-width digit is stored in its half-width form, and 3 at 20 gives 60.00.
    ASSERT_TRUE(sheet.CommitCellEdit(0, OrderLine::kQuantity, "３").applied);
    EXPECT_EQ(sheet.line(0)[OrderLine::kQuantity], "3");
    EXPECT_EQ(sheet.line(0)[OrderLine::kSubtotal], "60.00");
    const struct {
        int column;
        const char* field;
        AmountKind kind;
    } columns[] = {{OrderLine::kUnitPrice, "单价", AmountKind::Money},
                   {OrderLine::kQuantity, "数量", AmountKind::Quantity},
                   {OrderLine::kArea, "面积", AmountKind::Area},
                   {OrderLine::kOutputFee, "输出费", AmountKind::Money},
                   {OrderLine::kProductionFee, "制作费", AmountKind::Money}};
    // Each text must be refused in every editable column, with the message for that column's name
    // and kind: words, out-of-range and infinite values, a fraction below the allowed places,
    // units, inner blanks and negatives; the line's cells must stay as they were.
    for (const char* bad : {"abc", "1e400", "inf", "0.00001", "20元", " 1 200 ", "--5", "-5"}) {
        for (const auto& c : columns) {
            const OrderLine before = sheet.line(0);
            EditResult result = sheet.CommitCellEdit(0, c.column, bad);
            EXPECT_FALSE(result.applied) << c.field << " " << bad;
            EXPECT_EQ(result.refusal, AmountRefusedMessage(c.field, c.kind));
            EXPECT_EQ(sheet.line(0).cells, before.cells);
        }
        sheet.setCurrentLine(0);
        // ModifyCurrentLine checks the quantity against the same texts, and a refusal writes
        // neither the price nor the remark given with it.
        EXPECT_FALSE(sheet.ModifyCurrentLine({"20", bad, "x"}).applied) << bad;
        EXPECT_EQ(sheet.line(0)[OrderLine::kRemark], "");  // all or nothing
    }
    // After all refusals the total is still the 60.00 from the one accepted edit.
    EXPECT_EQ(sheet.cashier().totalAmount, "60.00");
}

}  // namespace
}  // namespace fotodesk
