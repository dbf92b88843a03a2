// libvips (through glib) must come before Qt, whose "signals" keyword clashes with glib.
#include "TestImages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest>
#include <functional>

#include "EscPosDecoder.h"
#include "FakeEscPosPrinter.h"
#include "ScriptedPrompter.h"
#include "TestDatabase.h"
#include "UiTestSupport.h"
#include "app/MainWindowCommands.h"
#include "area/CIrregularAreaDlg.h"
#include "area/CScanAreaDlg.h"
#include "area/ScanResults.h"
#include "backup/CBackupDlg.h"
#include "common/Clock.h"
#include "common/DataFolder.h"
#include "common/ProfileFile.h"
#include "customer/CCustomerDlg.h"
#include "customer/CFindCustomerDlg.h"
#include "history/CHistoryDlg.h"
#include "history/SpreadsheetExport.h"
#include "order/COrderDlg.h"
#include "order/CashierPanel.h"
#include "order/MainToolBar.h"
#include "order/OrderDesk.h"
#include "order/Settlement.h"
#include "photo/CPhotoPickDlg.h"
#include "pricelist/CAreaPriceDlg.h"
#include "pricelist/CServicePriceDlg.h"
#include "print/CPrintSetDlg.h"
#include "print/EscPosPrinterBox.h"
#include "till/CShiftCloseDlg.h"
#include "users/CChangePswDlg.h"
#include "users/CLoginDlg.h"
#include "users/CUserRightsDlg.h"
#include "users/PasswordHash.h"

using namespace fotodesk;
using namespace fotodesk::ui;

// The main window's buttons open their windows and take back what those windows made.
class MainWindowCommandsTest : public QObject {
    Q_OBJECT

    struct Fixture {
        Fixture() {
            data.close();
            // The window opens the database through the data folder, which is why the fixture's
            // own connection is closed first.
            window = std::make_unique<COrderDlg>(data.dataFolder(), prompter, clock);
            commands = std::make_unique<MainWindowCommands>(*window);
            // The login hook is queued before initialise(), which shows the login dialog modally.
            // It types the initial password and confirms.
            testing::WhenModalOpens<CLoginDlg>([](CLoginDlg* dialog) {
                FindControl<QLineEdit>(dialog, CLoginDlg::kPassword)
                    ->setText(QStringLiteral("888"));
                FindControl<QPushButton>(dialog, CLoginDlg::kOk)->click();
            });
            window->initialise();
        }
        // Logs in as the named operator, after prepare has set up the database.
        Fixture(const std::function<void(Database&)>& prepare, const QString& name,
                const QString& password) {
            // prepare runs while the test database is still open, before close, so the rows it
            // inserts are in the file when the window opens it.
            prepare(data.db());
            data.close();
            window = std::make_unique<COrderDlg>(data.dataFolder(), prompter, clock);
            commands = std::make_unique<MainWindowCommands>(*window);
            // Queued before initialise(), like the hook in the default constructor, so that the
            // named operator is the one logged in.
            testing::LoginWith(name, password);
            window->initialise();
        }
        // Declared first, so it is destroyed last, after the window and the commands that use its
        // folder.
        testing::TestDatabase data;
        testing::ScriptedPrompter prompter;
        // A fixed clock keeps the time-based order numbers the same on every run. Tests move it on
        // with advanceSeconds.
        FixedClock clock{LocalDateTime{2026, 12, 12, 10, 0, 0}};
        std::unique_ptr<COrderDlg> window;
        // Built on the window and destroyed before it, because members are destroyed in reverse
        // order.
        std::unique_ptr<MainWindowCommands> commands;
    };

    // Clicks the control and closes the dialog of type T that it opens.
    template <typename T>
    static bool OpensAndCloses(COrderDlg& window, int id) {
        // opened becomes true only if a dialog of type T appears. A missing control returns false
        // before any click, so a wrong id fails the caller's QVERIFY.
        bool opened = false;
        testing::WhenModalOpens<T>([&opened](T* dialog) {
            opened = true;
            // Rejecting closes the dialog, so that click() can return.
            dialog->reject();
        });
        QAbstractButton* button = FindControl<QAbstractButton>(&window, id);
        if (button == nullptr) {
            return false;
        }
        button->click();
        return opened;
    }

