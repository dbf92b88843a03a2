// The walk-in customer is stored as "guest" and shows as 散客: in the counter's customer box,
// typed or chosen there, on the receipt, in the order history and in the customer search.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QtTest>

#include "ScriptedPrompter.h"
#include "TestDatabase.h"
#include "UiTestSupport.h"
#include "common/Clock.h"
#include "customer/CFindCustomerDlg.h"
#include "history/CHistoryDlg.h"
#include "order/COrderDlg.h"
#include "order/CashierPanel.h"
#include "order/CataloguePanel.h"
#include "order/OrderDesk.h"
#include "order/Settlement.h"

using namespace fotodesk;
using namespace fotodesk::ui;
using testing::Control;

namespace {

QString BoxText(QWidget* window) {
    return Control<QComboBox>(window, CashierPanel::kCustomer)->currentText();
}

QString LabelText(QWidget* window, int id) {
    QWidget* control = FindControl(window, id);
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        return edit->text();
    }
    return Control<QLabel>(window, id)->text();
}

// Types into the customer box as the operator does: Chinese comes from the input method.
void TypeCustomer(QWidget* window, const QString& text) {
    QLineEdit* edit = Control<QComboBox>(window, CashierPanel::kCustomer)->lineEdit();
    edit->setFocus(Qt::TabFocusReason);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(edit, &event);
}

// Chooses the item from the list with the arrow keys.
void ChooseCustomer(QWidget* window, const QString& name) {
    auto* box = Control<QComboBox>(window, CashierPanel::kCustomer);
    box->setFocus(Qt::TabFocusReason);
    // Up to the first item (Home moves the cursor of the box's edit), then down to the name.
    for (int i = 0; i < box->count(); ++i) {
        QTest::keyClick(box, Qt::Key_Up);
    }
    for (int i = 0; i < box->count() && box->currentText() != name; ++i) {
        QTest::keyClick(box, Qt::Key_Down);
    }
    QCOMPARE(box->currentText(), name);
}

void DoubleClickService(QWidget* window, const QString& service) {
    auto* list = Control<QTableWidget>(window, CataloguePanel::kServiceList);
    for (int row = 0; row < list->rowCount(); ++row) {
        if (list->item(row, 2)->text() == service) {
            const QPoint at = list->visualItemRect(list->item(row, 2)).center();
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
            return;
        }
    }
    QFAIL(qPrintable(QStringLiteral("service not listed: ") + service));
}

}  // namespace

