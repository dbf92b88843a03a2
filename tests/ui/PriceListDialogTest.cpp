/*
 * Drives the two price list dialogs end to end against a test database and a scripted prompter
 * that expects each message or question in order. Each test builds a Fixture, which adds the
 * customer 张三 with service and area rows copied from the 系统默认 rows but carrying prices of its own.
 * Every add, change and delete can then be checked in the dialog's grid and in that customer's
 * stored price. Grid cells are read through GridText, fields are driven by control ID through
 * Click and SetText, and each test ends by checking that the prompter used every expectation.
 */
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QtTest>

#include "ScriptedPrompter.h"
#include "TestDatabase.h"
#include "UiTestSupport.h"
#include "pricelist/CAreaPriceDlg.h"
#include "pricelist/CServicePriceDlg.h"

using namespace fotodesk;
using namespace fotodesk::ui;

namespace {

using testing::Click;

using testing::SetText;

// Looks the grid up by its control ID on every call, so it reads the current contents after any
// reload. A cell with no item gives an empty string instead of a null dereference.
QString GridText(QWidget* dialog, int row, int column) {
    auto* grid = FindControl<QTableWidget>(dialog, 1009);
    auto* item = grid->item(row, column);
    return item ? item->text() : QString();
}

}  // namespace

class PriceListDialogTest : public QObject {
    Q_OBJECT

    struct Fixture {
        // Copies every 系统默认 row to 张三 with a customer price that differs from the defaults (1.20
        // for services, 30 for areas). A value seen later for this customer can then only have
        // come from the dialog writing it.
        Fixture() {
            data.db().insert("custominfo", {{"kh", std::string("张三")}});
            data.db().execute(
                "insert into ywkd(kh,ywlx,ywlb,yw,dw,dj,tsj) "
                "select '张三',ywlx,ywlb,yw,dw,dj,'1.20' from ywkd where kh='系统默认'");
            data.db().execute(
                "insert into pmj(kh,jglx,jg,tsj) select '张三',jglx,jg,'30' from pmj "
                "where kh='系统默认'");
        }
        std::string customerPrice(const char* table, const char* key, const std::string& name) {
            auto rows = data.db().query(
                std::string("select tsj from ") + table + " where kh='张三' and " + key + "=?",
                {name});
            return rows.empty() ? "<none>" : rows.front().text("tsj");
        }
        testing::TestDatabase data;
        testing::ScriptedPrompter prompter;
    };

private slots:
    void serviceDialogShowsTheDigitalListAndEditsIt() {
        Fixture f;
        CServicePriceDlg dialog(f.data.db(), f.prompter);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("业务定价设置"));
        testing::SaveScreenshot(&dialog, QStringLiteral("service-price-dialog"));

        auto* digital = FindControl<QRadioButton>(&dialog, CServicePriceDlg::kDigital);
        QVERIFY(digital->isChecked());
        QCOMPARE(FindControl<QRadioButton>(&dialog, 1003)->text(), QStringLiteral("制作"));
        // Every control ID the dialog must create. The ID is also the failure message, so a
        // missing control is named.
        for (int id :
             {1000, 1001, 1002, 1003, 1011, 1012, 1010, 1013, 1015, 1009, 1005, 1016, 1017}) {
            QVERIFY2(FindControl(&dialog, id), QByteArray::number(id));
        }
        auto* grid = FindControl<QTableWidget>(&dialog, CServicePriceDlg::kList);
        QCOMPARE(grid->rowCount(), 10);
        QCOMPARE(grid->horizontalHeaderItem(5)->text(), QStringLiteral("单价"));
        QCOMPARE(grid->columnWidth(2), 180);
        QCOMPARE(grid->rowHeight(0), 18);
        auto* filter = FindControl<QComboBox>(&dialog, CServicePriceDlg::kCategoryFilter);
        QCOMPARE(filter->itemText(0), QStringLiteral("请选择..."));
        QCOMPARE(filter->count(), 4);
        QCOMPARE(FindControl<QComboBox>(&dialog, CServicePriceDlg::kCategory)->count(), 3);

