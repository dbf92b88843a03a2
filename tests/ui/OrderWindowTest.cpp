/*
 * These UI tests drive COrderDlg, the counter's order window, with simulated mouse clicks, key
 * presses, input-method commits and wheel events. The data is a test database that Fixture seeds
 * with customer 张三, a 100 deposit and three orders. The helpers find controls by id and read their
 * text, and Start logs in and activates the window. Each slot checks the grids, the cashier
 * figures and the scripted prompter's questions, then reads the rows saved to lsdj, djmx and yck
 * through another connection. The engine-parameterised slots run once per database kind, and main
 * gives the offscreen platform a 1920×1080 screen before the application starts.
 */
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <QtTest>

#include "ScriptedPrompter.h"
#include "TestDatabase.h"
#include "UiTestSupport.h"
#include "common/AmountInput.h"
#include "common/Clock.h"
#include "order/COrderDlg.h"
#include "order/CashierPanel.h"
#include "order/CataloguePanel.h"
#include "order/OrderListPanel.h"
#include "order/Settlement.h"
#include "users/CLoginDlg.h"
#include "users/PasswordHash.h"

using namespace fotodesk;
using namespace fotodesk::ui;

namespace {

// Returns an empty string for a cell with no item, so a comparison against an unfilled cell fails
// cleanly instead of dereferencing null.
QString GridText(QTableWidget* grid, int row, int column) {
    QTableWidgetItem* item = grid->item(row, column);
    return item ? item->text() : QString();
}

// Reads a label's text, a line edit's text or a combo box's current text. Any other control, or an
// id with no control (qobject_cast of null is null), yields a marker naming the id, so a failed
// QCOMPARE shows which id was wrong.
QString Text(QWidget* window, int id) {
    QWidget* control = FindControl(window, id);
    if (auto* label = qobject_cast<QLabel*>(control)) {
        return label->text();
    }
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        return edit->text();
    }
    if (auto* box = qobject_cast<QComboBox*>(control)) {
        return box->currentText();
    }
    return QStringLiteral("<no text control %1>").arg(id);
}

// The operator's double-click on the service row that lists the service.
void DoubleClickService(QWidget* window, const QString& service) {
    // Column 2 holds the service name, and the first row that matches is the one clicked.
    auto* list = FindControl<QTableWidget>(window, CataloguePanel::kServiceList);
    for (int row = 0; row < list->rowCount(); ++row) {
        if (GridText(list, row, 2) == service) {
            // Press, release, then the double-click and its release, as a mouse sends them.
            QPoint at = list->visualItemRect(list->item(row, 2)).center();
            // The click arrives first, so the row is selected before the double-click acts on it.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
            // This extra release closes the double-click's press, so the view is left with no
            // button held.
            QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
            return;
        }
    }
    // QFAIL returns from this helper only, after marking the running test as failed.
    QFAIL(qPrintable(QStringLiteral("service not listed: ") + service));
}

// Chinese text arrives from the input method as a committed string.
void TypeChinese(QWidget* widget, const QString& text) {
    // There is no preedit, only a commit string, so the widget inserts the whole text at once.
    // keyClicks would send one key event per character, which cannot carry Chinese or emoji from
    // an input method.
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(widget, &event);
}

void ClickCell(QWidget* window, int row, int column) {
    auto* list = FindControl<QTableWidget>(window, OrderListPanel::kOrderList);
    // Scrolling first matters: a row outside the view has a rect outside the viewport, and the
    // click would miss it.
    list->scrollToItem(list->item(row, column));
    QRect cell = list->visualItemRect(list->item(row, column));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
}

// The operator clicks into the cash box, types and leaves it for the save button.
void TypeReceived(QWidget* window, const QString& amount) {
    // The reason passed to setFocus imitates a click into the box. selectAll makes the typed
    // amount replace any earlier value instead of being appended to it.
    auto* received = FindControl<QLineEdit>(window, CashierPanel::kReceived);
    received->setFocus(Qt::MouseFocusReason);
    received->selectAll();
    QTest::keyClicks(received, amount);
    FindControl<QPushButton>(window, CashierPanel::kSave)->setFocus(Qt::MouseFocusReason);
}

}  // namespace

class OrderWindowTest : public QObject {
    Q_OBJECT

    struct Fixture {
        // Sqlite is the default for the slots that are not run per engine. The seed gives 张三 debts
        // of 30 − 0 − 0 = 30, 50 − 10 − 20 = 20 and 10 − 0 − 10 = 0 (je − yh − xs), so 50 in all.
        // The window shows this as -50.00.
        explicit Fixture(Database::Kind kind = Database::Kind::Sqlite) : data(kind) {
            data.db().execute("insert into custominfo(kh,tel) values('张三','13800000000')");
            data.db().execute(
                "insert into yck(kh,sj,lx,je,ye,jsr) values"
                "('张三','2026-12-01 10:00:00','充值','100','100.00','管理员')");
            // Two orders of 张三 that owe 30 and 20, and one that is paid.
            data.db().execute(
                "insert into lsdj(dh,khmc,sj,je,yh,xs) values"
                "('1','张三','2026-12-01 10:00:00','30.00','','0'),"
                "('2','张三','2026-12-02 10:00:00','50.00','10','20'),"
                "('3','张三','2026-12-03 10:00:00','10.00','','10')");
            // The seeding connection is closed once the rows are in; the tests read what the
            // window saved through open().
            data.close();
        }
        // Every window under test is built on this data's folder, this prompter and this clock.
        testing::TestDatabase data;
        testing::ScriptedPrompter prompter;
        // Order numbers are this fixed time written as digits down to the second. Advancing 65
        // seconds turns the number ending 093000 into one ending 093105.
        FixedClock clock{LocalDateTime{2026, 12, 12, 9, 30, 0}};
        DataFolder folder() const { return data.dataFolder(); }
        // The shop's database as another connection sees it.
        std::unique_ptr<Database> open() const { return data.openAnother(); }
    };