    // The counter's receipt printer as the settings dialog stores it: ESC/POS over the network
    // at the address, a drawer on pin 2.
    static void UseEscPosPrinter(const Fixture& f, const std::string& address) {
        // The defaults are written first. Then the EscPos keys are overwritten with the given
        // address, 48 columns and the drawer setting.
        ProfileFile ini(f.data.dataFolder().printSettings());
        WriteDefaultPrintSettings(ini.path());
        ini.writeStrings("EscPos", {{"Mode", "1"},
                                    {"Connection", "2"},
                                    {"Device", address},
                                    {"Columns", "48"},
                                    {"CashDrawer", "1"}});
    }

    // One print of the catalogue on the order, the cash typed in and "保存" confirmed; then the
    // message told after the save, when one is given.
    static void SellInCash(Fixture& f, const std::string& toldAfterwards = {}) {
        // Adds the first catalogue service as one line and shows the desk, so the cashier panel
        // shows an amount due.
        f.window->desk()->AddService(0);
        f.window->showDesk();
        // The due amount is read back from the label and typed as the cash received. This makes
        // the change exactly 0.00, which the confirmation text below expects.
        const QString due = FindControl<QLabel>(f.window.get(), CashierPanel::kReceivable)->text();
        auto* received = FindControl<QLineEdit>(f.window.get(), CashierPanel::kReceived);
        // Mouse-reason focus imitates clicking into the field before typing.
        received->setFocus(Qt::MouseFocusReason);
        QTest::keyClicks(received, due);
        // Prompts are queued in the order they come. First the confirmation is answered yes, then
        // the optional message after the save.
        f.prompter.expectAsk(Settlement::kConfirmTitle,
                             "应收：" + due.toStdString() + "\n现收：" + due.toStdString() +
                                 "\n找零：0.00\n\n确定现在结算吗？",
                             true);
        // An empty toldAfterwards means no message is expected after the save.
        if (!toldAfterwards.empty()) {
            f.prompter.expectTell("提示", toldAfterwards);
        }
        FindControl<QPushButton>(f.window.get(), CashierPanel::kSave)->click();
    }

private slots:
    // A full cash sale with printing on. The fake printer's bytes are decoded: the first line is
    // the shop's name, the second is the order number with the walk-in customer, the receipt ends
    // with a partial cut and the drawer is kicked on pin 2. The sheet is empty afterwards.
    void aCashSaleGoesStraightToTheEscPosPrinterWhichCutsAndOpensTheDrawer() {
        Fixture f;
        testing::FakeEscPosPrinter printer;
        UseEscPosPrinter(f, printer.address());
        // Read before the sale because the save moves the counter on to the next order.
        const std::string number = f.window->desk()->counter().orderNumber;
        SellInCash(f);
        QVERIFY2(f.prompter.finished(), f.prompter.report().c_str());
        const testing::DecodedReceipt receipt = testing::DecodeEscPos(printer.received());
        // More than ten lines shows that a whole receipt arrived, not only a header.
        QVERIFY(receipt.lines.size() > 10);
        QCOMPARE(receipt.lines[0].text, std::string("晨星后期制作"));
        QCOMPARE(receipt.lines[1].text, "单号:" + number + "  客户名称:散客");
        QCOMPARE(receipt.cut, std::string("partial"));
        QCOMPARE(receipt.drawerPins, std::vector<int>{2});
        QCOMPARE(f.window->desk()->sheet().lineCount(), size_t(0));
    }