        // A click copies the row into the fields; 修改 follows for the customer too.
        int row = -1;
        // Keeps the last row whose service column reads 6寸; the test only needs one such row to
        // exist.
        for (int r = 0; r < grid->rowCount(); ++r) {
            if (GridText(&dialog, r, 3) == QStringLiteral("6寸")) {
                row = r;
            }
        }
        QVERIFY(row >= 0);
        // Selecting a cell fills the fields without a click: 1015 then holds the row's price and
        // 1012 its category.
        grid->setCurrentCell(row, 2);
        QCOMPARE(FindControl<QLineEdit>(&dialog, 1015)->text(), QStringLiteral("1.50"));
        QCOMPARE(FindControl<QComboBox>(&dialog, 1012)->currentText(), QStringLiteral("数码冲印"));
        SetText(&dialog, 1015, QStringLiteral("1.60"));
        // Registered before the click, because the dialog shows its message during the click and
        // the prompter checks it against the next expectation in order.
        f.prompter.expectTell("", "修改成功！");
        Click(&dialog, CServicePriceDlg::kModify);
        QCOMPARE(GridText(&dialog, row, 5), QStringLiteral("1.60"));
        QCOMPARE(f.customerPrice("ywkd", "yw", "6寸"), std::string("1.60"));

        // Add a service with an apostrophe and an emoji; it shows as typed.
        SetText(&dialog, 1012, QStringLiteral("新品'类"));
        SetText(&dialog, 1010, QStringLiteral("相框😀"));
        SetText(&dialog, 1013, QStringLiteral("个"));
        // Full-width digits must be read as the number 12: both the grid and the customer's row
        // show the plain "12".
        SetText(&dialog, 1015, QStringLiteral("１２"));  // typed with a Chinese input method
        Click(&dialog, CServicePriceDlg::kAdd);
        QCOMPARE(grid->rowCount(), 11);
        // The new row's number is one past the last: 10 rows give 11.
        QCOMPARE(GridText(&dialog, 10, 0), QStringLiteral("11"));
        QCOMPARE(GridText(&dialog, 10, 3), QStringLiteral("相框😀"));
        QCOMPARE(GridText(&dialog, 10, 5), QStringLiteral("12"));
        QCOMPARE(f.customerPrice("ywkd", "yw", "相框😀"), std::string("12"));

        // Clicking add again with the same fields is refused as a duplicate, so the grid keeps 11
        // rows.
        f.prompter.expectTell("提示", "已有此业务，请重新输入！");
        Click(&dialog, CServicePriceDlg::kAdd);
        f.prompter.expectTell("提示",
                              "门市价必须是0到99999999.99之间的数字，最多两位小数，请重新输入！");
        SetText(&dialog, 1010, QStringLiteral("别的"));
        // Chinese numerals are not a number, so the price check rejects them and shows the range
        // message; the row count stays at 11.
        SetText(&dialog, 1015, QStringLiteral("十二"));
        Click(&dialog, CServicePriceDlg::kAdd);
        QCOMPARE(grid->rowCount(), 11);
        testing::SaveScreenshot(&dialog, QStringLiteral("service-price-dialog-edited"));

        // Delete the added row after the question.
        grid->setCurrentCell(10, 1);
        f.prompter.expectAsk("确认", "确定删除当前选中记录吗？所有客户都将删除这项业务。", true);
        Click(&dialog, CServicePriceDlg::kDelete);
        QCOMPARE(grid->rowCount(), 10);
        QCOMPARE(f.customerPrice("ywkd", "yw", "相框😀"), std::string("<none>"));

