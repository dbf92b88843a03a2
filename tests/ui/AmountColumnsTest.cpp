// Numbers that look like money: every list shows its amounts right-aligned with two decimals
// while it holds the stored texts as they are, lists telephone numbers whole, and lists sizes
// by their value.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QTableWidget>
#include <QtTest>
#include <functional>
#include <memory>

#include "HistoryFixture.h"
#include "ScriptedPrompter.h"
#include "TestDatabase.h"
#include "UiTestSupport.h"
#include "common/Clock.h"
#include "common/NumberText.h"
#include "customer/CCustomerDlg.h"
#include "customer/CCustomerPriceDlg.h"
#include "customer/CDebtDlg.h"
#include "customer/CFindCustomerDlg.h"
#include "customer/CPrepayDlg.h"
#include "history/CHistoryDlg.h"
#include "order/COrderDlg.h"
#include "order/CataloguePanel.h"
#include "order/OrderListPanel.h"
#include "pricelist/CAreaPriceDlg.h"
#include "pricelist/CServicePriceDlg.h"

using namespace fotodesk;
using namespace fotodesk::ui;
using testing::Control;

namespace {

// Both numbers go into the customer records and the order, and the telephone test checks that
// their columns are wide enough to show them in full.
constexpr const char* kMobile = "13812345678";
constexpr const char* kFixedLine = "0571-88886666";

// A shop whose stored amounts are written as operators typed them: "0.7", "35", "12.5".
struct Shop {
    // The data and prompter members are built before this body runs, whatever their place in the
    // text. The seeded amounts have no trailing zeros, so every expected difference between the
    // stored and the shown text comes from formatting.
    Shop() {
        Database& db = data.db();
        db.execute(
            "insert into ywkd(kh,ywlx,ywlb,yw,dw,dj,tsj) values"
            "('系统默认','数码','数码冲印','5.5寸','张','0.7','0.7')");
        db.execute("insert into pmj(kh,jglx,jg,tsj) values('系统默认','写真','35','35')");
        // The search lists every record with a mnemonic code, empty or not.
        db.insert("custominfo", {{"kh", std::string("张三")},
                                 {"tel", std::string(kFixedLine)},
                                 {"zjm", std::string("zs")}});
        db.insert(
            "custominfo",
            {{"kh", std::string("李四")}, {"tel", std::string(kMobile)}, {"zjm", std::string("")}});
        db.execute(
            "insert into ywkd(kh,ywlx,ywlb,yw,dw,dj,tsj) "
            "select '张三',ywlx,ywlb,yw,dw,dj,tsj from ywkd where kh='系统默认'");
        db.execute("update ywkd set tsj='0.65' where kh='张三' and yw='5.5寸'");
        testing::AddOrder(db, {"H1", "张三", kFixedLine, "2026-12-12 09:00:00", "12.5", "", "10",
                               std::string("")});
        // 15 prints at 0.7 give the 10.5 subtotal, which the history lines show as 10.50.
        testing::AddLine(db, "H1", testing::ServiceLine("数码冲印", "5.5寸", "0.7", "15", "10.5"));
        db.insert("yck", {{"kh", std::string("张三")},
                          {"sj", std::string("2026-12-01 10:00:00")},
                          {"lx", std::string("充值")},
                          {"je", std::string("500")},
                          {"ye", std::string("500")},
                          {"jsr", std::string("管理员")}});
    }
    testing::TestDatabase data;
    testing::ScriptedPrompter prompter;
    // The clock stands half an hour after the order's time.
    FixedClock clock{LocalDateTime{2026, 12, 12, 9, 30, 0}};
};

// The row whose cell in the column shows the text; -1 when none does.
int RowOf(QAbstractItemView* view, int column, const QString& text) {
    for (int row = 0; row < view->model()->rowCount(); ++row) {
        if (view->model()->index(row, column).data().toString() == text) {
            return row;
        }
    }
    return -1;
}

// Every cell of the money columns shows its stored text with two decimals at the right edge,
// every cell of the number columns its stored text at the right edge, and the list holds the
// stored texts. At least one row must be listed.
void CheckAmounts(QAbstractItemView* view, std::initializer_list<int> money,
                  std::initializer_list<int> numbers = {}) {
    // An empty list would let every loop below pass without checking anything. QVERIFY in a helper
    // returns from the helper only: the failure is recorded and the calling test carries on.
    QVERIFY(view->model()->rowCount() > 0);
    for (int row = 0; row < view->model()->rowCount(); ++row) {
        for (int column : money) {
            const QString stored = view->model()->index(row, column).data().toString();
            const testing::ShownCell shown = testing::Shown(view, row, column);
            // The expected text comes from the same AmountForDisplay the lists use, so "0.7" must
            // appear as "0.70" and "35" as "35.00".
            QCOMPARE(shown.text, QString::fromStdString(AmountForDisplay(stored.toStdString())));
            QVERIFY(shown.alignment & Qt::AlignRight);
        }
        for (int column : numbers) {
            const testing::ShownCell shown = testing::Shown(view, row, column);
            // Number columns keep the stored text exactly, for example "15" and not "15.00". Only
            // their alignment changes.
            QCOMPARE(shown.text, view->model()->index(row, column).data().toString());
            QVERIFY(shown.alignment & Qt::AlignRight);
        }
    }
}

// The one cell the test knows: stored as typed, shown as money.
void CheckCell(QAbstractItemView* view, int row, int column, const QString& stored,
               const QString& shown) {
    // This catches RowOf's -1 before it is used as a model index.
    QVERIFY(row >= 0);
    QCOMPARE(view->model()->index(row, column).data().toString(), stored);
    QCOMPARE(testing::Shown(view, row, column).text, shown);
}

}  // namespace

