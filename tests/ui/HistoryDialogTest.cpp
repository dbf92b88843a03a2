/*
 * Runs the order history dialog against a test database holding three orders, with a scripted
 * prompter that checks every message and answer in order, and a clock fixed at 18:00 on
 * 2024-03-15. The dialog gets callbacks for printing an order and for opening an exported file,
 * and the tests record their calls instead of printing or opening anything; the export file
 * chooser can also be replaced. Each prompter expectation must be queued before the click that
 * shows it, and finished() confirms that all of them were used. The tests cover the query, the
 * order lines, reprint, export, delete, the report's export and the checks on rights.
 */
#include <QCheckBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

#include "HistoryFixture.h"
#include "ScriptedPrompter.h"
#include "TestDatabase.h"
#include "UiTestSupport.h"
#include "common/Clock.h"
#include "history/CHistoryDlg.h"
#include "history/CReportDlg.h"

using namespace fotodesk;
using namespace fotodesk::ui;
using testing::AddLine;
using testing::AddOrder;
using testing::ServiceLine;

namespace {

// The history window with or without its guarded commands.
RightsSet HistoryRights(bool granted) {
    // Granted gives the history window plus its three guarded commands, delete, reprint and
    // export; otherwise only the History right is given, so those commands answer with the
    // no-rights message checked in the last test.
    return granted ? testing::Granting({Right::History, Right::DeleteHistory, Right::ReprintHistory,
                                        Right::ExportHistory})
                   : testing::Granting({Right::History});
}

// Two orders are dated 2024-03-15, which the fixed clock makes today, and one is dated 03-16,
// which only a query without a date range finds. The second name mixes an apostrophe and an emoji,
// the third order has an empty phone and a null last field, and only the first two orders get
// lines.
void FillOrders(Database& db) {
    AddOrder(db, {"20240315093000", "星光婚纱摄影", "13800138000", "2024-03-15 09:30:00", "128.00",
                  "8", "120", "加急"});
    AddOrder(db, {"20240315143512", "O'Brien 😀", "13900139000", "2024-03-15 14:35:12", "86.50", "",
                  "0", ""});
    AddOrder(db, {"20240316101010", "王小姐", "", "2024-03-16 10:10:10", "35.00", "", "20",
                  std::nullopt});
    // Service lines with quantities 40 and 1, which is where the reprinted total quantity of 41
    // comes from.
    AddLine(db, "20240315093000", ServiceLine("数码冲印", "6寸", "1.50", "40", "60.00"));
    AddLine(db, "20240315093000", ServiceLine("制作", "水晶相册", "68.00", "1", "68.00"));
    // The second line's eleventh field, 21.70, is read back from view column 11, and the first
    // field is read from column 1, so the line view sits one column to the right of these fields.
    AddLine(db, "20240315143512",
            {"PP背胶", "", "", "", "120", "80", "45", "1", "0.9600", "43.20", "", "43.20", "覆膜"});
    AddLine(db, "20240315143512",
            {"相纸", "", "", "", "60", "40", "45", "2.5", "0.4800", "21.60", "21.70", "43.30", ""});
}

// Column 2 holds the customer name, so the click lands on a plain text cell of the row and selects
// that row.
void ClickRow(QTableView* view, int row) {
    testing::ClickCell(view, row, 2);
}

}  // namespace

class HistoryDialogTest : public QObject {
    Q_OBJECT
private slots:
    // One dialog is taken through its whole flow, and each step depends on the selection and
    // prompter state that the step before left behind, so the steps cannot be reordered.
    void findsShowsLinesReprintsExportsAndDeletes() {
        testing::TestDatabase t;
        FillOrders(t.db());
        testing::ScriptedPrompter prompter;
        // 18:00 on 2024-03-15, so the default date range covers the first two orders only.
        FixedClock clock({2024, 3, 15, 18, 0, 0});
        const DataFolder data = t.dataFolder();
        std::vector<StoredOrderCells> printed;
        std::vector<std::filesystem::path> opened;
        // The print callback keeps each order it is handed, and the open callback keeps the
        // exported path and reports success instead of opening the file.
        CHistoryDlg dialog(
            t.db(), data, HistoryRights(true), prompter, clock,
            [&](const StoredOrderCells& input) { printed.push_back(input); },
            [&](const std::filesystem::path& file) {
                opened.push_back(file);
                return true;
            });
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("历史单据查询"));
        // On opening, the date range is ticked and starts today, while the line totals and the
        // cancel button stay hidden until there is something to show.
        QVERIFY(FindControl<QCheckBox>(&dialog, CHistoryDlg::kDateRange)->isChecked());
        QCOMPARE(FindControl<QDateEdit>(&dialog, CHistoryDlg::kFromDate)->date(),
                 QDate(2024, 3, 15));
        QVERIFY(FindControl<QLabel>(&dialog, CHistoryDlg::kLineQuantity)->isHidden());
        QVERIFY(FindControl<QLabel>(&dialog, CHistoryDlg::kLineArea)->isHidden());
        QVERIFY(FindControl<QPushButton>(&dialog, CHistoryDlg::kCancel)->isHidden());