        // Another type, then a category filter, then "请选择..." empties the list.
        FindControl<QRadioButton>(&dialog, CServicePriceDlg::kRetail)->click();
        QCOMPARE(grid->rowCount(), 5);
        QCOMPARE(GridText(&dialog, 0, 1), QStringLiteral("零售"));
        // setCurrentIndex alone does not emit activated, which Qt only sends for a user choice.
        // The signal is therefore emitted by hand so the dialog's filter runs.
        filter->setCurrentIndex(1);
        emit filter->activated(1);
        QCOMPARE(grid->rowCount(), 3);  // 相框
        // Index 0 is the 请选择... prompt, which clears the grid instead of showing every category.
        emit filter->activated(0);
        QCOMPARE(grid->rowCount(), 0);
        QVERIFY2(f.prompter.finished(), f.prompter.report().c_str());
    }

    // Runs the same add, change and delete checks on the area price dialog, whose grid shows a
    // number, a type and a price column.
    void areaDialogAddsChangesAndDeletesForEveryCustomer() {
        Fixture f;
        CAreaPriceDlg dialog(f.data.db(), f.prompter);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("加工类型定价"));
        testing::SaveScreenshot(&dialog, QStringLiteral("area-price-dialog"));
        auto* grid = FindControl<QTableWidget>(&dialog, CAreaPriceDlg::kList);
        QCOMPARE(grid->rowCount(), 7);
        QCOMPARE(grid->horizontalHeaderItem(1)->text(), QStringLiteral("加工类型/相纸"));
        QCOMPARE(FindControl<QComboBox>(&dialog, CAreaPriceDlg::kType)->count(), 7);

        SetText(&dialog, CAreaPriceDlg::kType, QStringLiteral("写真/PP纸"));
        SetText(&dialog, CAreaPriceDlg::kPrice, QStringLiteral("35"));
        Click(&dialog, CAreaPriceDlg::kAdd);
        QCOMPARE(grid->rowCount(), 8);
        // The added row is numbered 8, one past the 7 rows loaded, and 张三 gets the same price.
        QCOMPARE(GridText(&dialog, 7, 0), QStringLiteral("8"));
        QCOMPARE(f.customerPrice("pmj", "jglx", "写真/PP纸"), std::string("35"));

        grid->setCurrentCell(1, 1);
        QCOMPARE(FindControl<QComboBox>(&dialog, CAreaPriceDlg::kType)->currentText(),
                 QStringLiteral("背胶PP"));
        SetText(&dialog, CAreaPriceDlg::kPrice, QStringLiteral("40"));
        f.prompter.expectTell("", "修改成功！");
        Click(&dialog, CAreaPriceDlg::kModify);
        QCOMPARE(GridText(&dialog, 1, 2), QStringLiteral("40"));
        QCOMPARE(f.customerPrice("pmj", "jglx", "背胶PP"), std::string("40"));

        // A false answer leaves the row in place, so there are still 8 rows.
        f.prompter.expectAsk("确认", "确定删除当前选中记录吗？", false);
        Click(&dialog, CAreaPriceDlg::kDelete);
        QCOMPARE(grid->rowCount(), 8);
        f.prompter.expectAsk("确认", "确定删除当前选中记录吗？", true);
        Click(&dialog, CAreaPriceDlg::kDelete);
        QCOMPARE(grid->rowCount(), 7);
        // Rows keep their numbers: after row 1 is deleted, the row now at index 1 still shows 3
        // instead of a renumbered 2.
        QCOMPARE(GridText(&dialog, 1, 0), QStringLiteral("3"));
        QCOMPARE(f.customerPrice("pmj", "jglx", "背胶PP"), std::string("<none>"));

        // Enter in a field presses no button.
        SetText(&dialog, CAreaPriceDlg::kType, QStringLiteral("灯箱"));
        SetText(&dialog, CAreaPriceDlg::kPrice, QStringLiteral("50"));
        // Return in the price edit must not trigger a default button: no row is added and the
        // dialog stays open.
        QTest::keyClick(FindControl<QLineEdit>(&dialog, CAreaPriceDlg::kPrice), Qt::Key_Return);
        QCOMPARE(grid->rowCount(), 7);
        QVERIFY(dialog.isVisible());
        testing::SaveScreenshot(&dialog, QStringLiteral("area-price-dialog-edited"));
        QVERIFY2(f.prompter.finished(), f.prompter.report().c_str());
    }
};

QTEST_MAIN(PriceListDialogTest)
#include "PriceListDialogTest.moc"