class AmountColumnsTest : public QObject {
    Q_OBJECT
private slots:
    void priceListsShowTheirPricesAsMoney() {
        Shop s;
        CServicePriceDlg services(s.data.db(), s.prompter);
        auto* list = Control<QTableWidget>(&services, CServicePriceDlg::kList);
        CheckAmounts(list, {5});
        CheckCell(list, RowOf(list, 3, QStringLiteral("5.5寸")), 5, QStringLiteral("0.7"),
                  QStringLiteral("0.70"));
        // Clicking the row puts the price into its box as stored.
        testing::ClickCell(list, RowOf(list, 3, QStringLiteral("5.5寸")), 1);
        QCOMPARE(Control<QLineEdit>(&services, CServicePriceDlg::kPrice)->text(),
                 QStringLiteral("0.7"));
        // The dialog is shown only for the screenshot; the checks above run on the unshown widget.
        services.show();
        QVERIFY(QTest::qWaitForWindowExposed(&services));
        testing::SaveScreenshot(&services, QStringLiteral("amounts-service-prices"));

        CAreaPriceDlg areas(s.data.db(), s.prompter);
        auto* areaList = Control<QTableWidget>(&areas, CAreaPriceDlg::kList);
        CheckAmounts(areaList, {2});
        CheckCell(areaList, RowOf(areaList, 1, QStringLiteral("写真")), 2, QStringLiteral("35"),
                  QStringLiteral("35.00"));

        CCustomerPriceDlg own(s.data.db(), s.prompter, "张三");
        auto* grid = Control<QTableWidget>(&own, CCustomerPriceDlg::kGrid);
        // Columns 6 and 7 of the customer grid are the default price and the customer's own price,
        // and both are money.
        CheckAmounts(grid, {6, 7});
        const int row = RowOf(grid, 4, QStringLiteral("5.5寸"));
        CheckCell(grid, row, 6, QStringLiteral("0.7"), QStringLiteral("0.70"));
        CheckCell(grid, row, 7, QStringLiteral("0.65"), QStringLiteral("0.65"));
        own.show();
        QVERIFY(QTest::qWaitForWindowExposed(&own));
        testing::SaveScreenshot(&own, QStringLiteral("amounts-customer-prices"));
        QVERIFY2(s.prompter.finished(), s.prompter.report().c_str());
    }