class WalkInCustomerTest : public QObject {
    Q_OBJECT
private slots:
    // From the counter to the stored order and back through the history: the screen and the
    // receipt say 散客, the database keeps "guest".
    void theCounterShowsAndTakesTheWalkInNameAndStoresGuest_data() { testing::AddEngineRows(); }
    void theCounterShowsAndTakesTheWalkInNameAndStoresGuest() {
        FOTODESK_FETCH_ENGINE(kind);
        testing::TestDatabase data(kind);
        // 张三 has prices of his own: the counter then shows his telephone.
        data.db().execute("insert into custominfo(kh,tel) values('张三','13800000000')");
        data.db().execute(
            "insert into ywkd(kh,ywlx,ywlb,yw,dw,dj,tsj) "
            "select '张三',ywlx,ywlb,yw,dw,dj,tsj from ywkd where kh='系统默认'");
        data.db().execute(
            "insert into yck(kh,sj,lx,je,ye,jsr) values"
            "('张三','2026-12-01 10:00:00','充值','100','100.00','管理员')");
        data.close();
        testing::ScriptedPrompter prompter;
        FixedClock clock{LocalDateTime{2026, 12, 12, 9, 30, 0}};
        COrderDlg window(data.dataFolder(), prompter, clock);
        std::vector<ReceiptData> printed;
        window.setReceiptPrintJob([&printed](const ReceiptData& r) { printed.push_back(r); });
        testing::LoginWith(QStringLiteral("管理员"), QStringLiteral("888"));
        QVERIFY(window.initialise());
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));

        auto* box = Control<QComboBox>(&window, CashierPanel::kCustomer);
        QCOMPARE(box->itemText(0), QStringLiteral("散客"));
        QCOMPARE(BoxText(&window), QStringLiteral("散客"));
        QCOMPARE(window.currentCustomer(), std::string("guest"));
        testing::SaveScreenshot(&window, QStringLiteral("walk-in-customer-box"));

        // A customer on file, then 散客 chosen from the list again: the walk-in customer.
        ChooseCustomer(&window, QStringLiteral("张三"));
        QCOMPARE(LabelText(&window, CashierPanel::kDepositBalance), QStringLiteral("100.00"));
        ChooseCustomer(&window, QStringLiteral("散客"));
        QCOMPARE(window.currentCustomer(), std::string("guest"));
        QCOMPARE(window.desk()->counter().customerText, std::string("guest"));
        QCOMPARE(LabelText(&window, CashierPanel::kDepositBalance), QStringLiteral("0"));

        // 散客 typed after a customer on file is the walk-in customer too: no telephone, no
        // figures.
        ChooseCustomer(&window, QStringLiteral("张三"));
        QCOMPARE(LabelText(&window, CashierPanel::kPhone), QStringLiteral("13800000000"));
        TypeCustomer(&window, QStringLiteral("散客"));
        QCOMPARE(window.desk()->counter().customerText, std::string("guest"));
        QCOMPARE(LabelText(&window, CashierPanel::kPhone), QString());
        QCOMPARE(LabelText(&window, CashierPanel::kDepositBalance), QStringLiteral("0"));
        QCOMPARE(LabelText(&window, CashierPanel::kTotalDebt), QStringLiteral("0"));
        QCOMPARE(BoxText(&window), QStringLiteral("散客"));

        // Saved in cash: stored under "guest", printed as 散客.
        DoubleClickService(&window, QStringLiteral("5寸"));
        auto* received = Control<QLineEdit>(&window, CashierPanel::kReceived);
        received->setFocus(Qt::MouseFocusReason);
        QTest::keyClicks(received, QStringLiteral("1"));
        prompter.expectAsk(Settlement::kConfirmTitle,
                           "应收：1.00\n现收：1\n找零：0.00\n\n确定现在结算吗？", true);
        Control<QPushButton>(&window, CashierPanel::kSave)->click();
        QVERIFY2(prompter.finished(), prompter.report().c_str());
        QCOMPARE(printed.size(), size_t(1));
        QCOMPARE(printed[0].customer, std::string("散客"));
        const std::string number = printed[0].orderNumber;
        auto db = data.openAnother();
        const Rows stored = db->query("select khmc from lsdj where dh=?", {number});
        QCOMPARE(stored.size(), size_t(1));
        QCOMPARE(stored[0].text("khmc"), std::string("guest"));
        QCOMPARE(BoxText(&window), QStringLiteral("散客"));

        // The history lists the order under 散客 and finds it by 散客 as by "guest".
        CHistoryDlg history(*db, data.dataFolder(), RightsSet::all(), prompter, clock, {});
        auto* orders = Control<QTableView>(&history, CHistoryDlg::kOrders);
        for (const QString& typed : {QStringLiteral("散客"), QStringLiteral("guest"), QString()}) {
            testing::SetText(&history, CHistoryDlg::kCustomer, typed);
            testing::Click(&history, CHistoryDlg::kQuery);
            QCOMPARE(orders->model()->rowCount(), 1);
            QCOMPARE(testing::CellText(orders, 0, HistoryOrder::kOrder),
                     QString::fromStdString(number));
            QCOMPARE(testing::CellText(orders, 0, HistoryOrder::kCustomer), QStringLiteral("散客"));
        }
        testing::SetText(&history, CHistoryDlg::kCustomer, QStringLiteral("张三"));
        testing::Click(&history, CHistoryDlg::kQuery);
        QCOMPARE(orders->model()->rowCount(), 0);
        QVERIFY2(prompter.finished(), prompter.report().c_str());
    }

    // An older file may hold a customer record under "guest": the search lists it as 散客 and
    // hands the stored name to the counter.
    void theSearchShowsAnOldGuestRecordAsTheWalkInName() {
        testing::TestDatabase data;
        data.db().execute("insert into custominfo(kh,tel,zjm) values('guest','1','g')");
        data.db().execute("insert into custominfo(kh,tel,zjm) values('张三','2','zs')");
        testing::ScriptedPrompter prompter;
        CFindCustomerDlg dialog(data.db(), prompter);
        Control<QCheckBox>(&dialog, CFindCustomerDlg::kShowAll)->setChecked(true);
        auto* grid = Control<QTableView>(&dialog, CFindCustomerDlg::kGrid);
        QCOMPARE(grid->model()->rowCount(), 2);
        QCOMPARE(testing::CellText(grid, 0, 1), QStringLiteral("散客"));
        QCOMPARE(testing::CellText(grid, 1, 1), QStringLiteral("张三"));
        grid->setCurrentIndex(grid->model()->index(0, 1));
        testing::Click(&dialog, CFindCustomerDlg::kChoose);
        QCOMPARE(dialog.customerName(), std::string("guest"));
        QVERIFY2(prompter.finished(), prompter.report().c_str());
    }
};

QTEST_MAIN(WalkInCustomerTest)
#include "WalkInCustomerTest.moc"