    void anUnreachablePrinterIsToldAndTheOrderStaysSaved() {
        Fixture f;
        int port = 0;
        {
            // The fake printer is created and destroyed inside this block only to learn a port.
            // Once the printer is gone, nothing listens on that port, so the connection is
            // refused.
            testing::FakeEscPosPrinter gone(std::chrono::milliseconds(1));
            port = gone.port();
        }
        const std::string address = "127.0.0.1:" + std::to_string(port);
        UseEscPosPrinter(f, address);
        // The refusal message names the exact address, so it is built from the same port.
        SellInCash(f, "小票打印失败：无法连接网络打印机 " + address + "：拒绝连接。");
        QVERIFY2(f.prompter.finished(), f.prompter.report().c_str());
        auto db = Database::open(f.data.file());
        // The failed print does not undo the save: lsdj holds the one order.
        QCOMPARE(db->query("select * from lsdj").size(), size_t(1));
    }

    // A printer that hangs up with the receipt unread is not a success: the operator is told
    // in the words of a receipt that may be incomplete, not of one that failed, and the order
    // stays saved for a reprint.
    void aReceiptThePrinterDidNotReadIsToldAsPossiblyIncomplete() {
        Fixture f;
        // A printer set to stall accepts the connection but hangs up without reading the receipt.
        // This gives a different message from the refused case.
        testing::FakeEscPosPrinter printer(std::chrono::seconds(5),
                                           testing::FakeEscPosPrinter::kStalled);
        UseEscPosPrinter(f, printer.address());
        SellInCash(f, "小票可能没有打印完整：网络打印机 " + printer.address() +
                          " 没有读完数据就断开了连接。请查看打印出的小票，缺了内容就重新打印。");
        QVERIFY2(f.prompter.finished(), f.prompter.report().c_str());
        // connected() shows that the failure came after a connection was made, which is what
        // separates this case from the unreachable one.
        QVERIFY(printer.connected());
        auto db = Database::open(f.data.file());
        QCOMPARE(db->query("select * from lsdj").size(), size_t(1));
        // The sheet is still cleared, as after a sale that printed.
        QCOMPARE(f.window->desk()->sheet().lineCount(), size_t(0));
    }

    // With no drawer in the settings, the drawer button is hidden. Once the settings dialog is
    // filled and confirmed, the button appears, and a click sends exactly the bytes compared below
    // without any prompt.
    void theDrawerButtonOpensTheDrawerWhenOneIsSetAndTheRightGranted() {
        Fixture f;
        QToolButton* drawer = f.window->toolBar()->button(MainToolBar::kOpenDrawer);
        QVERIFY2(drawer->isHidden(), "no drawer set: no button");

        // Set in the print settings, the button appears.
        testing::FakeEscPosPrinter printer;
        // The hook fills the print settings dialog by combo index, as an operator would, and
        // confirms with OK.
        testing::WhenModalOpens<CPrintSetDlg>([&printer](CPrintSetDlg* dialog) {
            FindControl<QComboBox>(dialog, EscPosPrinterBox::kMode)->setCurrentIndex(1);
            FindControl<QComboBox>(dialog, EscPosPrinterBox::kConnection)->setCurrentIndex(2);
            FindControl<QLineEdit>(dialog, EscPosPrinterBox::kDevice)
                ->setText(QString::fromStdString(printer.address()));
            FindControl<QComboBox>(dialog, EscPosPrinterBox::kCashDrawer)->setCurrentIndex(2);
            FindControl<QPushButton>(dialog, CPrintSetDlg::kOk)->click();
        });
        FindControl<QToolButton>(f.window.get(), MainToolBar::kPrintSettings)->click();
        // The same button pointer, taken before the settings changed, is now visible, so the
        // toolbar updates the button and does not replace it.
        QVERIFY(!drawer->isHidden());
        QCOMPARE(drawer->text(), QStringLiteral("开钱箱"));
        f.window->resize(1366, 768);
        testing::SaveScreenshot(f.window.get(), QStringLiteral("main-window-drawer-button"));
        drawer->click();
        // An exact comparison: nothing else, such as a receipt, may reach the printer.
        QCOMPARE(printer.received(), std::string("\x1b\x70\x01\x19\xfa", 5));
        QVERIFY2(f.prompter.finished(), f.prompter.report().c_str());
    }