        // Today's orders, found with Enter in the customer box.
        auto* customer = FindControl<QLineEdit>(&dialog, CHistoryDlg::kCustomer);
        // Enter in the empty customer box runs the query, so both of today's orders are listed.
        QTest::keyClick(customer, Qt::Key_Return);
        auto* orders = FindControl<QTableView>(&dialog, CHistoryDlg::kOrders);
        auto* lines = FindControl<QTableView>(&dialog, CHistoryDlg::kLines);
        QCOMPARE(orders->model()->rowCount(), 2);
        QCOMPARE(FindControl<QLabel>(&dialog, CHistoryDlg::kCount)->text(), QStringLiteral("2个"));
        // 214.50 is 128.00 plus 86.50, the amounts of today's two orders.
        QCOMPARE(FindControl<QLabel>(&dialog, CHistoryDlg::kAmountTotal)->text(),
                 QStringLiteral("214.50"));
        // Only the second order shows a debt, -86.50, and the first order's debt cell is empty, so
        // the debt total equals that one cell.
        QCOMPARE(FindControl<QLabel>(&dialog, CHistoryDlg::kDebtTotal)->text(),
                 QStringLiteral("-86.50"));
        QCOMPARE(orders->model()->headerData(6, Qt::Horizontal).toString(),
                 QStringLiteral("欠款金额"));
        QCOMPARE(testing::CellText(orders, 1, 6), QStringLiteral("-86.50"));
        QCOMPARE(testing::CellText(orders, 0, 6), QString());

        // Reprint before any click asks for an order.
        prompter.expectTell("提示", "请选择要打印的订单");
        // With no row chosen yet, reprint shows only the hint queued just above and prints
        // nothing.
        FindControl<QPushButton>(&dialog, CHistoryDlg::kReprint)->click();
        QVERIFY2(prompter.finished(), prompter.report().c_str());

        // Selecting the second order fills the line view with its two lines and brings up the line
        // quantity and area labels.
        ClickRow(orders, 1);
        QCOMPARE(lines->model()->rowCount(), 2);
        QCOMPARE(testing::CellText(lines, 0, 1), QStringLiteral("PP背胶"));
        QCOMPARE(testing::CellText(lines, 1, 11), QStringLiteral("21.70"));
        QCOMPARE(FindControl<QLabel>(&dialog, CHistoryDlg::kLineQuantity)->text(),
                 QStringLiteral("3"));
        // The area 1.4400 is 0.9600 plus 0.4800, the ninth fields of the order's two lines.
        QCOMPARE(FindControl<QLabel>(&dialog, CHistoryDlg::kLineArea)->text(),
                 QStringLiteral("1.4400"));
        testing::SaveScreenshot(&dialog, QStringLiteral("history-dialog"));

        // The keyboard moves the selection and the lines follow, so a reprint never mixes
        // one order's header with another order's lines.
        QTest::keyClick(orders, Qt::Key_Up);
        // Up moves the selection from the second order to the first, and the line view now shows
        // the first order's album line.
        QCOMPARE(testing::CellText(lines, 1, 3), QStringLiteral("水晶相册"));
        FindControl<QPushButton>(&dialog, CHistoryDlg::kReprint)->click();
        // The reprint gets the first order: its number, its two lines and a total quantity of 41.
        QCOMPARE(printed.size(), size_t(1));
        QCOMPARE(printed[0].orderNumber, std::string("20240315093000"));
        QCOMPARE(printed[0].lines.size(), size_t(2));
        QCOMPARE(printed[0].totalQuantity, std::string("41"));

        // The save dialog starts at the data folder's test.xls; a cancel exports nothing and
        // says nothing.
        QStringList proposed;
        QString answer;
        // The replacement chooser records the path it is offered and returns whatever answer holds
        // at that moment; an empty answer acts as a cancel.
        dialog.setExportFileChooser([&](QWidget*, const QString& offered) {
            proposed << offered;
            return answer;
        });
        FindControl<QPushButton>(&dialog, CHistoryDlg::kExport)->click();
        QVERIFY2(prompter.finished(), prompter.report().c_str());
        // The offer is the full path of test.xls in the data folder, yet the cancel writes nothing
        // there and opens nothing.
        QCOMPARE(proposed, QStringList{QString::fromStdString((t.folder() / "test.xls").string())});
        QVERIFY(!std::filesystem::exists(t.folder() / "test.xls"));
        QVERIFY(opened.empty());