    // Starts the window, logs in and waits until it is active, so that focus moves as it
    // does for the operator.
    static void Start(COrderDlg& window, const QString& user = QStringLiteral("管理员"),
                      const QString& password = QStringLiteral("888")) {
        // The login is scripted before initialise, and initialise returning false fails the test
        // here.
        testing::LoginWith(user, password);
        QVERIFY(window.initialise());
        window.activateWindow();
        // The window must be active for key clicks and focus changes to reach its controls as they
        // would for the operator.
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }

private slots:
    void startsWithTheWalkInCustomerAndTheDigitalCatalogue() {
        Fixture f;
        COrderDlg window(f.folder(), f.prompter, f.clock);
        Start(window);

        // The walk-in customer, stored as "guest", shows as 散客.
        QCOMPARE(Text(&window, CashierPanel::kCustomer), QStringLiteral("散客"));
        auto* customers = FindControl<QComboBox>(&window, CashierPanel::kCustomer);
        // There are two entries: the walk-in customer and the one stored customer.
        QCOMPARE(customers->count(), 2);
        QCOMPARE(customers->itemText(0), QStringLiteral("散客"));
        QVERIFY(customers->isEditable());
        QCOMPARE(customers->itemText(1), QStringLiteral("张三"));
        // Both drop-downs list their rows 18 pixels high.
        QCOMPARE(customers->view()->sizeHintForRow(0), 18);
        QCOMPARE(FindControl<QComboBox>(&window, CashierPanel::kPaymentMethod)
                     ->view()
                     ->sizeHintForRow(0),
                 18);
        QVERIFY(FindControl<QRadioButton>(&window, CataloguePanel::kDigital)->isChecked());
        // The order number is the fixed clock's time.
        QCOMPARE(Text(&window, CashierPanel::kOrderNumber), QStringLiteral("20261212093000"));
        QVERIFY(FindControl<QLineEdit>(&window, CashierPanel::kOrderNumber)->isReadOnly());
        auto* categories = FindControl<QComboBox>(&window, CataloguePanel::kCategory);
        QCOMPARE(categories->itemText(0), QStringLiteral("请选择..."));
        QCOMPARE(categories->currentIndex(), 0);
        auto* services = FindControl<QTableWidget>(&window, CataloguePanel::kServiceList);
        // The digital business type lists 10 services.
        QCOMPARE(services->rowCount(), 10);
        QCOMPARE(GridText(services, 0, 0), QStringLiteral("1"));
        // The walk-in customer shows no deposit and no debt.
        QCOMPARE(Text(&window, CashierPanel::kDepositBalance), QStringLiteral("0"));
        QCOMPARE(Text(&window, CashierPanel::kTotalDebt), QStringLiteral("0"));
        QCOMPARE(Text(&window, CashierPanel::kPaymentMethod), QStringLiteral("现金结算"));
        QVERIFY(FindControl<QCheckBox>(&window, CashierPanel::kPrintReceipt)->isChecked());
        // The discount box stays disabled until its check box is ticked.
        QVERIFY(!FindControl<QLineEdit>(&window, CashierPanel::kDiscount)->isEnabled());
        QVERIFY(!FindControl<QLineEdit>(&window, OrderListPanel::kCellEditor)->isVisible());
        for (int id :
             {CashierPanel::kTotalAmount, CashierPanel::kReceivable, CashierPanel::kChange}) {
            QFont font = FindControl<QLabel>(&window, id)->font();
            // The three totals are 24-pixel bold.
            QCOMPARE(font.pixelSize(), 24);
            QVERIFY(font.bold());
        }

        auto* orders = FindControl<QTableWidget>(&window, OrderListPanel::kOrderList);
        // The order list has 14 columns under a 22-pixel header.
        QCOMPARE(orders->columnCount(), 14);
        QCOMPARE(orders->horizontalHeader()->height(), 22);

        // A business type lists its own services and keeps the category box's first item.
        QTest::mouseClick(FindControl<QRadioButton>(&window, CataloguePanel::kRetail),
                          Qt::LeftButton);
        // Retail lists 5 services, still numbered from 1.
        QCOMPARE(services->rowCount(), 5);
        QCOMPARE(GridText(services, 0, 0), QStringLiteral("1"));
        // A category lists only its services; "请选择..." lists none.
        categories->setFocus();
        // Down from "请选择..." selects the first category, 相框, which has 3 services. Up goes back to
        // the placeholder, which lists none.
        QTest::keyClick(categories, Qt::Key_Down);
        QCOMPARE(categories->currentText(), QStringLiteral("相框"));
        QCOMPARE(services->rowCount(), 3);
        QCOMPARE(GridText(services, 0, 2), QStringLiteral("6寸相框"));
        QTest::keyClick(categories, Qt::Key_Up);
        QCOMPARE(services->rowCount(), 0);
        QVERIFY2(f.prompter.finished(), f.prompter.report().c_str());
    }

