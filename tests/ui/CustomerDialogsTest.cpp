/*
 * Drives the customer dialogs through their widgets against a test database, a scripted prompter
 * and a fixed clock, then checks grids, labels and stored rows after each step. Each prompt a step
 * should raise is queued on the ScriptedPrompter with expectTell or expectAsk before the click
 * that raises it, and prompter.finished() is checked at the end of each test. Tests with a _data
 * twin run once per row that testing::AddEngineRows adds, and each fetches that row's engine with
 * FOTODESK_FETCH_ENGINE; the others use TestDatabase's default engine. Names with apostrophes,
 * percent signs and emoji check that text reaches the database and comes back unchanged.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QtTest>

#include "ScriptedPrompter.h"
#include "TestDatabase.h"
#include "UiTestSupport.h"
#include "common/AmountInput.h"
#include "common/Clock.h"
#include "customer/CCustomerDlg.h"
#include "customer/CCustomerPriceDlg.h"
#include "customer/CDebtDlg.h"
#include "customer/CFindCustomerDlg.h"
#include "customer/CPrepayDlg.h"

using namespace fotodesk;
using namespace fotodesk::ui;

namespace {

// Single instant each FixedClock in this file starts at; the prepay grid's time column shows it as
// the booking time until a clock.set call moves the clock.
const LocalDateTime kNow{2024, 3, 5, 9, 7, 1};

using testing::Click;
using testing::ClickCell;
using testing::SetText;

}  // namespace

// Each private slot is one Qt Test case, and a slot named X_data supplies the rows that X runs
// with.
class CustomerDialogsTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before the slot of the same name without _data, which then runs once per
    // engine row.
    void customerRecordsAddFilterAndRights_data() { testing::AddEngineRows(); }
    void customerRecordsAddFilterAndRights() {
        // Declares engine from the current data row; it has to come before TestDatabase so the
        // database is built on that engine.
        FOTODESK_FETCH_ENGINE(engine);
        testing::TestDatabase t(engine);
        testing::ScriptedPrompter prompter;
        FixedClock clock(kNow);
        // RightsSet::all() grants every command, so no refusal prompt is queued for the adds
        // below.
        CCustomerDlg dialog(t.db(), prompter, clock, RightsSet::all(), "管理员", {});
        dialog.show();
        // Waits until the window is exposed, so that clicks and grid geometry act on a laid-out
        // dialog.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("客户资料"));

        // The first name mixes an apostrophe, CJK text and an emoji outside the BMP, so the grid
        // comparison below shows it survives storage and display unchanged.
        SetText(&dialog, CCustomerDlg::kName, QStringLiteral("O'Neil照相馆😀"));
        SetText(&dialog, CCustomerDlg::kTelephone, QStringLiteral("13800001111"));
        SetText(&dialog, CCustomerDlg::kAddress, QStringLiteral("人民路'88号"));
        Click(&dialog, CCustomerDlg::kAdd);
        // Telephone is cleared so the second row is added without the first row's number; the code
        // box then holds zs without anything being typed into it.
        SetText(&dialog, CCustomerDlg::kName, QStringLiteral("张三"));
        SetText(&dialog, CCustomerDlg::kTelephone, QString());
        Click(&dialog, CCustomerDlg::kAdd);
        QCOMPARE(FindControl<QLineEdit>(&dialog, CCustomerDlg::kCode)->text(),
                 QStringLiteral("zs"));
        // Rows are in add order: row 0 is the first customer, with 1 in column 0 and zxg in code
        // column 6, whose header is checked below.
        auto* grid = FindControl<QTableView>(&dialog, CCustomerDlg::kGrid);
        QCOMPARE(grid->model()->rowCount(), 2);
        QCOMPARE(testing::CellText(grid, 0, 0), QStringLiteral("1"));
        QCOMPARE(testing::CellText(grid, 0, 1), QStringLiteral("O'Neil照相馆😀"));
        QCOMPARE(testing::CellText(grid, 0, 6), QStringLiteral("zxg"));
        QCOMPARE(grid->model()->headerData(6, Qt::Horizontal).toString(), QStringLiteral("助记码"));

        // A click copies the row into the boxes.
        ClickCell(grid, 0, 2);
        QCOMPARE(FindControl<QLineEdit>(&dialog, CCustomerDlg::kTelephone)->text(),
                 QStringLiteral("13800001111"));
        testing::SaveScreenshot(&dialog, QStringLiteral("customer-records"));

        // The filter finds an apostrophe as plain text and matches a '%' literally.
        SetText(&dialog, CCustomerDlg::kName, QStringLiteral("'"));
        // The other boxes are emptied so the result depends on the name box alone.
        SetText(&dialog, CCustomerDlg::kTelephone, QString());
        SetText(&dialog, CCustomerDlg::kAddress, QString());
        SetText(&dialog, CCustomerDlg::kCode, QString());
        Click(&dialog, CCustomerDlg::kFilter);
        // One row, because only the first name holds an apostrophe.
        QCOMPARE(grid->model()->rowCount(), 1);
        QCOMPARE(testing::CellText(grid, 0, 1), QStringLiteral("O'Neil照相馆😀"));
        SetText(&dialog, CCustomerDlg::kName, QStringLiteral("%"));
        Click(&dialog, CCustomerDlg::kFilter);
        // Zero rows: no stored name contains a percent sign, so '%' is not read as a wildcard,
        // which would have matched both names.
        QCOMPARE(grid->model()->rowCount(), 0);
        QVERIFY(prompter.finished());

        // An operator who may only look is refused every command.
        RightsSet viewOnly;
        // viewOnly holds only CustomerRecords at level 1; the loop below shows that this level
        // grants none of the six commands.
        viewOnly.set(Right::CustomerRecords, 1);
        // Built on the same database and prompter, so the two rows added above are in its grid and
        // its refusals join the same prompt queue.
        CCustomerDlg guarded(t.db(), prompter, clock, viewOnly, "店员", {});
        auto* guardedGrid = FindControl<QTableView>(&guarded, CCustomerDlg::kGrid);
        // A current row is set so that row-bound commands such as kDelete have a customer
        // selected; each command is still expected to be refused.
        guardedGrid->setCurrentIndex(guardedGrid->model()->index(0, 1));
        for (int id : {CCustomerDlg::kAdd, CCustomerDlg::kDelete, CCustomerDlg::kChange,
                       CCustomerDlg::kPrices, CCustomerDlg::kDeposit, CCustomerDlg::kDebts}) {
            // Queued before each click: one refusal prompt per command, in loop order.
            prompter.expectTell("提示", kNoRightMessage);
            Click(&guarded, id);
        }
        // report() supplies the message that QVERIFY2 prints when the check fails.
        QVERIFY2(prompter.finished(), prompter.report().c_str());
    }

    // Uses TestDatabase's default engine and adds the three customers through CustomerRecords
    // rather than the dialog, then drives CFindCustomerDlg with keystrokes.
    void searchAsYouTypeReturnsTheName() {
        testing::TestDatabase t;
        testing::ScriptedPrompter prompter;
        CustomerRecords records(t.db(), prompter, RightsSet::all());
        for (const char* name : {"照相馆", "照片店", "张三"}) {
            CustomerFields boxes{name, "", "", "", "", ""};
            records.add(boxes);
        }
        CFindCustomerDlg dialog(t.db(), prompter);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* text = FindControl<QLineEdit>(&dialog, CFindCustomerDlg::kText);
        auto* count = FindControl<QLabel>(&dialog, CFindCustomerDlg::kCount);
        // Before any key the count is 0, so the list starts empty rather than showing every
        // customer.
        QCOMPARE(count->text(), QStringLiteral("共找到 0 个客户"));
        // Each key press runs the search again: z matches all three names, and zx narrows them to
        // one.
        QTest::keyClick(text, Qt::Key_Z);
        QCOMPARE(count->text(), QStringLiteral("共找到 3 个客户"));
        QTest::keyClick(text, Qt::Key_X);
        QCOMPARE(count->text(), QStringLiteral("共找到 1 个客户"));
        QTest::keyClick(text, Qt::Key_Apostrophe);  // searches safely, finds nothing
        QCOMPARE(count->text(), QStringLiteral("共找到 0 个客户"));
        // Removes the apostrophe so the screenshot below shows the zx search.
        QTest::keyClick(text, Qt::Key_Backspace);
        auto* grid = FindControl<QTableView>(&dialog, CFindCustomerDlg::kGrid);
        QVERIFY(grid->isColumnHidden(4));
        testing::SaveScreenshot(&dialog, QStringLiteral("find-customer"));

        // Ticking show-all clears the search text and lists all three customers; row 2 holds the
        // third name added, which the double-click below returns.
        FindControl<QCheckBox>(&dialog, CFindCustomerDlg::kShowAll)->click();
        QCOMPARE(text->text(), QString());
        QCOMPARE(count->text(), QStringLiteral("共找到 3 个客户"));
        // Rectangle of row 2, column 1 in viewport coordinates, where both mouse events are aimed.
        const QRect cell = grid->visualRect(grid->model()->index(2, 1));
        // A double-click arrives after the press and release of its first click.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        // The double-click accepts the dialog and makes the row's name the result.
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.customerName(), std::string("张三"));

        // A fresh dialog with no search and no row: choosing leaves customerName() empty.
        CFindCustomerDlg nothing(t.db(), prompter);
        Click(&nothing, CFindCustomerDlg::kChoose);
        QVERIFY(nothing.customerName().empty());
        QVERIFY2(prompter.finished(), prompter.report().c_str());
    }

    void customerPricesTickAdjustAndType() {
        testing::TestDatabase t;
        testing::ScriptedPrompter prompter;
        CustomerRecords records(t.db(), prompter, RightsSet::all());
        CustomerFields boxes{"O'Neil", "", "", "", "", ""};
        records.add(boxes);
        CCustomerPriceDlg dialog(t.db(), prompter, "O'Neil");
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* grid = FindControl<QTableWidget>(&dialog, CCustomerPriceDlg::kGrid);
        // Ten rows are listed for a customer with no special prices stored yet; column 7 holds the
        // special price.
        QCOMPARE(grid->rowCount(), 10);
        QCOMPARE(grid->horizontalHeaderItem(7)->text(), QStringLiteral("特殊价"));
        QCOMPARE(FindControl<QComboBox>(&dialog, CCustomerPriceDlg::kCategory)->itemText(0),
                 QStringLiteral("请选择..."));

        // Clicking column 1 ticks row 1. After a bulk adjust with discount 1, row 1 becomes 1.48
        // while unticked row 0 keeps 1.00.
        ClickCell(grid, 1, 1);
        QCOMPARE(grid->item(1, 1)->text(), QStringLiteral("√"));
        // A non-numeric discount is refused with its message; the next click, with 1, succeeds.
        SetText(&dialog, CCustomerPriceDlg::kDiscount, QStringLiteral("abc"));
        prompter.expectTell("提示", CustomerPrices::kBadDiscountMessage);
        Click(&dialog, CCustomerPriceDlg::kBulkAdjust);
        SetText(&dialog, CCustomerPriceDlg::kDiscount, QStringLiteral("1"));
        prompter.expectTell("", CustomerPrices::kAdjustedMessage);
        Click(&dialog, CCustomerPriceDlg::kBulkAdjust);
        QCOMPARE(grid->item(1, 7)->text(), QStringLiteral("1.48"));
        QCOMPARE(grid->item(0, 7)->text(), QStringLiteral("1.00"));

        // Typing into a special price cell and saving stores the text as typed.
        ClickCell(grid, 0, 7);
        // The cell editor opened by the click is found by its id on the grid.
        auto* editor = FindControl<QLineEdit>(grid, 5001);
        QVERIFY(editor);
        editor->setText(QStringLiteral("8.8"));
        testing::SaveScreenshot(&dialog, QStringLiteral("customer-prices"));
        // Clicking another cell ends the edit, so 8.8 reaches the grid before saving.
        ClickCell(grid, 2, 7);
        prompter.expectTell("", CustomerPrices::kAdjustedMessage);
        Click(&dialog, CCustomerPriceDlg::kSave);
        // Reads the stored value back from ywkd with the apostrophe name bound as a parameter; 8.8
        // is kept as typed, not reformatted to 8.80.
        auto stored =
            t.db().query("select tsj from ywkd where kh=? and yw='5寸'", {std::string("O'Neil")});
        QCOMPARE(QString::fromStdString(stored.front().text("tsj")), QStringLiteral("8.8"));

        // The area-mode control is clicked through the meta-object, which calls its click slot by
        // name; the grid then switches to 5 columns and 7 rows and the category box is disabled.
        FindControl<QWidget>(&dialog, CCustomerPriceDlg::kAreaMode)
            ->metaObject()
            ->invokeMethod(FindControl<QWidget>(&dialog, CCustomerPriceDlg::kAreaMode), "click");
        QCOMPARE(grid->columnCount(), 5);
        QCOMPARE(grid->rowCount(), 7);
        QVERIFY(!FindControl<QWidget>(&dialog, CCustomerPriceDlg::kCategory)->isEnabled());
        testing::SaveScreenshot(&dialog, QStringLiteral("customer-prices-area"));
        QVERIFY2(prompter.finished(), prompter.report().c_str());
    }

    void prepayBooksAndPrintsTheCurrentRow_data() { testing::AddEngineRows(); }
    void prepayBooksAndPrintsTheCurrentRow() {
        FOTODESK_FETCH_ENGINE(engine);
        testing::TestDatabase t(engine);
        testing::ScriptedPrompter prompter;
        FixedClock clock(kNow);
        std::vector<DepositReceiptData> printed;
        // The last argument is the print callback; it collects each receipt so the test can check
        // what would be printed.
        CPrepayDlg dialog(t.db(), prompter, clock, "O'Neil😀", "店员",
                          [&](const DepositReceiptData& data) { printed.push_back(data); });
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* balance = FindControl<QLabel>(&dialog, CPrepayDlg::kBalance);
        // A customer with no movements starts at balance 0, shown without decimals.
        QCOMPARE(balance->text(), QStringLiteral("0"));
        QCOMPARE(FindControl<QLineEdit>(&dialog, CPrepayDlg::kHandler)->text(),
                 QStringLiteral("店员"));

        // 1e400 overflows a double; it is refused with the same message as any bad positive
        // amount, and the balance stays unchanged.
        SetText(&dialog, CPrepayDlg::kAmount, QStringLiteral("1e400"));
        prompter.expectTell("提示", AmountRefusedMessage("充值金额", AmountKind::PositiveMoney));
        Click(&dialog, CPrepayDlg::kSave);
        SetText(&dialog, CPrepayDlg::kAmount, QStringLiteral("100"));
        prompter.expectTell("", PrepaidDeposits::kSavedMessage);
        Click(&dialog, CPrepayDlg::kSave);
        // After a deposit of 100 is booked, the balance shows two decimals: 100.00.
        QCOMPARE(balance->text(), QStringLiteral("100.00"));

        auto* kind = FindControl<QComboBox>(&dialog, CPrepayDlg::kKind);
        // Index 1 switches to refund: the caption changes and turns red.
        kind->setCurrentIndex(1);
        auto* caption = FindControl<QLabel>(&dialog, CPrepayDlg::kAmountCaption);
        QCOMPARE(caption->text(), QStringLiteral("退还金额"));
        QVERIFY(caption->styleSheet().contains(QStringLiteral("red")));
        SetText(&dialog, CPrepayDlg::kAmount, QStringLiteral("30.5"));
        SetText(&dialog, CPrepayDlg::kRemark, QStringLiteral("退'款😀"));
        prompter.expectTell("", PrepaidDeposits::kSavedMessage);
        // A refund of 30.5 from 100 leaves 69.50; its grid row shows -30.5 in column 4 and the
        // fixed clock's time in column 2.
        Click(&dialog, CPrepayDlg::kSave);
        QCOMPARE(balance->text(), QStringLiteral("69.50"));
        auto* grid = FindControl<QTableWidget>(&dialog, CPrepayDlg::kGrid);
        QCOMPARE(grid->rowCount(), 2);
        QCOMPARE(grid->item(1, 4)->text(), QStringLiteral("-30.5"));
        QCOMPARE(grid->item(1, 2)->text(), QStringLiteral("2024/03/05 09:07:01"));
        testing::SaveScreenshot(&dialog, QStringLiteral("prepay"));

        // With no current cell, printing is refused with the no-row message and nothing is
        // printed; selecting row 1 then prints that refund's receipt once, with its remark and the
        // balance after it.
        grid->setCurrentCell(-1, -1);
        prompter.expectTell("提示", DepositReceipt::kNoRowMessage);
        Click(&dialog, CPrepayDlg::kPrint);
        grid->setCurrentCell(1, 2);
        Click(&dialog, CPrepayDlg::kPrint);
        QCOMPARE(printed.size(), size_t(1));
        QCOMPARE(printed[0].remark, std::string("退'款😀"));
        QCOMPARE(printed[0].balance, std::string("69.50"));
        QVERIFY2(prompter.finished(), prompter.report().c_str());
    }

    // Driven by the keyboard as the operator does it: a booked amount leaves its box, so one
    // more 保存 books nothing; a refused amount stays to be corrected. The date box only
    // dates the customer's paper: the movement is booked at the moment of 保存.
    void prepayBooksOnceAndKeepsARefusedAmount_data() { testing::AddEngineRows(); }
    void prepayBooksOnceAndKeepsARefusedAmount() {
        FOTODESK_FETCH_ENGINE(engine);
        testing::TestDatabase t(engine);
        testing::ScriptedPrompter prompter;
        FixedClock clock(kNow);
        CPrepayDlg dialog(t.db(), prompter, clock, "张三", "店员", {});
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* amount = FindControl<QLineEdit>(&dialog, CPrepayDlg::kAmount);
        auto* remark = FindControl<QLineEdit>(&dialog, CPrepayDlg::kRemark);
        auto* save = FindControl<QPushButton>(&dialog, CPrepayDlg::kSave);
        auto* balance = FindControl<QLabel>(&dialog, CPrepayDlg::kBalance);
        auto* grid = FindControl<QTableWidget>(&dialog, CPrepayDlg::kGrid);
        // Counts booked movements straight from the yck table, independent of the grid.
        auto movements = [&] { return t.db().query("select bh from yck").size(); };
        // Presses 保存 with the space key after giving it focus, as an operator using the keyboard
        // would.
        auto press = [&] {
            save->setFocus();
            QTest::keyClick(save, Qt::Key_Space);
        };

        amount->setFocus();
        // 12abc is refused whole: amount and remark keep their text, and nothing is stored.
        QTest::keyClicks(amount, QStringLiteral("12abc"));
        QTest::keyClicks(remark, QStringLiteral("first"));
        prompter.expectTell("提示", AmountRefusedMessage("充值金额", AmountKind::PositiveMoney));
        press();
        QCOMPARE(amount->text(), QStringLiteral("12abc"));
        QCOMPARE(remark->text(), QStringLiteral("first"));
        QCOMPARE(movements(), size_t(0));

        // Ctrl+A selects the old text so the next keys replace it.
        QTest::keyClick(amount, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(amount, QStringLiteral("50"));
        // The clock moves forward so this booking's time differs from the later refund's.
        clock.set({2024, 3, 5, 10, 0, 0});
        prompter.expectTell("", PrepaidDeposits::kSavedMessage);
        press();
        QCOMPARE(amount->text(), QString());
        QCOMPARE(remark->text(), QString());
        QCOMPARE(movements(), size_t(1));
        // One more press and a click: an empty amount does nothing and says nothing.
        press();
        QTest::mouseClick(save, Qt::LeftButton);
        QCOMPARE(movements(), size_t(1));
        QCOMPARE(balance->text(), QStringLiteral("50.00"));
        QCOMPARE(grid->rowCount(), 1);

        // A refund above the balance is refused and stays in its box too.
        FindControl<QComboBox>(&dialog, CPrepayDlg::kKind)->setCurrentIndex(1);
        // The balance is 50.00, so a refund of 80 is refused with that balance filled into the
        // message.
        QTest::keyClicks(amount, QStringLiteral("80"));
        prompter.expectTell(
            "提示", FillPlaceholder(PrepaidDeposits::kRefundTooLargeMessage, "%s", "50.00"));
        press();
        QCOMPARE(amount->text(), QStringLiteral("80"));
        QCOMPARE(movements(), size_t(1));

        // A refund from a paper dated days before: booked now, the paper's date beside it.
        auto* date = FindControl<QDateTimeEdit>(&dialog, CPrepayDlg::kDate);
        // The date box is set days earlier; its value goes to column 8 and khrq, while the booking
        // time comes from the clock.
        date->setDateTime(QDateTime(QDate(2024, 3, 1), QTime(8, 0, 0)));
        QTest::keyClick(amount, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(amount, QStringLiteral("20"));
        clock.set({2024, 3, 5, 11, 0, 0});
        prompter.expectTell("", PrepaidDeposits::kSavedMessage);
        press();
        QCOMPARE(amount->text(), QString());
        QCOMPARE(grid->rowCount(), 2);
        QCOMPARE(grid->item(0, 2)->text(), QStringLiteral("2024/03/05 10:00:00"));
        // The first movement, booked with the date box untouched, has an empty customer date and
        // no stored khrq.
        QCOMPARE(grid->item(0, 8)->text(), QString());
        QCOMPARE(grid->item(1, 2)->text(), QStringLiteral("2024/03/05 11:00:00"));
        QCOMPARE(grid->item(1, 8)->text(), QStringLiteral("2024/03/01 08:00:00"));
        QCOMPARE(grid->horizontalHeaderItem(8)->text(), QStringLiteral("客户日期"));
        // In bh order the rows are the deposit and then the refund; the refund is stored as -20,
        // leaving 50 - 20 = 30.00.
        const Rows stored = t.db().query("select sj, khrq, je, ye, bz from yck order by bh");
        QCOMPARE(stored.size(), size_t(2));
        QCOMPARE(stored[0].text("sj"), std::string("2024-03-05 10:00:00"));
        QVERIFY(!stored[0].get("khrq").has_value());
        QCOMPARE(stored[0].text("bz"), std::string("first"));
        QCOMPARE(stored[1].text("sj"), std::string("2024-03-05 11:00:00"));
        QCOMPARE(stored[1].text("khrq"), std::string("2024-03-01 08:00:00"));
        QCOMPARE(stored[1].text("je"), std::string("-20"));
        QCOMPARE(balance->text(), QStringLiteral("30.00"));
        testing::SaveScreenshot(&dialog, QStringLiteral("prepay-customer-date"));
        QVERIFY2(prompter.finished(), prompter.report().c_str());
    }

    // A written-off amount leaves its box, so one more 确认核销 pays nothing twice; an amount
    // refused after the question stays.
    void debtWriteOffEmptiesItsBoxesOnlyAfterAWriteOff_data() { testing::AddEngineRows(); }
    void debtWriteOffEmptiesItsBoxesOnlyAfterAWriteOff() {
        FOTODESK_FETCH_ENGINE(engine);
        testing::TestDatabase t(engine);
        testing::ScriptedPrompter prompter;
        FixedClock clock(kNow);
        // One unpaid order of 50 for the customer; its xs starts at 0 and becomes 20.00 after the
        // write-off below.
        t.db().insert("lsdj", {{"dh", std::string("20240101100000")},
                               {"khmc", std::string("张三")},
                               {"sj", std::string("2024-01-01 10:00:00")},
                               {"je", std::string("50")},
                               {"yh", std::string()},
                               {"xs", std::string("0")}});
        CDebtDlg dialog(t.db(), prompter, clock, "张三", "店员");
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* amount = FindControl<QLineEdit>(&dialog, CDebtDlg::kAmount);
        auto* remark = FindControl<QLineEdit>(&dialog, CDebtDlg::kRemark);
        auto* button = FindControl<QPushButton>(&dialog, CDebtDlg::kWriteOff);
        auto press = [&] {
            button->setFocus();
            QTest::keyClick(button, Qt::Key_Space);
        };
        auto received = [&] { return t.db().query("select xs from lsdj").front().text("xs"); };
        // Builds the confirmation text for a typed amount, so the expected prompt matches what the
        // dialog asks.
        auto question = [](const char* typed) {
            return FillPlaceholder(DebtWriteOff::kConfirmFormat, "%s", typed);
        };

        QTest::keyClicks(amount, QStringLiteral("80"));
        QTest::keyClicks(remark, QStringLiteral("paid"));
        // The question comes first and is answered yes; only then is 80 refused as more than the
        // 50.00 owed, and both boxes keep their text.
        prompter.expectAsk("确认", question("80"), true);
        prompter.expectTell("提示", FillPlaceholder(DebtWriteOff::kOverpayMessage, "%s", "50.00"));
        press();
        QCOMPARE(amount->text(), QStringLiteral("80"));
        QCOMPARE(remark->text(), QStringLiteral("paid"));
        QCOMPARE(received(), std::string("0"));

        QTest::keyClick(amount, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(amount, QStringLiteral("20"));
        prompter.expectAsk("确认", question("20"), true);
        prompter.expectTell("", DebtWriteOff::kDoneMessage);
        // 20 is written off: both boxes are emptied, xs becomes 20.00 and the total becomes 50 -
        // 20 owed, shown as -30.00.
        press();
        QCOMPARE(amount->text(), QString());
        QCOMPARE(remark->text(), QString());
        QCOMPARE(received(), std::string("20.00"));
        // One more press: no question, nothing paid.
        press();
        QCOMPARE(received(), std::string("20.00"));
        // Exactly one row in hxjl, carrying the remark typed before the write-off.
        QCOMPARE(t.db().query("select bz from hxjl").size(), size_t(1));
        QCOMPARE(t.db().query("select bz from hxjl").front().text("bz"), std::string("paid"));
        QCOMPARE(FindControl<QLabel>(&dialog, CDebtDlg::kTotal)->text(), QStringLiteral("-30.00"));
        QVERIFY2(prompter.finished(), prompter.report().c_str());
    }

    void debtWriteOffInCash_data() { testing::AddEngineRows(); }
    void debtWriteOffInCash() {
        FOTODESK_FETCH_ENGINE(engine);
        testing::TestDatabase t(engine);
        testing::ScriptedPrompter prompter;
        FixedClock clock(kNow);
        // Inserts an unpaid order for the apostrophe customer with the given dh, sj, je and xs,
        // and an empty yh.
        auto order = [&](const char* dh, const char* sj, const char* je, const char* xs) {
            t.db().insert("lsdj", {{"dh", std::string(dh)},
                                   {"khmc", std::string("O'Neil")},
                                   {"sj", std::string(sj)},
                                   {"je", std::string(je)},
                                   {"yh", std::string()},
                                   {"xs", std::string(xs)}});
        };
        // The newer order is inserted first, yet the grid lists the older one in row 0, so rows
        // are not in insert order.
        order("20240102100000", "2024-01-02 10:00:00", "50", "0");
        order("20240101100000", "2024-01-01 10:00:00", "30", "0");
        CDebtDlg dialog(t.db(), prompter, clock, "O'Neil", "店员");
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* grid = FindControl<QTableWidget>(&dialog, CDebtDlg::kDebtGrid);
        auto* total = FindControl<QLabel>(&dialog, CDebtDlg::kTotal);
        QCOMPARE(grid->rowCount(), 2);
        QCOMPARE(grid->item(0, 3)->text(), QStringLiteral("20240101100000"));
        // Both rows start ticked, so the total covers 30 + 50, shown as -80.00; unticking row 1
        // drops its 50 to give -30.00, and the second click ticks it again.
        QCOMPARE(grid->item(0, 1)->text(), QStringLiteral("√"));
        QCOMPARE(total->text(), QStringLiteral("-80.00"));

        ClickCell(grid, 1, 1);
        QCOMPARE(grid->item(1, 1)->text(), QString());
        QCOMPARE(total->text(), QStringLiteral("-30.00"));
        ClickCell(grid, 1, 1);

        SetText(&dialog, CDebtDlg::kAmount, QStringLiteral("60"));
        // The confirmation text is spelled out in full here, where the previous test builds it
        // with question().
        prompter.expectAsk("确认", "核销操作不能恢复，请谨慎。\n核销金额：60\n是否核销？", true);
        prompter.expectTell("", DebtWriteOff::kDoneMessage);
        Click(&dialog, CDebtDlg::kWriteOff);
        // 60 pays the older 30 in full, which then shows 0, and the other 30 goes to the 50 order,
        // leaving -20.00.
        QCOMPARE(grid->item(0, 4)->text(), QStringLiteral("0"));
        QCOMPARE(grid->item(1, 4)->text(), QStringLiteral("-20.00"));
        QCOMPARE(total->text(), QStringLiteral("-20.00"));
        auto* history = FindControl<QTableWidget>(&dialog, CDebtDlg::kHistoryGrid);
        // The write-off adds one history row.
        QCOMPARE(history->rowCount(), 1);
        QCOMPARE(history->item(0, 2)->text(), QStringLiteral("80.00"));
        testing::SaveScreenshot(&dialog, QStringLiteral("debt-write-off"));
        QVERIFY2(prompter.finished(), prompter.report().c_str());
    }
};

// Builds the QApplication and runs every slot; the .moc include supplies the meta-object code for
// a Q_OBJECT class defined in this .cpp.
QTEST_MAIN(CustomerDialogsTest)
#include "CustomerDialogsTest.moc"