    // An operator with kd set and kqx at "0". The drawer button shows because a drawer is
    // configured, but the click is refused with the no-right message and the printer is never
    // connected.
    void theDrawerNeedsItsOwnRight() {
        testing::TestDatabase data;
        data.db().insert("czqx", {{"logo", std::string("收银")},
                                  {"psw", HashPassword("1")},
                                  {"kd", std::string("1")},
                                  {"kqx", std::string("0")}});
        // Closed before the window opens the file, as in the Fixture.
        data.close();
        testing::FakeEscPosPrinter printer(std::chrono::milliseconds(500));
        ProfileFile ini(data.dataFolder().printSettings());
        WriteDefaultPrintSettings(ini.path());
        ini.writeStrings("EscPos", {{"Mode", "1"},
                                    {"Connection", "2"},
                                    {"Device", printer.address()},
                                    {"CashDrawer", "1"}});
        testing::ScriptedPrompter prompter;
        FixedClock clock{LocalDateTime{2026, 12, 12, 10, 0, 0}};
        COrderDlg window(data.dataFolder(), prompter, clock);
        MainWindowCommands commands(window);
        // The same login-then-initialise order as the Fixture, written out here because this test
        // builds its own account row and print settings first.
        testing::LoginWith(QStringLiteral("收银"), QStringLiteral("1"));
        QVERIFY(window.initialise());
        QToolButton* drawer = window.toolBar()->button(MainToolBar::kOpenDrawer);
        QVERIFY(!drawer->isHidden());
        prompter.expectTell(kNoRightTitle, kNoRightMessage);
        drawer->click();
        QVERIFY2(prompter.finished(), prompter.report().c_str());
        QVERIFY(!printer.connected());
    }

    // An operator who renames the own account in 权限设置 goes on under the new name: the next
    // order, the shift close and the password change all know it by that name.
    void anOperatorWhoRenamesTheOwnAccountGoesOnUnderTheNewName() {
        // The only extra account, with gly and kd set to "1", logs in as the operator who will
        // rename itself.
        Fixture f(
            [](Database& db) {
                db.insert("czqx", {{"logo", std::string("店长")},
                                   {"psw", HashPassword("1")},
                                   {"gly", std::string("1")},
                                   {"kd", std::string("1")}});
            },
            QStringLiteral("店长"), QStringLiteral("1"));
        QVERIFY(f.window->isVisible());
        // No receipts: the sales only need to be stored.
        FindControl<QCheckBox>(f.window.get(), CashierPanel::kPrintReceipt)->setChecked(false);
        // The next order number is taken at the save, from the time.
        f.clock.advanceSeconds(60);
        // The first sale is stored under the old name, before the rename.
        SellInCash(f);
        QString chosen;
        testing::WhenModalOpens<CUserRightsDlg>([&f, &chosen](CUserRightsDlg* dialog) {
            // Clicks row 1, column 1 of the user list. chosen records the name that row loads, so
            // the test can confirm it was the logged-in account.
            testing::ClickCell(FindControl<QTableWidget>(dialog, CUserRightsDlg::kUserList), 1, 1);
            chosen = FindControl<QLineEdit>(dialog, CUserRightsDlg::kLoginName)->text();
            testing::SetText(dialog, CUserRightsDlg::kLoginName, QStringLiteral("老板"));
            // Queued inside the hook, just before the Modify click that tells it.
            f.prompter.expectTell("提示", "修改成功。");
            testing::Click(dialog, CUserRightsDlg::kModify);
            // reject only closes the dialog: Modify has already applied the rename.
            dialog->reject();
        });
        FindControl<QAbstractButton>(f.window.get(), MainToolBar::kUserRights)->click();
        QCOMPARE(chosen, QStringLiteral("店长"));
        SellInCash(f);
        Database& db = *f.window->database();
        // Two orders under the new name and none under the old. The sale made before the rename is
        // stored under the new name as well, not only the one after it.
        QCOMPARE(db.query("select dh from lsdj where czy=?", {std::string("老板")}).size(), 2u);
        QVERIFY(db.query("select dh from lsdj where czy=?", {std::string("店长")}).empty());

        QString shiftOf;
        testing::WhenModalOpens<CShiftCloseDlg>([&shiftOf](CShiftCloseDlg* dialog) {
            // The shift close must preselect the renamed operator.
            shiftOf = FindControl<QComboBox>(dialog, CShiftCloseDlg::kOperator)->currentText();
            dialog->reject();
        });
        FindControl<QAbstractButton>(f.window.get(), MainToolBar::kShiftClose)->click();
        QCOMPARE(shiftOf, QStringLiteral("老板"));
        QString passwordOf;
        testing::WhenModalOpens<CChangePswDlg>([&passwordOf](CChangePswDlg* dialog) {
            // The change-password dialog must show the new login name in its label.
            passwordOf = FindControl<QLabel>(dialog, CChangePswDlg::kLoginName)->text();
            dialog->reject();
        });
        FindControl<QAbstractButton>(f.window.get(), MainToolBar::kChangePassword)->click();
        QCOMPARE(passwordOf, QStringLiteral("老板"));
        QVERIFY2(f.prompter.finished(), f.prompter.report().c_str());
    }

