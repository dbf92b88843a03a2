#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest>

#include "ScriptedPrompter.h"
#include "TestDatabase.h"
#include "UiTestSupport.h"
#include "app/MainWindowCommands.h"
#include "area/CIrregularAreaDlg.h"
#include "area/CScanAreaDlg.h"
#include "backup/CBackupDlg.h"
#include "common/Clock.h"
#include "customer/CCustomerDlg.h"
#include "customer/CFindCustomerDlg.h"
#include "history/CHistoryDlg.h"
#include "order/COrderDlg.h"
#include "order/OrderDesk.h"
#include "photo/CPhotoPickDlg.h"
#include "pricelist/CAreaPriceDlg.h"
#include "pricelist/CServicePriceDlg.h"
#include "print/CPrintSetDlg.h"
#include "users/CLoginDlg.h"
#include "users/CUserRightsDlg.h"

using namespace fotodesk;
using namespace fotodesk::ui;

// The main window's buttons open their windows and take back what those windows made.
class MainWindowCommandsTest : public QObject {
    Q_OBJECT

    struct Fixture {
        Fixture() {
            data.close();
            window = std::make_unique<COrderDlg>(DataFolder(data.folder().path()), prompter, clock);
            commands = std::make_unique<MainWindowCommands>(*window);
            testing::WhenModalOpens<CLoginDlg>([](CLoginDlg* dialog) {
                FindControl<QLineEdit>(dialog, CLoginDlg::kPassword)->setText("888");
                FindControl<QPushButton>(dialog, CLoginDlg::kOk)->click();
            });
            window->initialise();
        }
        testing::TestDatabase data;
        testing::ScriptedPrompter prompter;
        FixedClock clock{LocalDateTime{2026, 12, 12, 10, 0, 0}};
        std::unique_ptr<COrderDlg> window;
        std::unique_ptr<MainWindowCommands> commands;
    };

    // Clicks the control and closes the dialog of type T that it opens.
    template <typename T>
    static bool OpensAndCloses(COrderDlg& window, int id) {
        bool opened = false;
        testing::WhenModalOpens<T>([&opened](T* dialog) {
            opened = true;
            dialog->reject();
        });
        QAbstractButton* button = FindControl<QAbstractButton>(&window, id);
        if (button == nullptr) {
            return false;
        }
        button->click();
        return opened;
    }

private slots:
    void everyButtonOpensItsWindow() {
        Fixture f;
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
        QVERIFY(f.window->isVisible());
        QVERIFY2(f.prompter.finished(), f.prompter.report().c_str());
    }

    void aMeasuredPieceBecomesALineOfTheOrder() {
        Fixture f;
        testing::WhenModalOpens<CIrregularAreaDlg>([](CIrregularAreaDlg* dialog) {
            FindControl<QLineEdit>(dialog, CIrregularAreaDlg::kLength)->setText("120");
            FindControl<QLineEdit>(dialog, CIrregularAreaDlg::kWidth)->setText("80");
            FindControl<QLineEdit>(dialog, CIrregularAreaDlg::kQuantity)->setText("2");
            FindControl<QPushButton>(dialog, CIrregularAreaDlg::kOk)->click();
        });
        FindControl<QPushButton>(f.window.get(), 1020)->click();
        const OrderSheet& sheet = f.window->desk()->sheet();
        QCOMPARE(sheet.lineCount(), size_t(1));
        QCOMPARE(sheet.line(0)[OrderLine::kNumber], std::string("1"));
        QCOMPARE(sheet.line(0)[OrderLine::kLength], std::string("120"));
        QCOMPARE(sheet.cashier().totalArea, std::string("1.9200"));
        QCOMPARE(sheet.cashier().totalAmount, sheet.line(0)[OrderLine::kSubtotal]);
        auto* list = FindControl<QTableWidget>(f.window.get(), 1009);
        QVERIFY(list);
        QCOMPARE(list->rowCount(), 1);
        QVERIFY2(f.prompter.finished(), f.prompter.report().c_str());
    }
};

QTEST_MAIN(MainWindowCommandsTest)
#include "MainWindowCommandsTest.moc"