    // The price list lists the sizes of a category by their value: 5寸 before 10寸.
    void thePriceListListsSizesByTheirValue() {
        Shop s;
        CServicePriceDlg services(s.data.db(), s.prompter);
        auto* list = Control<QTableWidget>(&services, CServicePriceDlg::kList);
        QStringList sizes;
        for (int row = 0; row < list->rowCount(); ++row) {
            if (list->item(row, 2)->text() == QStringLiteral("数码冲印")) {
                sizes << list->item(row, 3)->text();
            }
        }
        QCOMPARE(sizes,
                 (QStringList{QStringLiteral("5寸"), QStringLiteral("5.5寸"), QStringLiteral("6寸"),
                              QStringLiteral("7寸"), QStringLiteral("8寸"), QStringLiteral("10寸"),
                              QStringLiteral("12寸")}));
        QVERIFY2(s.prompter.finished(), s.prompter.report().c_str());
    }

    void historyDepositsAndDebtsShowMoney() {
        Shop s;
        CHistoryDlg history(s.data.db(), s.data.dataFolder(), RightsSet::all(), s.prompter, s.clock,
                            {});
        // Unticking the date range keeps the query from being limited by dates.
        Control<QCheckBox>(&history, CHistoryDlg::kDateRange)->setChecked(false);
        testing::Click(&history, CHistoryDlg::kQuery);
        auto* orders = Control<QTableView>(&history, CHistoryDlg::kOrders);
        CheckAmounts(orders, {HistoryOrder::kAmount, HistoryOrder::kDebt, HistoryOrder::kDiscount,
                              HistoryOrder::kCash});
        const int row = RowOf(orders, HistoryOrder::kOrder, QStringLiteral("H1"));
        CheckCell(orders, row, HistoryOrder::kAmount, QStringLiteral("12.5"),
                  QStringLiteral("12.50"));
        // Cash 10 less amount 12.5 gives -2.5, listed as "-2.50" and shown unchanged.
        CheckCell(orders, row, HistoryOrder::kDebt, QStringLiteral("-2.50"),
                  QStringLiteral("-2.50"));
        CheckCell(orders, row, HistoryOrder::kCash, QStringLiteral("10"), QStringLiteral("10.00"));
        // Clicking an order loads its lines into the lower list.
        testing::ClickCell(orders, row, HistoryOrder::kOrder);
        auto* lines = Control<QTableView>(&history, CHistoryDlg::kLines);
        CheckAmounts(
            lines,
            {OrderLine::kUnitPrice, OrderLine::kOutputFee, OrderLine::kProductionFee,
             OrderLine::kSubtotal},
            {OrderLine::kLength, OrderLine::kWidth, OrderLine::kQuantity, OrderLine::kArea});
        CheckCell(lines, 0, OrderLine::kUnitPrice, QStringLiteral("0.7"), QStringLiteral("0.70"));
        CheckCell(lines, 0, OrderLine::kSubtotal, QStringLiteral("10.5"), QStringLiteral("10.50"));
        QCOMPARE(testing::Shown(lines, 0, OrderLine::kQuantity).text, QStringLiteral("15"));
        history.show();
        QVERIFY(QTest::qWaitForWindowExposed(&history));
        testing::SaveScreenshot(&history, QStringLiteral("amounts-history"));

        CPrepayDlg deposits(s.data.db(), s.prompter, s.clock, "张三", "管理员", {});
        auto* movements = Control<QTableWidget>(&deposits, CPrepayDlg::kGrid);
        // The single top-up of 500 fills both money columns of its row, which are shown as 500.00.
        CheckAmounts(movements, {4, 5});
        CheckCell(movements, 0, 4, QStringLiteral("500"), QStringLiteral("500.00"));

        CDebtDlg debts(s.data.db(), s.prompter, s.clock, "张三", "管理员");
        CheckAmounts(Control<QTableWidget>(&debts, CDebtDlg::kDebtGrid), {4});
        QVERIFY2(s.prompter.finished(), s.prompter.report().c_str());
    }