    void everyButtonOpensItsWindow() {
        Fixture f;
        // Each id is paired with the dialog type its button must open. A wrong pairing, a missing
        // control, or a button that opens nothing fails that line.
        QVERIFY(OpensAndCloses<CServicePriceDlg>(*f.window, 1005));
        QVERIFY(OpensAndCloses<CAreaPriceDlg>(*f.window, 1006));
        QVERIFY(OpensAndCloses<CPrintSetDlg>(*f.window, 1007));
        QVERIFY(OpensAndCloses<CCustomerDlg>(*f.window, 1076));
        QVERIFY(OpensAndCloses<CHistoryDlg>(*f.window, 1019));
        QVERIFY(OpensAndCloses<CUserRightsDlg>(*f.window, 1021));
        QVERIFY(OpensAndCloses<CBackupDlg>(*f.window, 1022));
        QVERIFY(OpensAndCloses<CFindCustomerDlg>(*f.window, 1099));
        QVERIFY(OpensAndCloses<CScanAreaDlg>(*f.window, 1015));
        QVERIFY(OpensAndCloses<CIrregularAreaDlg>(*f.window, 1020));
        QVERIFY(OpensAndCloses<CPhotoPickDlg>(*f.window, 1008));
        // After every dialog has closed, the main window is still open.
        QVERIFY(f.window->isVisible());
        QVERIFY2(f.prompter.finished(), f.prompter.report().c_str());
    }

    // Length 120, width 80 and quantity 2 give a total area of 1.20 × 0.80 × 2 = 1.92, shown as
    // "1.9200". The new line is numbered "1".
    void aMeasuredPieceBecomesALineOfTheOrder() {
        Fixture f;
        testing::WhenModalOpens<CIrregularAreaDlg>([](CIrregularAreaDlg* dialog) {
            FindControl<QLineEdit>(dialog, CIrregularAreaDlg::kLength)
                ->setText(QStringLiteral("120"));
            FindControl<QLineEdit>(dialog, CIrregularAreaDlg::kWidth)
                ->setText(QStringLiteral("80"));
            FindControl<QLineEdit>(dialog, CIrregularAreaDlg::kQuantity)
                ->setText(QStringLiteral("2"));
            FindControl<QPushButton>(dialog, CIrregularAreaDlg::kOk)->click();
        });
        FindControl<QPushButton>(f.window.get(), 1020)->click();
        const OrderSheet& sheet = f.window->desk()->sheet();
        QCOMPARE(sheet.lineCount(), size_t(1));
        QCOMPARE(sheet.line(0)[OrderLine::kNumber], std::string("1"));
        QCOMPARE(sheet.line(0)[OrderLine::kLength], std::string("120"));
        QCOMPARE(sheet.cashier().totalArea, std::string("1.9200"));
        // With one line, the order total equals that line's subtotal.
        QCOMPARE(sheet.cashier().totalAmount, sheet.line(0)[OrderLine::kSubtotal]);
        // The window's table of order lines must show the same single row as the sheet.
        auto* list = FindControl<QTableWidget>(f.window.get(), 1009);
        QVERIFY(list);
        QCOMPARE(list->rowCount(), 1);
        QVERIFY2(f.prompter.finished(), f.prompter.report().c_str());
    }