        const std::filesystem::path chosen = t.folder() / "三月订单.xls";
        answer = QString::fromStdString(chosen.string());
        // Answering yes to the done question is what makes the dialog pass the chosen file to the
        // open callback.
        prompter.expectAsk("提示", SpreadsheetExport::DoneQuestion(chosen), true);
        FindControl<QPushButton>(&dialog, CHistoryDlg::kExport)->click();
        QVERIFY2(prompter.finished(), prompter.report().c_str());
        QCOMPARE(opened, std::vector<std::filesystem::path>{chosen});
        QVERIFY(std::filesystem::is_regular_file(chosen));
        // Exporting to another name never creates the proposed test.xls.
        QVERIFY(!std::filesystem::exists(t.folder() / "test.xls"));

        // After Up the first order is still current, so delete asks about that order and then
        // reports success.
        prompter.expectAsk("确认", OrderHistory::DeleteQuestion("20240315093000"), true)
            .expectTell("提示", "删除成功！");
        FindControl<QPushButton>(&dialog, CHistoryDlg::kDelete)->click();
        QVERIFY2(prompter.finished(), prompter.report().c_str());
        QCOMPARE(orders->model()->rowCount(), 1);
        // The remaining order keeps its sequence number 2, the line view empties and no row is
        // current.
        QCOMPARE(testing::CellText(orders, 0, 0), QStringLiteral("2"));
        QCOMPARE(lines->model()->rowCount(), 0);
        QCOMPARE(FindControl<QLabel>(&dialog, CHistoryDlg::kCount)->text(), QStringLiteral("2个"));
        QCOMPARE(FindControl<QLabel>(&dialog, CHistoryDlg::kAmountTotal)->text(),
                 QStringLiteral("86.50"));
        QVERIFY(!orders->currentIndex().isValid());
        testing::SaveScreenshot(&dialog, QStringLiteral("history-dialog-after-delete"));
    }

    // The desktop's save dialog itself: it saves, proposes the data folder's test.xls, adds
    // the ending to a bare name; typing another name there writes that file.
    void theSaveDialogProposesTheDataFoldersTestXls() {
        testing::TestDatabase t;
        FillOrders(t.db());
        testing::ScriptedPrompter prompter;
        FixedClock clock({2024, 3, 15, 18, 0, 0});
        const DataFolder data = t.dataFolder();
        CHistoryDlg dialog(
            t.db(), data, HistoryRights(true), prompter, clock, [](const StoredOrderCells&) {},
            [](const std::filesystem::path&) { return true; });
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));

        bool asked = false;
        // The handler is registered before the click because the file dialog is modal and only
        // returns inside the click.
        testing::WhenModalOpens<QFileDialog>([&](QFileDialog* files) {
            asked = true;
            QCOMPARE(files->acceptMode(), QFileDialog::AcceptSave);
            QCOMPARE(files->defaultSuffix(), QStringLiteral("xls"));
            QCOMPARE(files->directory().absolutePath(),
                     QString::fromStdString(t.folder().path().string()));
            QCOMPARE(files->selectedFiles(),
                     QStringList{QString::fromStdString((t.folder() / "test.xls").string())});
            testing::SaveScreenshot(files, QStringLiteral("history-export-save-dialog"));
            // Rejecting the dialog acts as a cancel, after which no file exists.
            files->reject();
        });
        FindControl<QPushButton>(&dialog, CHistoryDlg::kExport)->click();
        QVERIFY(asked);
        QVERIFY(!std::filesystem::exists(t.folder() / "test.xls"));

        // A bare name typed in the dialog gets the ending.
        testing::WhenModalOpens<QFileDialog>([&](QFileDialog* files) {
            // The name box is found by the object name fileNameEdit, which belongs to Qt's
            // widget-based dialog; accept is then invoked by name.
            auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QVERIFY(name);
            name->setText(QStringLiteral("本月"));
            QMetaObject::invokeMethod(files, "accept");
        });
        const std::filesystem::path written = t.folder() / "本月.xls";
        // Answering no to the done question leaves the file unopened; the test only checks that it
        // was written with the xls ending added.
        prompter.expectAsk("提示", SpreadsheetExport::DoneQuestion(written), false);
        FindControl<QPushButton>(&dialog, CHistoryDlg::kExport)->click();
        QVERIFY2(prompter.finished(), prompter.report().c_str());
        QVERIFY(std::filesystem::is_regular_file(written));
    }

    // The report opened from this window asks for its file through the same chooser.
    void theReportExportAsksThroughTheSameChooser() {
        testing::TestDatabase t;
        FillOrders(t.db());
        testing::ScriptedPrompter prompter;
        FixedClock clock({2024, 3, 15, 18, 0, 0});
        const DataFolder data = t.dataFolder();
        CHistoryDlg dialog(
            t.db(), data, HistoryRights(true), prompter, clock, [](const StoredOrderCells&) {},
            [](const std::filesystem::path&) { return true; });
        QStringList proposed;
        // Set before the report opens, so the report created from this dialog uses this chooser
        // too; its empty answer cancels the export.
        dialog.setExportFileChooser([&](QWidget*, const QString& offered) {
            proposed << offered;
            return QString();
        });
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));

        bool opened = false;
        testing::WhenModalOpens<CReportDlg>([&](CReportDlg* report) {
            opened = true;
            // Inside the modal report, export goes through the chooser, and the report is then
            // closed so that the click below returns.
            FindControl<QPushButton>(report, CReportDlg::kExport)->click();
            report->reject();
        });
        FindControl<QPushButton>(&dialog, CHistoryDlg::kReport)->click();
        QVERIFY(opened);
        QVERIFY2(prompter.finished(), prompter.report().c_str());
        // The report offers the same test.xls path in the data folder and writes nothing after the
        // cancel.
        QCOMPARE(proposed, QStringList{QString::fromStdString((t.folder() / "test.xls").string())});
        QVERIFY(!std::filesystem::exists(t.folder() / "test.xls"));
    }

    // Without the guarded rights and with the date box unticked, all three orders are listed, each
    // guarded command refuses, and a start date after the end date lists nothing.
    void everyOrderWhenTheDateBoxIsUntickedAndRightsAreChecked() {
        testing::TestDatabase t;
        FillOrders(t.db());
        testing::ScriptedPrompter prompter;
        FixedClock clock({2024, 3, 15, 18, 0, 0});
        const DataFolder data = t.dataFolder();
        int printed = 0;
        // Only the print callback is passed here, and it counts calls.
        CHistoryDlg dialog(t.db(), data, HistoryRights(false), prompter, clock,
                           [&](const StoredOrderCells&) { ++printed; });
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Unticking disables the date edits, so the query ignores dates and lists all three
        // orders.
        FindControl<QCheckBox>(&dialog, CHistoryDlg::kDateRange)->setChecked(false);
        QVERIFY(!FindControl<QDateEdit>(&dialog, CHistoryDlg::kToDate)->isEnabled());
        FindControl<QPushButton>(&dialog, CHistoryDlg::kQuery)->click();
        auto* orders = FindControl<QTableView>(&dialog, CHistoryDlg::kOrders);
        QCOMPARE(orders->model()->rowCount(), 3);
        // The name with an apostrophe and an emoji comes back unchanged from the database.
        QCOMPARE(testing::CellText(orders, 1, 2), QStringLiteral("O'Brien 😀"));
        ClickRow(orders, 0);

        // Without the right the save dialog does not open.
        bool asked = false;
        dialog.setExportFileChooser([&](QWidget*, const QString&) {
            asked = true;
            return QString();
        });
        // Each guarded button shows the same no-rights message once, queued just before its click,
        // and does nothing else: nothing is printed, the chooser is not called and no row is
        // deleted.
        for (int id : {CHistoryDlg::kDelete, CHistoryDlg::kReprint, CHistoryDlg::kExport}) {
            prompter.expectTell("提示", "您没有权限进行这项操作，请联系管理员获取操作权限。");
            FindControl<QPushButton>(&dialog, id)->click();
        }
        QVERIFY2(prompter.finished(), prompter.report().c_str());
        QCOMPARE(printed, 0);
        QVERIFY(!asked);
        QCOMPARE(orders->model()->rowCount(), 3);
        QVERIFY(!std::filesystem::exists(t.folder() / "test.xls"));

        // A start date after the end date finds nothing.
        FindControl<QCheckBox>(&dialog, CHistoryDlg::kDateRange)->setChecked(true);
        // Moving the start date to 2024-03-20, after the end date left at its default, makes the
        // query return no rows, so the count and debt labels fall to zero.
        FindControl<QDateEdit>(&dialog, CHistoryDlg::kFromDate)->setDate(QDate(2024, 3, 20));
        FindControl<QPushButton>(&dialog, CHistoryDlg::kQuery)->click();
        QCOMPARE(orders->model()->rowCount(), 0);
        QCOMPARE(FindControl<QLabel>(&dialog, CHistoryDlg::kCount)->text(), QStringLiteral("0个"));
        QCOMPARE(FindControl<QLabel>(&dialog, CHistoryDlg::kDebtTotal)->text(),
                 QStringLiteral("0.00"));
        testing::SaveScreenshot(&dialog, QStringLiteral("history-dialog-nothing-found"));
    }
};

QTEST_MAIN(HistoryDialogTest)
#include "HistoryDialogTest.moc"
