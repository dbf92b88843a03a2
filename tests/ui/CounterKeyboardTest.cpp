#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include "ScriptedPrompter.h"
#include "TestDatabase.h"
#include "UiTestSupport.h"
#include "common/Clock.h"
#include "order/COrderDlg.h"
#include "order/CashierPanel.h"
#include "order/CataloguePanel.h"
#include "order/OrderListPanel.h"
#include "order/Settlement.h"

using namespace fotodesk;
using namespace fotodesk::ui;

// The counter as an operator works it with the keyboard: arrow keys in the order list, names
// typed instead of picked, Space on the focused button. What the screen shows must be what
// is saved and printed.
namespace {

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

QString GridText(QTableWidget* grid, int row, int column) {
    QTableWidgetItem* item = grid->item(row, column);
    return item ? item->text() : QString();
}

// Adds the service of the catalogue by a double-click on its row.
void AddService(QWidget* window, const QString& service) {
    auto* list = FindControl<QTableWidget>(window, CataloguePanel::kServiceList);
    for (int row = 0; row < list->rowCount(); ++row) {
        if (GridText(list, row, 2) == service) {
            QPoint at = list->visualItemRect(list->item(row, 2)).center();
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
            return;
        }
    }
    QFAIL(qPrintable(QStringLiteral("service not listed: ") + service));
}

// Focuses the control and types into it, replacing what it held.
void TypeInto(QWidget* window, int id, const QString& text) {
    QWidget* control = FindControl(window, id);
    QLineEdit* edit = qobject_cast<QLineEdit*>(control);
    if (auto* box = qobject_cast<QComboBox*>(control)) {
        edit = box->lineEdit();
    }
    QVERIFY(edit != nullptr);
    edit->setFocus(Qt::TabFocusReason);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    // Chinese comes from the input method as a committed string; Latin text as key strokes.
    for (QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClick(edit, c.toLatin1());
        } else {
            QInputMethodEvent event;
            event.setCommitString(QString(c));
            QApplication::sendEvent(edit, &event);
        }
    }
}

// Presses the button from the keyboard: focus, then Space.
void Press(QWidget* window, int id) {
    auto* button = FindControl<QPushButton>(window, id);
    button->setFocus(Qt::TabFocusReason);
    QTest::keyClick(button, Qt::Key_Space);
}

}  // namespace

class CounterKeyboardTest : public QObject {
    Q_OBJECT

    // 张三 is on file with a telephone, prices of his own, a deposit of 100.00 and 50.00 owed.
    struct Fixture {
        Fixture() {
            data.db().execute("insert into custominfo(kh,tel) values('张三','13800000000')");
            data.db().execute(
                "insert into ywkd(kh,ywlx,ywlb,yw,dw,dj,tsj) values"
                "('张三','数码','数码冲印','6寸','张','1.50','1.50'),"
                "('张三','数码','数码冲印','8寸','张','5.00','5.00'),"
                "('张三','数码','数码冲印','12寸','张','15.00','15.00')");
            data.db().execute(
                "insert into yck(kh,sj,lx,je,ye,jsr) values"
                "('张三','2026-12-01 10:00:00','充值','100','100.00','管理员')");
            data.db().execute(
                "insert into lsdj(dh,khmc,sj,je,yh,xs) values"
                "('1','张三','2026-12-01 10:00:00','80.00','','30')");
            data.close();
        }
        testing::TestDatabase data;
        testing::ScriptedPrompter prompter;
        FixedClock clock{LocalDateTime{2026, 12, 12, 9, 30, 0}};
        std::unique_ptr<Database> open() const { return data.openAnother(); }
    };

    static void Start(COrderDlg& window) {
        testing::LoginWith(QStringLiteral("管理员"), QStringLiteral("888"));
        QVERIFY(window.initialise());
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }

    // Picks the customer in the box with the arrow keys, as a selection change.
    static void PickCustomer(QWidget* window, const QString& name) {
        auto* box = FindControl<QComboBox>(window, CashierPanel::kCustomer);
        box->setFocus(Qt::TabFocusReason);
        QTest::keyClick(box, Qt::Key_Home);
        for (int i = 0; i < box->count() && box->currentText() != name; ++i) {
            QTest::keyClick(box, Qt::Key_Down);
        }
        QCOMPARE(box->currentText(), name);
    }

private slots:
    // The boxes under the list show the line the arrow keys moved to, and "修改" writes into
    // that line: 6寸 becomes 1.50 × 20, not 12寸's 15.00 × 20.
    void editBoxesFollowTheKeyboard() {
        Fixture f;
        COrderDlg window(f.data.dataFolder(), f.prompter, f.clock);
        Start(window);
        auto* orders = FindControl<QTableWidget>(&window, OrderListPanel::kOrderList);
        AddService(&window, QStringLiteral("6寸"));
        AddService(&window, QStringLiteral("12寸"));
        QCOMPARE(Text(&window, OrderListPanel::kUnitPrice), QStringLiteral("15.00"));

        // The service name column opens no editor: the focus stays on the list.
        QRect cell = orders->visualItemRect(orders->item(1, OrderLine::kService));
        QTest::mouseClick(orders->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::keyClick(orders, Qt::Key_Up);
        QCOMPARE(orders->currentRow(), 0);
        QCOMPARE(Text(&window, OrderListPanel::kUnitPrice), QStringLiteral("1.50"));
        QCOMPARE(Text(&window, OrderListPanel::kQuantity), QStringLiteral("1"));

        TypeInto(&window, OrderListPanel::kQuantity, QStringLiteral("20"));
        Press(&window, OrderListPanel::kModify);
        QCOMPARE(GridText(orders, 0, OrderLine::kSubtotal), QStringLiteral("30.00"));
        QCOMPARE(GridText(orders, 1, OrderLine::kSubtotal), QStringLiteral("15.00"));
        QCOMPARE(Text(&window, CashierPanel::kTotalAmount), QStringLiteral("45.00"));

        // End goes to the last line; the boxes follow.
        orders->setFocus(Qt::TabFocusReason);
        QTest::keyClick(orders, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(orders->currentRow(), 1);
        QCOMPARE(Text(&window, OrderListPanel::kUnitPrice), QStringLiteral("15.00"));
        testing::SaveScreenshot(&window, QStringLiteral("counter-keyboard-edit-boxes"));

        // A deleted line leaves nothing in the boxes for "修改" to write anywhere.
        Press(&window, OrderListPanel::kDelete);
        QCOMPARE(orders->rowCount(), 1);
        QCOMPARE(Text(&window, OrderListPanel::kUnitPrice), QString());
        QCOMPARE(Text(&window, OrderListPanel::kQuantity), QString());
        TypeInto(&window, OrderListPanel::kQuantity, QStringLiteral("3"));
        Press(&window, OrderListPanel::kModify);
        QCOMPARE(GridText(orders, 0, OrderLine::kQuantity), QStringLiteral("20"));

        // "清空" empties the boxes with the list.
        orders->setFocus(Qt::TabFocusReason);
        QTest::keyClick(orders, Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(Text(&window, OrderListPanel::kQuantity), QStringLiteral("20"));
        Press(&window, OrderListPanel::kClear);
        QCOMPARE(orders->rowCount(), 0);
        QCOMPARE(Text(&window, OrderListPanel::kUnitPrice), QString());
        QCOMPARE(Text(&window, OrderListPanel::kQuantity), QString());
        QVERIFY2(f.prompter.finished(), f.prompter.report().c_str());
    }

    // A name typed over a picked one shows that name's customer: a stranger gets no telephone
    // and no figures, on screen, in the stored order and on the receipt.
    void typedNameShowsItsOwnCustomer() {
        Fixture f;
        COrderDlg window(f.data.dataFolder(), f.prompter, f.clock);
        std::vector<ReceiptData> printed;
        window.setReceiptPrintJob([&printed](const ReceiptData& r) { printed.push_back(r); });
        Start(window);
        PickCustomer(&window, QStringLiteral("张三"));
        QCOMPARE(Text(&window, CashierPanel::kPhone), QStringLiteral("13800000000"));
        QCOMPARE(Text(&window, CashierPanel::kDepositBalance), QStringLiteral("100.00"));
        QCOMPARE(Text(&window, CashierPanel::kTotalDebt), QStringLiteral("-50.00"));

        AddService(&window, QStringLiteral("8寸"));
        TypeInto(&window, CashierPanel::kCustomer, QStringLiteral("guest"));
        QCOMPARE(Text(&window, CashierPanel::kPhone), QString());
        QCOMPARE(Text(&window, CashierPanel::kDepositBalance), QStringLiteral("0"));
        QCOMPARE(Text(&window, CashierPanel::kTotalDebt), QStringLiteral("0"));
        QCOMPARE(FindControl<QTableWidget>(&window, OrderListPanel::kOrderList)->rowCount(), 1);

        // Back to the stored name by typing it: its own figures again.
        TypeInto(&window, CashierPanel::kCustomer, QStringLiteral("张三"));
        QCOMPARE(Text(&window, CashierPanel::kPhone), QStringLiteral("13800000000"));
        QCOMPARE(Text(&window, CashierPanel::kDepositBalance), QStringLiteral("100.00"));

        // A stranger's telephone, typed before the name is corrected, stays with the stranger.
        TypeInto(&window, CashierPanel::kCustomer, QStringLiteral("Li"));
        QCOMPARE(Text(&window, CashierPanel::kPhone), QString());
        TypeInto(&window, CashierPanel::kPhone, QStringLiteral("139"));
        QTest::keyClicks(FindControl<QComboBox>(&window, CashierPanel::kCustomer)->lineEdit(),
                         QStringLiteral("u"));
        QCOMPARE(Text(&window, CashierPanel::kCustomer), QStringLiteral("Liu"));
        QCOMPARE(Text(&window, CashierPanel::kPhone), QStringLiteral("139"));
        QCOMPARE(Text(&window, CashierPanel::kDepositBalance), QStringLiteral("0"));
        testing::SaveScreenshot(&window, QStringLiteral("counter-keyboard-typed-name"));

        TypeInto(&window, CashierPanel::kReceived, QStringLiteral("5"));
        f.prompter.expectAsk(Settlement::kConfirmTitle,
                             "应收：5.00\n现收：5\n找零：0.00\n\n确定现在结算吗？", true);
        Press(&window, CashierPanel::kSave);
        QVERIFY2(f.prompter.finished(), f.prompter.report().c_str());
        Rows stored = f.open()->query("select khmc, lxdh from lsdj where dh<>'1'");
        QCOMPARE(stored.size(), size_t(1));
        QCOMPARE(stored[0].text("khmc"), std::string("Liu"));
        QCOMPARE(stored[0].text("lxdh"), std::string("139"));
        QCOMPARE(printed.size(), size_t(1));
        QCOMPARE(printed[0].balanceLine, std::string("预存款余额:0  欠款总额:0"));
    }

    // Cash short of the amount to receive is refused for the walk-in customer; for a
    // customer on file the question defaults to No, so Enter alone books no debt.
    void shortCashIsNoDebtForTheWalkInAndDefaultsToNo() {
        Fixture f;
        COrderDlg window(f.data.dataFolder(), f.prompter, f.clock);
        Start(window);
        AddService(&window, QStringLiteral("8寸"));
        AddService(&window, QStringLiteral("5寸"));
        QCOMPARE(Text(&window, CashierPanel::kReceivable), QStringLiteral("6.00"));
        TypeInto(&window, CashierPanel::kReceived, QStringLiteral("5"));
        f.prompter.expectTell("提示", Settlement::kDebtNeedsCustomerMessage);
        Press(&window, CashierPanel::kSave);
        QVERIFY2(f.prompter.finished(), f.prompter.report().c_str());

        // A typed name without a record owes nothing either, on credit as in cash.
        TypeInto(&window, CashierPanel::kCustomer, QStringLiteral("路人甲"));
        f.prompter.expectTell("提示", Settlement::kDebtNeedsCustomerMessage);
        Press(&window, CashierPanel::kSave);
        auto* method = FindControl<QComboBox>(&window, CashierPanel::kPaymentMethod);
        method->setFocus(Qt::TabFocusReason);
        QTest::keyClick(method, Qt::Key_End);
        QCOMPARE(method->currentText(), QStringLiteral("欠款待销"));
        f.prompter.expectTell("提示", Settlement::kDebtNeedsCustomerMessage);
        Press(&window, CashierPanel::kSave);
        QVERIFY2(f.prompter.finished(), f.prompter.report().c_str());
        QCOMPARE(f.open()->query("select 1 from lsdj").size(), size_t(1));
        QCOMPARE(FindControl<QTableWidget>(&window, OrderListPanel::kOrderList)->rowCount(), 2);

        // 张三 may owe, but only when the operator answers Yes to a question that defaults to No.
        QTest::keyClick(method, Qt::Key_Home);
        TypeInto(&window, CashierPanel::kCustomer, QStringLiteral("张三"));
        TypeInto(&window, CashierPanel::kReceived, QStringLiteral("5"));
        f.prompter.expectAskDefaultNo(Settlement::kConfirmTitle,
                                      "应收：6.00\n现收：5\n欠款：-1.00\n\n确定现在结算吗？",
                                      false);
        Press(&window, CashierPanel::kSave);
        QVERIFY2(f.prompter.finished(), f.prompter.report().c_str());
        QCOMPARE(f.open()->query("select 1 from lsdj").size(), size_t(1));
    }

    // A whole cash order with change from the keyboard alone: F3 and pinyin initials to find
    // services, arrow keys and Enter to add them, F4 for the cash, Enter to settle.
    void wholeCashOrderFromTheKeyboardAlone() {
        Fixture f;
        COrderDlg window(f.data.dataFolder(), f.prompter, f.clock);
        std::vector<ReceiptData> printed;
        window.setReceiptPrintJob([&printed](const ReceiptData& r) { printed.push_back(r); });
        Start(window);
        auto focused = [] { return QApplication::focusWidget(); };
        auto key = [&](int k) { QTest::keyClick(focused(), Qt::Key(k)); };
        auto type = [&](const char* text) { QTest::keyClicks(focused(), QLatin1String(text)); };

        key(Qt::Key_F3);
        QCOMPARE(focused(), FindControl(&window, CataloguePanel::kSearch));
        type("klgp");
        auto* services = FindControl<QTableWidget>(&window, CataloguePanel::kServiceList);
        QCOMPARE(services->rowCount(), 1);
        QCOMPARE(GridText(services, 0, 2), QStringLiteral("刻录光盘"));
        key(Qt::Key_Return);
        key(Qt::Key_F3);
        type("cun");  // no match: nothing is added by Enter
        QCOMPARE(services->rowCount(), 0);
        key(Qt::Key_Return);
        key(Qt::Key_F3);
        type("1");  // 10寸, 12寸, 一寸(8张) ...: Down twice picks the second match
        key(Qt::Key_Down);
        key(Qt::Key_Down);
        QCOMPARE(GridText(services, services->currentRow(), 2), QStringLiteral("12寸"));
        key(Qt::Key_Return);
        key(Qt::Key_Return);  // Enter again raises the quantity of the same line
        auto* orders = FindControl<QTableWidget>(&window, OrderListPanel::kOrderList);
        QCOMPARE(orders->rowCount(), 2);
        QCOMPARE(GridText(orders, 1, OrderLine::kQuantity), QStringLiteral("2"));
        QCOMPARE(Text(&window, CashierPanel::kReceivable), QStringLiteral("50.00"));

        // Enter on the service list itself adds its current row, too.
        services->setFocus(Qt::TabFocusReason);
        QTest::keyClick(focused(), Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(GridText(services, services->currentRow(), 2), QStringLiteral("10寸"));
        key(Qt::Key_Return);
        QCOMPARE(orders->rowCount(), 3);
        testing::SaveScreenshot(&window, QStringLiteral("counter-keyboard-search"));

        key(Qt::Key_F4);
        QCOMPARE(focused(), FindControl(&window, CashierPanel::kReceived));
        const QString total = Text(&window, CashierPanel::kReceivable);
        type("100");
        f.clock.advanceSeconds(20);
        const double change = 100.0 - total.toDouble();
        f.prompter.expectAsk(Settlement::kConfirmTitle,
                             QStringLiteral("应收：%1\n现收：100\n找零：%2\n\n确定现在结算吗？")
                                 .arg(total, QString::number(change, 'f', 2))
                                 .toStdString(),
                             true);
        key(Qt::Key_Return);
        QVERIFY2(f.prompter.finished(), f.prompter.report().c_str());
        QCOMPARE(orders->rowCount(), 0);
        QCOMPARE(printed.size(), size_t(1));
        Rows stored = f.open()->query("select xs, je from lsdj where khmc='guest'");
        QCOMPARE(stored.size(), size_t(1));
        QCOMPARE(stored[0].text("xs"), std::string("100"));
        QCOMPARE(QString::fromStdString(stored[0].text("je")), total);

        // Esc with no order on screen asks before the program ends.
        f.prompter.expectAsk(kTitleConfirm, COrderDlg::kExitQuestion, false);
        key(Qt::Key_Escape);
        QVERIFY2(f.prompter.finished(), f.prompter.report().c_str());
        QVERIFY(window.isVisible());
    }

    // After an order on credit (or from the deposit) the next order starts in cash.
    void nextOrderStartsInCash() {
        Fixture f;
        COrderDlg window(f.data.dataFolder(), f.prompter, f.clock);
        Start(window);
        PickCustomer(&window, QStringLiteral("张三"));
        AddService(&window, QStringLiteral("8寸"));
        auto* method = FindControl<QComboBox>(&window, CashierPanel::kPaymentMethod);
        method->setFocus(Qt::TabFocusReason);
        QTest::keyClick(method, Qt::Key_Down);
        QCOMPARE(method->currentText(), QStringLiteral("预存款结算"));
        f.clock.advanceSeconds(1);  // the next order takes the next second's number
        f.prompter.expectAsk(Settlement::kConfirmTitle,
                             "应收：5.00\n现收：5.00\n找零：0.00\n\n确定现在结算吗？", true);
        Press(&window, CashierPanel::kSave);
        QVERIFY2(f.prompter.finished(), f.prompter.report().c_str());
        QCOMPARE(method->currentText(), QStringLiteral("现金结算"));
        QVERIFY(FindControl<QLineEdit>(&window, CashierPanel::kReceived)->isEnabled());
        QCOMPARE(Text(&window, CashierPanel::kDepositBalance), QStringLiteral("95.00"));

        // Cash now: the amount typed is taken and nothing more leaves the deposit.
        AddService(&window, QStringLiteral("8寸"));
        TypeInto(&window, CashierPanel::kReceived, QStringLiteral("10"));
        f.prompter.expectAsk(Settlement::kConfirmTitle,
                             "应收：5.00\n现收：10\n找零：5.00\n\n确定现在结算吗？", true);
        Press(&window, CashierPanel::kSave);
        QVERIFY2(f.prompter.finished(), f.prompter.report().c_str());
        Rows ledger = f.open()->query("select ye from yck order by bh desc limit 1");
        QCOMPARE(ledger[0].text("ye"), std::string("95.00"));
        QCOMPARE(f.open()->query("select 1 from lsdj where zffs='现金结算'").size(), size_t(1));
    }
};

QTEST_MAIN(CounterKeyboardTest)
#include "CounterKeyboardTest.moc"