    // The order list's export asks where to save, starting at the data folder's test.xls; a
    // cancel writes nothing and says nothing, a chosen file is written and named.
    void theOrderListIsExportedWhereTheOperatorChooses() {
        Fixture f;
        f.window->desk()->AddService(0);
        f.window->showDesk();
        QStringList proposed;
        QString answer;
        // The chooser stands in for the save dialog. It records the path it is offered and returns
        // answer, which is empty at first and is taken as a cancel.
        f.commands->setExportFileChooser([&](QWidget*, const QString& offered) {
            proposed << offered;
            return answer;
        });
        const std::filesystem::path folder = f.data.dataFolder().folder();
        // No prompt is queued for this click, so any message from a cancelled export would fail
        // finished().
        FindControl<QAbstractButton>(f.window.get(), 1023)->click();
        QVERIFY2(f.prompter.finished(), f.prompter.report().c_str());
        QCOMPARE(proposed, QStringList{QString::fromStdString((folder / "test.xls").string())});
        QVERIFY(!std::filesystem::exists(folder / "test.xls"));

        const std::filesystem::path chosen = folder / "本单.xls";
        answer = QString::fromStdString(chosen.string());
        // The done question names the chosen file and is answered false.
        f.prompter.expectAsk("提示", SpreadsheetExport::DoneQuestion(chosen), false);
        FindControl<QAbstractButton>(f.window.get(), 1023)->click();
        QVERIFY2(f.prompter.finished(), f.prompter.report().c_str());
        QVERIFY(std::filesystem::file_size(chosen) > 0);
        // test.xls is only offered as a starting point; it is never written, even after a real
        // export.
        QVERIFY(!std::filesystem::exists(folder / "test.xls"));
    }