    // One data row per database engine; FOTODESK_FETCH_ENGINE reads it back in the test.
    void takesAnOrderEditsInPlaceAndSavesItInCash_data() { testing::AddEngineRows(); }
    void takesAnOrderEditsInPlaceAndSavesItInCash() {
        FOTODESK_FETCH_ENGINE(kind);
        Fixture f(kind);
        COrderDlg window(f.folder(), f.prompter, f.clock);
        std::vector<ReceiptData> printed;
        // The print job is replaced by a lambda that keeps each ReceiptData, so no printer is
        // needed and the receipt can be checked afterwards.
        window.setReceiptPrintJob([&printed](const ReceiptData& r) { printed.push_back(r); });
        Start(window);
        auto* orders = FindControl<QTableWidget>(&window, OrderListPanel::kOrderList);

        DoubleClickService(&window, QStringLiteral("10寸"));
        QCOMPARE(GridText(orders, 0, 12), QStringLiteral("10.00"));
        // A second double-click on the same service raises that line's quantity to 2 and its
        // subtotal to 20.00 instead of adding a row.
        DoubleClickService(&window, QStringLiteral("10寸"));
        QCOMPARE(orders->rowCount(), 1);
        QCOMPARE(GridText(orders, 0, 0), QStringLiteral("1"));
        QCOMPARE(GridText(orders, 0, 8), QStringLiteral("2"));
        QCOMPARE(GridText(orders, 0, 12), QStringLiteral("20.00"));
        DoubleClickService(&window, QStringLiteral("5寸"));
        QCOMPARE(orders->rowCount(), 2);
        // The quantities add up as 2 + 1 = 3, and the amounts as 20.00 + 1.00 = 21.00.
        QCOMPARE(Text(&window, CashierPanel::kTotalQuantity), QStringLiteral("3"));
        QCOMPARE(Text(&window, CashierPanel::kTotalAmount), QStringLiteral("21.00"));
        // The line just added is the one the edit boxes show.
        QCOMPARE(Text(&window, OrderListPanel::kUnitPrice), QStringLiteral("1.00"));

        // The in-place editor opens over the quantity; text that is no quantity is refused.
        auto* editor = FindControl<QLineEdit>(&window, OrderListPanel::kCellEditor);
        // Column 8 is the quantity. The editor opens with its text selected, so typing replaces
        // it.
        ClickCell(&window, 0, 8);
        QVERIFY(editor->isVisible());
        QCOMPARE(editor->text(), QStringLiteral("2"));
        QCOMPARE(editor->selectedText(), QStringLiteral("2"));
        QCOMPARE(Text(&window, OrderListPanel::kQuantity), QStringLiteral("2"));
        testing::SaveScreenshot(&window, QStringLiteral("order-window-editing"));
        QTest::keyClicks(editor, QStringLiteral("abc"));
        // The expectation must be set before Return, which is what triggers the refusal. "abc"
        // replaced the selected 2, and the cell keeps 2.
        f.prompter.expectTell("提示", AmountRefusedMessage("数量", AmountKind::Quantity));
        QTest::keyClick(editor, Qt::Key_Return);
        QVERIFY2(f.prompter.finished(), f.prompter.report().c_str());
        QVERIFY(!editor->isVisible());
        QCOMPARE(GridText(orders, 0, 8), QStringLiteral("2"));
        QCOMPARE(GridText(orders, 0, 12), QStringLiteral("20.00"));
        QVERIFY(window.isVisible());

        // Focus leaving the editor writes the cell back, too.
        ClickCell(&window, 0, 8);
        // "3" replaces the selected 2. The double-click on the service list then takes focus from
        // the editor and raises the 5寸 line to 2. The totals become 3 × 10.00 + 2 × 1.00 = 32.00.
        QTest::keyClicks(editor, QStringLiteral("3"));
        DoubleClickService(&window, QStringLiteral("5寸"));
        QVERIFY(!editor->isVisible());
        QCOMPARE(GridText(orders, 0, 8), QStringLiteral("3"));
        QCOMPARE(GridText(orders, 0, 12), QStringLiteral("30.00"));
        QCOMPARE(GridText(orders, 1, 8), QStringLiteral("2"));
        QCOMPARE(Text(&window, CashierPanel::kTotalAmount), QStringLiteral("32.00"));

        // The mouse wheel over the list writes the cell back before the list scrolls.
        ClickCell(&window, 1, OrderLine::kRemark);
        QVERIFY(editor->isVisible());
        // An apostrophe and a character outside the Basic Multilingual Plane; the saved djmx row
        // must hold them intact.
        TypeChinese(editor, QStringLiteral("加急's 😀"));
        // A delta of -120 is one wheel notch downwards. The event is sent straight to the
        // viewport, where the view handles scrolling.
        QWheelEvent wheel(QPointF(10, 10), orders->viewport()->mapToGlobal(QPointF(10, 10)),
                          QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(orders->viewport(), &wheel);
        QVERIFY(!editor->isVisible());
        QCOMPARE(GridText(orders, 1, OrderLine::kRemark), QStringLiteral("加急's 😀"));

        // The discount counts as it is typed; the change follows the cash received.
        FindControl<QCheckBox>(&window, CashierPanel::kDiscountCheck)->click();
        auto* discount = FindControl<QLineEdit>(&window, CashierPanel::kDiscount);
        QVERIFY(discount->isEnabled());
        // A discount of 2 on 32.00 leaves 30.00 to receive, and 50 received gives 20.00 change.
        QTest::keyClicks(discount, QStringLiteral("2"));
        TypeReceived(&window, QStringLiteral("50"));
        QCOMPARE(Text(&window, CashierPanel::kReceivable), QStringLiteral("30.00"));
        QCOMPARE(Text(&window, CashierPanel::kChange), QStringLiteral("20.00"));

        // The save time and the next order number both come from the clock as it reads at that
        // moment, 65 seconds on.
        f.clock.advanceSeconds(65);
        // The answer true confirms the settlement. The message shows the amount received as it was
        // typed ("50"), beside the formatted figures.
        f.prompter.expectAsk(Settlement::kConfirmTitle,
                             "应收：30.00\n现收：50\n找零：20.00\n\n确定现在结算吗？", true);
        FindControl<QPushButton>(&window, CashierPanel::kSave)->click();
        QVERIFY2(f.prompter.finished(), f.prompter.report().c_str());

        auto db = f.open();
        // The walk-in customer is stored as 'guest'. je keeps the total before the discount
        // (32.00), yh the discount (2) and xs the cash received (50).
        Rows header = db->query("select dh, khmc, sj, je, yh, xs from lsdj where khmc='guest'");
        QCOMPARE(header.size(), size_t(1));
        QCOMPARE(header[0].text("dh"), std::string("20261212093000"));
        QCOMPARE(header[0].text("sj"), std::string("2026-12-12 09:31:05"));
        QCOMPARE(header[0].text("je"), std::string("32.00"));
        QCOMPARE(header[0].text("yh"), std::string("2"));
        QCOMPARE(header[0].text("xs"), std::string("50"));
        Rows lines = db->query(
            "select ywmc, sl, dj, xj, bz from djmx where dh='20261212093000' order by rowid");
        QCOMPARE(lines.size(), size_t(2));
        QCOMPARE(lines[0].text("ywmc"), std::string("10寸"));
        QCOMPARE(lines[0].text("sl"), std::string("3"));
        QCOMPARE(lines[0].text("xj"), std::string("30.00"));
        QCOMPARE(lines[1].text("sl"), std::string("2"));
        QCOMPARE(lines[1].text("bz"), std::string("加急's 😀"));

        // The receipt went to the print job with the order as saved.
        QCOMPARE(printed.size(), size_t(1));
        QCOMPARE(printed[0].orderNumber, std::string("20261212093000"));
        QCOMPARE(printed[0].lines.size(), size_t(2));

        // The screen is ready for the next order.
        QCOMPARE(orders->rowCount(), 0);
        // The new order number is the advanced clock's time.
        QCOMPARE(Text(&window, CashierPanel::kOrderNumber), QStringLiteral("20261212093105"));
        QCOMPARE(Text(&window, CashierPanel::kTotalAmount), QStringLiteral("0"));
        QCOMPARE(Text(&window, CashierPanel::kReceived), QString());
        QCOMPARE(Text(&window, CashierPanel::kCustomer), QStringLiteral("散客"));
    }

    void depositPaymentNeedsAStoredCustomer_data() { testing::AddEngineRows(); }
    void depositPaymentNeedsAStoredCustomer() {
        FOTODESK_FETCH_ENGINE(kind);
        Fixture f(kind);
        COrderDlg window(f.folder(), f.prompter, f.clock);
        Start(window);
        DoubleClickService(&window, QStringLiteral("10寸"));
        auto* method = FindControl<QComboBox>(&window, CashierPanel::kPaymentMethod);
        method->setFocus();
        // Down moves from cash to 预存款结算. 现收 becomes the full 10.00 and is locked, and the change
        // is 0.00.
        QTest::keyClick(method, Qt::Key_Down);
        QCOMPARE(method->currentText(), QStringLiteral("预存款结算"));
        QCOMPARE(Text(&window, CashierPanel::kReceived), QStringLiteral("10.00"));
        QCOMPARE(Text(&window, CashierPanel::kChange), QStringLiteral("0.00"));

        QVERIFY(!FindControl<QLineEdit>(&window, CashierPanel::kReceived)->isEnabled());

        // The walk-in customer has no deposit of its own.
        f.prompter.expectTell("提示", Settlement::kDepositNeedsCustomerMessage);
        FindControl<QPushButton>(&window, CashierPanel::kSave)->click();
        QVERIFY2(f.prompter.finished(), f.prompter.report().c_str());
        QCOMPARE(FindControl<QTableWidget>(&window, OrderListPanel::kOrderList)->rowCount(), 1);
        QCOMPARE(f.open()->query("select 1 from lsdj where khmc='guest'").size(), size_t(0));

        // On credit the cash box shows 0 and cannot be typed into.
        QTest::keyClick(method, Qt::Key_Down);
        QCOMPARE(Text(&window, CashierPanel::kReceived), QStringLiteral("0"));
        QVERIFY(!FindControl<QLineEdit>(&window, CashierPanel::kReceived)->isEnabled());
        QCOMPARE(Text(&window, CashierPanel::kChange), QStringLiteral("-10.00"));
    }

    // A busy counter: a discount, then edits in place and through the boxes, a payment from
    // the deposit, a cancelled edit, a typed name, and leaving with an order on screen.
    void discountEditsAndDepositPaymentStayRightAsTheOperatorWorks_data() {
        testing::AddEngineRows();
    }
    void discountEditsAndDepositPaymentStayRightAsTheOperatorWorks() {
        FOTODESK_FETCH_ENGINE(kind);
        Fixture f(kind);
        COrderDlg window(f.folder(), f.prompter, f.clock);
        std::vector<ReceiptData> printed;
        window.setReceiptPrintJob([&printed](const ReceiptData& r) { printed.push_back(r); });
        Start(window);
        auto* customer = FindControl<QComboBox>(&window, CashierPanel::kCustomer);
        // Index 0 and then Down selects 张三 by keyboard, so the selection reaches the window as it
        // would from the operator.
        customer->setCurrentIndex(0);
        QTest::keyClick(customer, Qt::Key_Down);
        QCOMPARE(Text(&window, CashierPanel::kDepositBalance), QStringLiteral("100.00"));

        DoubleClickService(&window, QStringLiteral("10寸"));
        auto* discountCheck = FindControl<QCheckBox>(&window, CashierPanel::kDiscountCheck);
        discountCheck->click();
        auto* discount = FindControl<QLineEdit>(&window, CashierPanel::kDiscount);
        // 10.00 − 2 = 8.00.
        QTest::keyClicks(discount, QStringLiteral("2"));
        QCOMPARE(Text(&window, CashierPanel::kReceivable), QStringLiteral("8.00"));

        // An in-place quantity keeps the discount and shows in the boxes under the list.
        auto* editor = FindControl<QLineEdit>(&window, OrderListPanel::kCellEditor);
        ClickCell(&window, 0, OrderLine::kQuantity);
        QTest::keyClicks(editor, QStringLiteral("3"));
        QTest::keyClick(editor, Qt::Key_Return);
        // Quantity 3 gives 30.00, and the discount still applies: 30.00 − 2 = 28.00.
        QCOMPARE(Text(&window, CashierPanel::kTotalAmount), QStringLiteral("30.00"));
        QCOMPARE(Text(&window, CashierPanel::kReceivable), QStringLiteral("28.00"));
        QCOMPARE(Text(&window, OrderListPanel::kQuantity), QStringLiteral("3"));
        // "修改" writes the boxes back as they are now: the quantity stays 3.
        FindControl<QPushButton>(&window, OrderListPanel::kModify)->click();
        // Had the boxes kept the old quantity 1, 修改 would have written it back here.
        QCOMPARE(GridText(FindControl<QTableWidget>(&window, OrderListPanel::kOrderList), 0, 8),
                 QStringLiteral("3"));
        QCOMPARE(Text(&window, CashierPanel::kReceivable), QStringLiteral("28.00"));

        // Esc in the editor drops that edit only.
        ClickCell(&window, 0, OrderLine::kQuantity);
        QTest::keyClicks(editor, QStringLiteral("9"));
        // The 9 is dropped and the total stays 30.00. The Escape is not taken as a request to
        // close the window.
        QTest::keyClick(editor, Qt::Key_Escape);
        QVERIFY(!editor->isVisible());
        QVERIFY(window.isVisible());
        QCOMPARE(Text(&window, CashierPanel::kTotalAmount), QStringLiteral("30.00"));

        // The deposit pays exactly the amount to receive; 现收 follows it and is locked.
        auto* method = FindControl<QComboBox>(&window, CashierPanel::kPaymentMethod);
        // Index 1 is the deposit, so 现收 is the receivable of 28.00.
        method->setCurrentIndex(1);
        QCOMPARE(Text(&window, CashierPanel::kReceived), QStringLiteral("28.00"));
        QVERIFY(!FindControl<QLineEdit>(&window, CashierPanel::kReceived)->isEnabled());
        QCOMPARE(Text(&window, CashierPanel::kChange), QStringLiteral("0.00"));
        // Assistive technology reads each value label's value, with its caption beside it.
        QAccessibleInterface* receivable =
            QAccessible::queryAccessibleInterface(FindControl(&window, CashierPanel::kReceivable));
        // The accessible name carries the value and the description carries the caption.
        QCOMPARE(receivable->text(QAccessible::Name), QStringLiteral("28.00"));
        QCOMPARE(receivable->text(QAccessible::Description), QStringLiteral("应收"));
        testing::SaveScreenshot(&window, QStringLiteral("order-window-deposit-discount"));
        f.prompter.expectAsk(Settlement::kConfirmTitle,
                             "应收：28.00\n现收：28.00\n找零：0.00\n\n确定现在结算吗？", true);
        FindControl<QPushButton>(&window, CashierPanel::kSave)->click();
        QVERIFY2(f.prompter.finished(), f.prompter.report().c_str());
        {
            auto db = f.open();
            // The newest movement by bh takes 28.00 from the deposit, leaving 100 − 28 = 72.00.
            Rows movement = db->query("select je, ye from yck order by bh desc limit 1");
            QCOMPARE(movement[0].text("je"), std::string("-28.00"));
            QCOMPARE(movement[0].text("ye"), std::string("72.00"));
            Rows order = db->query("select je, yh, xs from lsdj where dh='20261212093000'");
            QCOMPARE(order[0].text("je"), std::string("30.00"));
            QCOMPARE(order[0].text("yh"), std::string("2"));
            QCOMPARE(order[0].text("xs"), std::string("28.00"));
        }
        QCOMPARE(printed.size(), size_t(1));
        // The debt is still the seeded 50, because this order's 30.00 − 2 − 28.00 owes nothing.
        QCOMPARE(printed[0].balanceLine, std::string("预存款余额:72.00  欠款总额:-50.00"));

        // The next order starts without the last one's discount.
        QVERIFY(!discountCheck->isChecked());
        QVERIFY(!discount->isEnabled());
        QCOMPARE(discount->text(), QString());
        DoubleClickService(&window, QStringLiteral("5寸"));
        // 1.00 with no discount taken off shows the discount did not carry over.
        QCOMPARE(Text(&window, CashierPanel::kReceivable), QStringLiteral("1.00"));

        // The next order starts in cash again.
        QCOMPARE(method->currentText(), QStringLiteral("现金结算"));
        QVERIFY(FindControl<QLineEdit>(&window, CashierPanel::kReceived)->isEnabled());

        // A typed name that is no stored customer cannot pay from 张三's deposit, and the
        // panel no longer shows 张三's figures for it.
        customer->lineEdit()->setFocus();
        customer->lineEdit()->selectAll();
        TypeChinese(customer->lineEdit(), QStringLiteral("张三丰"));
        // The name is not stored, so the balance and debt fall back to 0 rather than keeping 张三's.
        QCOMPARE(Text(&window, CashierPanel::kDepositBalance), QStringLiteral("0"));
        QCOMPARE(Text(&window, CashierPanel::kTotalDebt), QStringLiteral("0"));
        method->setCurrentIndex(1);
        f.prompter.expectTell("提示", Settlement::kDepositNeedsCustomerMessage);
        FindControl<QPushButton>(&window, CashierPanel::kSave)->click();
        QVERIFY2(f.prompter.finished(), f.prompter.report().c_str());
        // yck still holds its 2 rows, the seeded top-up and the 28.00 payment, so the refused save
        // wrote nothing.
        QCOMPARE(f.open()->query("select 1 from yck").size(), size_t(2));

        // Esc with an order on screen asks before the order is lost; without one it asks the
        // exit question, since cashiers press Esc to dismiss pop-ups.
        f.prompter.expectAsk(kTitleConfirm, COrderDlg::kUnsavedQuestion, false);
        // Answering false keeps the window and the order.
        QTest::keyClick(FindControl<QPushButton>(&window, CashierPanel::kSave), Qt::Key_Escape);
        QVERIFY2(f.prompter.finished(), f.prompter.report().c_str());
        QVERIFY(window.isVisible());
        // Closing the window asks that one question instead of the exit question.
        f.prompter.expectAsk(kTitleConfirm, COrderDlg::kUnsavedQuestion, false);
        window.close();
        QVERIFY2(f.prompter.finished(), f.prompter.report().c_str());
        QVERIFY(window.isVisible());
        // Clearing the order makes Escape ask the exit question. Answering false keeps the window;
        // answering true closes it.
        FindControl<QPushButton>(&window, OrderListPanel::kClear)->click();
        f.prompter.expectAsk(kTitleConfirm, COrderDlg::kExitQuestion, false);
        QTest::keyClick(FindControl<QPushButton>(&window, CashierPanel::kSave), Qt::Key_Escape);
        QVERIFY(window.isVisible());
        f.prompter.expectAsk(kTitleConfirm, COrderDlg::kExitQuestion, true);
        QTest::keyClick(FindControl<QPushButton>(&window, CashierPanel::kSave), Qt::Key_Escape);
        QVERIFY(!window.isVisible());
        QVERIFY2(f.prompter.finished(), f.prompter.report().c_str());
    }

    void choosingACustomerClearsTheOrderAndShowsBalanceAndDebt_data() { testing::AddEngineRows(); }
    void choosingACustomerClearsTheOrderAndShowsBalanceAndDebt() {
        FOTODESK_FETCH_ENGINE(kind);
        Fixture f(kind);
        COrderDlg window(f.folder(), f.prompter, f.clock);
        Start(window);
        // The photography type lists 签证照.
        QTest::mouseClick(FindControl<QRadioButton>(&window, CataloguePanel::kPhotography),
                          Qt::LeftButton);
        DoubleClickService(&window, QStringLiteral("签证照"));
        auto* orders = FindControl<QTableWidget>(&window, OrderListPanel::kOrderList);
        QCOMPARE(orders->rowCount(), 1);

        // Typing a stored name shows that customer, and Enter keeps the order on screen.
        auto* customer = FindControl<QComboBox>(&window, CashierPanel::kCustomer);
        customer->lineEdit()->setFocus();
        customer->lineEdit()->selectAll();
        TypeChinese(customer->lineEdit(), QStringLiteral("张三"));
        // Enter after the typed name keeps the line on screen. The typed name becomes the current
        // customer, with his 100.00 balance.
        QTest::keyClick(customer->lineEdit(), Qt::Key_Return);
        QCOMPARE(orders->rowCount(), 1);
        QCOMPARE(window.currentCustomer(), std::string("张三"));
        QCOMPARE(Text(&window, CashierPanel::kDepositBalance), QStringLiteral("100.00"));
        QVERIFY(window.isVisible());

        customer->setCurrentIndex(0);
        // Choosing from the list clears the order, returns to the digital type with its 10
        // services, and shows 张三's seeded balance and -50.00 debt.
        QTest::keyClick(customer, Qt::Key_Down);
        QCOMPARE(window.currentCustomer(), std::string("张三"));
        QCOMPARE(orders->rowCount(), 0);
        QVERIFY(FindControl<QRadioButton>(&window, CataloguePanel::kDigital)->isChecked());
        QCOMPARE(FindControl<QTableWidget>(&window, CataloguePanel::kServiceList)->rowCount(), 10);
        QCOMPARE(Text(&window, CashierPanel::kDepositBalance), QStringLiteral("100.00"));
        QCOMPARE(Text(&window, CashierPanel::kTotalDebt), QStringLiteral("-50.00"));
        // 张三 has no prices of his own, so his telephone is not filled in.
        QCOMPARE(Text(&window, CashierPanel::kPhone), QString());

        // Back from the customer records: a new customer is listed, name and order stay.
        DoubleClickService(&window, QStringLiteral("5寸"));
        // Another connection adds 李四. afterCustomerRecords then reloads the list to 3 entries and
        // keeps the chosen name, the order line and the figures.
        f.open()->execute("insert into custominfo(kh) values('李四')");
        window.afterCustomerRecords();
        QCOMPARE(customer->count(), 3);
        QCOMPARE(customer->currentText(), QStringLiteral("张三"));
        QCOMPARE(orders->rowCount(), 1);
        QCOMPARE(Text(&window, CashierPanel::kTotalDebt), QStringLiteral("-50.00"));
        QVERIFY2(f.prompter.finished(), f.prompter.report().c_str());
    }

    void linesFromOtherDialogsAreAppendedAndCounted() {
        Fixture f;
        COrderDlg window(f.folder(), f.prompter, f.clock);
        Start(window);
        DoubleClickService(&window, QStringLiteral("5寸"));
        // 30 lines of 0.2000 m² and 16.00 each, after one 5寸 line at 1.00. The area totals 30 ×
        // 0.2 = 6.0000 and the amount 1.00 + 30 × 16.00 = 481.00. The numbering runs on to 31.
        std::vector<OrderLine> area(30);
        for (OrderLine& line : area) {
            line[OrderLine::kProcessingType] = "相纸";
            line[OrderLine::kService] = "海报.jpg";
            line[OrderLine::kLength] = "50";
            line[OrderLine::kWidth] = "40";
            line[OrderLine::kUnitPrice] = "80";
            line[OrderLine::kQuantity] = "1";
            line[OrderLine::kArea] = "0.2000";
            line[OrderLine::kOutputFee] = "16.00";
            line[OrderLine::kSubtotal] = "16.00";
        }
        window.appendOrderLines(area);
        auto* orders = FindControl<QTableWidget>(&window, OrderListPanel::kOrderList);
        QCOMPARE(orders->rowCount(), 31);
        QCOMPARE(GridText(orders, 30, 0), QStringLiteral("31"));
        QCOMPARE(Text(&window, CashierPanel::kTotalArea), QStringLiteral("6.0000"));
        QCOMPARE(Text(&window, CashierPanel::kTotalAmount), QStringLiteral("481.00"));
        // The last line is in view.
        QRect last = orders->visualItemRect(orders->item(30, 0));
        // Appending scrolls the list so that its last row is fully inside the viewport.
        QVERIFY(orders->viewport()->rect().contains(last));
    }

    void saveAndPrintNeedTheOrderRight_data() { testing::AddEngineRows(); }
    void saveAndPrintNeedTheOrderRight() {
        FOTODESK_FETCH_ENGINE(kind);
        Fixture f(kind);
        {
            auto db = f.open();
            // 学徒 logs in with password 1. Every right column is "1" except the TakeOrders column,
            // which gets "0".
            std::vector<std::pair<std::string, SqlValue>> row = {{"logo", std::string("学徒")},
                                                                 {"psw", HashPassword("1")}};
            for (const RightInfo& info : AllRights()) {
                row.emplace_back(info.column,
                                 std::string(info.right == Right::TakeOrders ? "0" : "1"));
            }
            db->insert("czqx", row);
        }
        COrderDlg window(f.folder(), f.prompter, f.clock);
        bool printed = false;
        window.setReceiptPrintJob([&printed](const ReceiptData&) { printed = true; });
        Start(window, QStringLiteral("学徒"), QStringLiteral("1"));
        DoubleClickService(&window, QStringLiteral("5寸"));
        TypeReceived(&window, QStringLiteral("1"));
        // Save and print-only each give the no-right message. Nothing is printed and the line
        // stays on screen.
        for (int id : {CashierPanel::kSave, CashierPanel::kPrintOnly}) {
            f.prompter.expectTell(kNoRightTitle, kNoRightMessage);
            FindControl<QPushButton>(&window, id)->click();
        }
        QVERIFY2(f.prompter.finished(), f.prompter.report().c_str());
        QVERIFY(!printed);
        QCOMPARE(FindControl<QTableWidget>(&window, OrderListPanel::kOrderList)->rowCount(), 1);
    }

    void resizingStretchesTheListsAndKeepsTheCashierAtTheRightEdge() {
        Fixture f;
        COrderDlg window(f.folder(), f.prompter, f.clock);
        Start(window);
        // Six lines and 100 received give every panel some content before the sizes are measured.
        for (const char* service : {"10寸", "5寸", "8寸", "刻录光盘", "一寸(8张)"}) {
            DoubleClickService(&window, QString::fromUtf8(service));
        }
        DoubleClickService(&window, QStringLiteral("5寸"));
        TypeReceived(&window, QStringLiteral("100"));

        auto* services = FindControl(&window, CataloguePanel::kServiceList);
        auto* orders = FindControl<QTableWidget>(&window, OrderListPanel::kOrderList);
        auto* cashier = window.cashierPanel();
        // This is the distance in pixels from the cashier panel's right edge to the window's right
        // edge, both in window coordinates.
        auto rightGap = [&] {
            return window.width() - cashier->mapTo(&window, QPoint(cashier->width(), 0)).x();
        };

        window.showNormal();
        window.resize(COrderDlg::kDesignedWidth, COrderDlg::kDesignedHeight);
        // The short wait lets the layout apply the new size before it is measured.
        QTest::qWait(50);
        QCOMPARE(window.size(), QSize(COrderDlg::kDesignedWidth, COrderDlg::kDesignedHeight));
        testing::SaveScreenshot(&window, QStringLiteral("order-window-designed"));
        // Every column of the order list is in view without scrolling sideways, on the
        // designed size as on a 1366×768 screen.
        auto everyColumnInView = [orders] {
            const int last = orders->columnCount() - 1;
            return orders->horizontalScrollBar()->maximum() == 0 &&
                   orders->columnViewportPosition(last) + orders->columnWidth(last) <=
                       orders->viewport()->width() + 1 &&
                   orders->columnWidth(last) > 20;
        };
        QVERIFY(everyColumnInView());
        // 1366 × 768, with 60 pixels taken by the taskbar and the title bar.
        window.resize(1366, 768 - 60);
        QTest::qWait(50);
        QVERIFY(everyColumnInView());
        window.resize(COrderDlg::kDesignedWidth, COrderDlg::kDesignedHeight);
        QTest::qWait(50);
        // The sizes at the designed size are the baseline that the maximised sizes are compared
        // with.
        const QSize serviceSize = services->size();
        const QSize orderSize = orders->size();
        const QSize cashierSize = cashier->size();
        const int gap = rightGap();
        QVERIFY(gap < 20);

        window.showMaximized();
        QTest::qWait(50);
        // The 1920×1080 screen from main gives the maximised window more than 300 pixels of extra
        // width.
        QVERIFY(window.width() > COrderDlg::kDesignedWidth + 300);
        testing::SaveScreenshot(&window, QStringLiteral("order-window-maximised"));
        // With room to spare the columns keep their designed widths.
        const int widths[] = {40, 140, 140, 140, 45};
        for (int c = 0; c < 5; ++c) {
            QCOMPARE(orders->columnWidth(c), widths[c]);
        }
        QCOMPARE(orders->columnWidth(8), 45);
        const int dx = window.width() - COrderDlg::kDesignedWidth;
        const int dy = window.height() - COrderDlg::kDesignedHeight;
        // All the extra width goes to both lists. The extra height goes to the order list and the
        // cashier panel, not the service list, and the cashier keeps its width and its gap to the
        // right edge.
        QCOMPARE(services->width(), serviceSize.width() + dx);
        QCOMPARE(services->height(), serviceSize.height());
        QCOMPARE(orders->width(), orderSize.width() + dx);
        QCOMPARE(orders->height(), orderSize.height() + dy);
        QCOMPARE(cashier->size(), cashierSize + QSize(0, dy));
        QCOMPARE(rightGap(), gap);
        QVERIFY2(f.prompter.finished(), f.prompter.report().c_str());
    }
};

// The maximised window gets the size of a full-HD shop monitor rather than the offscreen
// platform's small default screen.
int main(int argc, char** argv) {
    // The temporary folder, and the config file in it, are removed when main returns, after the
    // tests have run.
    QTemporaryDir configFolder;
    const QString config = configFolder.filePath(QStringLiteral("screens.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly)) {
        // Without the config file the screen size would be wrong, so the run stops with code 2
        // before any test.
        return 2;
    }
    file.write(R"({"screens": [{"name": "shop", "x": 0, "y": 0, "width": 1920,
                  "height": 1080, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    file.close();
    // The platform is chosen when QApplication is constructed, so this variable must be set before
    // it.
    qputenv("QT_QPA_PLATFORM", (QStringLiteral("offscreen:configfile=") + config).toUtf8());
    QApplication app(argc, argv);
    OrderWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "OrderWindowTest.moc"