    void theCounterListsShowMoney() {
        Shop s;
        // The counter window opens the data folder itself, after the fixture's connection is
        // closed.
        s.data.close();
        COrderDlg window(s.data.dataFolder(), s.prompter, s.clock);
        // The credentials are set up before initialise() runs.
        testing::LoginWith(QStringLiteral("管理员"), QStringLiteral("888"));
        QVERIFY(window.initialise());
        auto* services = Control<QTableWidget>(&window, CataloguePanel::kServiceList);
        CheckAmounts(services, {4, 5});
        const int row = RowOf(services, 2, QStringLiteral("5.5寸"));
        CheckCell(services, row, 5, QStringLiteral("0.7"), QStringLiteral("0.70"));
        const QPoint at = services->visualItemRect(services->item(row, 2)).center();
        QTest::mouseClick(services->viewport(), Qt::LeftButton, {}, at);
        // The double click on the service's cell puts it into the order list, whose row 0 is
        // checked below.
        QTest::mouseDClick(services->viewport(), Qt::LeftButton, {}, at);
        auto* orders = Control<QTableWidget>(&window, OrderListPanel::kOrderList);
        CheckAmounts(
            orders,
            {OrderLine::kUnitPrice, OrderLine::kOutputFee, OrderLine::kProductionFee,
             OrderLine::kSubtotal},
            {OrderLine::kLength, OrderLine::kWidth, OrderLine::kQuantity, OrderLine::kArea});
        CheckCell(orders, 0, OrderLine::kUnitPrice, QStringLiteral("0.7"), QStringLiteral("0.70"));
        QVERIFY2(s.prompter.finished(), s.prompter.report().c_str());
    }

    // A mobile number and a fixed line with its area code are listed whole.
    void telephoneNumbersAreNotCutOff() {
        Shop s;
        CCustomerDlg records(s.data.db(), s.prompter, s.clock, RightsSet::all(), "管理员", {});
        CFindCustomerDlg search(s.data.db(), s.prompter);
        // Ticking show-all lets the search list both customers without a search text.
        Control<QCheckBox>(&search, CFindCustomerDlg::kShowAll)->setChecked(true);
        CHistoryDlg history(s.data.db(), s.data.dataFolder(), RightsSet::all(), s.prompter, s.clock,
                            {});
        Control<QCheckBox>(&history, CHistoryDlg::kDateRange)->setChecked(false);
        testing::Click(&history, CHistoryDlg::kQuery);
        const struct {
            QWidget* window;
            QTableView* view;
            int column;
        } lists[] = {
            {&records, Control<QTableView>(&records, CCustomerDlg::kGrid), 2},
            {&search, Control<QTableView>(&search, CFindCustomerDlg::kGrid), 2},
            {&history, Control<QTableView>(&history, CHistoryDlg::kOrders), HistoryOrder::kPhone},
        };
        for (const auto& list : lists) {
            list.window->show();
            // Column widths are only settled once the window is shown, so each window is shown
            // before its widths are measured.
            QVERIFY(QTest::qWaitForWindowExposed(list.window));
            QVERIFY2(list.view->model()->rowCount() > 0, qPrintable(list.window->objectName()));
            for (int row = 0; row < list.view->model()->rowCount(); ++row) {
                const QString phone = list.view->model()->index(row, list.column).data().toString();
                // The text and the cell's margins of the style on both sides.
                const int needed = list.view->fontMetrics().horizontalAdvance(phone) + 8;
                QVERIFY2(list.view->columnWidth(list.column) >= needed,
                         qPrintable(list.window->objectName() + QStringLiteral(": ") + phone));
            }
            // Hiding each window keeps the next one from being covered.
            list.window->hide();
        }
        QVERIFY2(s.prompter.finished(), s.prompter.report().c_str());
    }
};

QTEST_MAIN(AmountColumnsTest)
#include "AmountColumnsTest.moc"