    // As a new operator would: scan a folder with a subfolder and a text file, merge all,
    // return the rows, take the cash and save; the stored lines are what the dialog showed.
    void aScannedFolderIsStoredAsTheDialogShowedIt() {
        Fixture f;
        const std::filesystem::path root = f.data.folder() / "客户照片";
        // Three 300 dpi pictures, one of them a PNG in the subfolder, and one 100 dpi picture
        // whose name carries the quantity prefix. The text file must not become a row.
        std::filesystem::create_directories(root / "大图");
        testing::WriteBytes(root / "a.jpg", testing::JfifPhoto(300, 3000, 2000));
        testing::WriteBytes(root / "2z-b.jpg", testing::JfifPhoto(100, 1000, 1500));
        testing::WriteBytes(root / "说明.txt", "请尽快");
        testing::WriteBytes(root / "大图" / "c.jpg", testing::JfifPhoto(300, 3000, 2000));
        QVERIFY(testing::WriteVipsImage(root / "大图" / "d.png", 3000, 2000, 300));
        // The quantity prefix rule on: "2z-b.jpg" is two prints.
        ProfileFile(f.data.dataFolder().backupSettings())
            .writeStrings("ScanSeting", {{"blsum", "1"}, {"flag", "z-"}});

        std::vector<std::vector<std::string>> shown;
        // Sets the folder, turns on subfolders and merge-all, and starts the scan. The status is
        // polled because it only turns to done after Start returns. Each shown row's columns are
        // copied, then Return hands the rows to the order.
        testing::WhenModalOpens<CScanAreaDlg>([&](CScanAreaDlg* dialog) {
            FindControl<QLineEdit>(dialog, CScanAreaDlg::kFolder)
                ->setText(QString::fromStdString(root.string()));
            FindControl<QAbstractButton>(dialog, CScanAreaDlg::kSubfolders)->click();
            FindControl<QAbstractButton>(dialog, CScanAreaDlg::kMergeAll)->click();
            FindControl<QAbstractButton>(dialog, CScanAreaDlg::kStart)->click();
            QTRY_COMPARE(FindControl<QLabel>(dialog, CScanAreaDlg::kStatus)->text(),
                         QString::fromUtf8(CScanAreaDlg::kStatusDone));
            QAbstractItemModel* grid =
                FindControl<QTableView>(dialog, CScanAreaDlg::kGrid)->model();
            for (int row = 0; row < grid->rowCount(); ++row) {
                shown.emplace_back();
                // The same columns, in the same order, as the djmx query below, so the rows
                // compare one to one.
                for (int column : {ScanRow::kProcessingType, ScanRow::kLength, ScanRow::kWidth,
                                   ScanRow::kUnitPrice, ScanRow::kQuantity, ScanRow::kArea,
                                   ScanRow::kSubtotal, ScanRow::kRemark}) {
                    shown.back().push_back(
                        grid->index(row, column).data().toString().toStdString());
                }
            }
            FindControl<QAbstractButton>(dialog, CScanAreaDlg::kReturn)->click();
        });
        FindControl<QAbstractButton>(f.window.get(), 1015)->click();
        // The three 300 dpi pictures, PNG included, merge into one row; the 100 dpi one is
        // two prints by its name.
        QCOMPARE(shown.size(), size_t(2));
        // 5 = the 3 merged pictures plus 2 prints from the prefixed name.
        QCOMPARE(FindControl<QLabel>(f.window.get(), CashierPanel::kTotalQuantity)->text(),
                 QStringLiteral("5"));
        // Each row that the dialog showed becomes one line in the window's order list.
        QCOMPARE(FindControl<QTableWidget>(f.window.get(), 1009)->rowCount(), 2);
        f.window->resize(1366, 768);  // as on a shop's counter screen, maximised
        testing::SaveScreenshot(f.window.get(), QStringLiteral("main-window-scanned-folder"));

        auto* print = FindControl<QCheckBox>(f.window.get(), CashierPanel::kPrintReceipt);
        // The checkbox may start either way, so it is clicked only when checked.
        if (print->isChecked()) {
            print->click();  // no printer here: save only
        }
        const QString due = FindControl<QLabel>(f.window.get(), CashierPanel::kReceivable)->text();
        auto* received = FindControl<QLineEdit>(f.window.get(), CashierPanel::kReceived);
        received->setFocus(Qt::MouseFocusReason);
        QTest::keyClicks(received, due);
        // Focus leaves the cash field for Save before the click, as when an operator clicks Save.
        FindControl<QPushButton>(f.window.get(), CashierPanel::kSave)
            ->setFocus(Qt::MouseFocusReason);
        f.prompter.expectAsk(Settlement::kConfirmTitle,
                             "应收：" + due.toStdString() + "\n现收：" + due.toStdString() +
                                 "\n找零：0.00\n\n确定现在结算吗？",
                             true);
        FindControl<QPushButton>(f.window.get(), CashierPanel::kSave)->click();
        QVERIFY2(f.prompter.finished(), f.prompter.report().c_str());

        auto db = Database::open(f.data.file());
        // Lines read in rowid order are compared against the grid, row by row.
        Rows stored = db->query("select ywlx, cd, hd, dj, sl, mj, xj, bz from djmx order by rowid");
        QCOMPARE(stored.size(), shown.size());
        for (size_t row = 0; row < stored.size(); ++row) {
            std::vector<std::string> line;
            for (const char* column : {"ywlx", "cd", "hd", "dj", "sl", "mj", "xj", "bz"}) {
                line.push_back(stored[row].text(column));
            }
            QCOMPARE(line, shown[row]);
        }
        // The stored order amount je equals the receivable that the panel showed and the cash
        // typed.
        QCOMPARE(db->query("select je from lsdj")[0].text("je"), due.toStdString());
    }
};

QTEST_MAIN(MainWindowCommandsTest)
#include "MainWindowCommandsTest.moc"
