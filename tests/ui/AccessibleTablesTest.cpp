// The big lists of the program opened with a screen reader attached: every window shows all
// of its rows, and the screen reader reads the same cells and totals the operator sees.
// The data builders come first: they bring in libvips, whose headers must precede Qt's.
#include "ManyRows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTableWidget>
#include <QtTest>
#include <atomic>

#include "AccessibilityClient.h"
#include "HistoryFixture.h"
#include "ScriptedPrompter.h"
#include "TestDatabase.h"
#include "UiTestSupport.h"
#include "area/AreaPriceTable.h"
#include "area/CScanAreaDlg.h"
#include "area/FolderScanner.h"
#include "area/ScanResultsModel.h"
#include "area/ScanRuleSet.h"
#include "common/Clock.h"
#include "common/NumberText.h"
#include "customer/CCustomerDlg.h"
#include "customer/CDebtDlg.h"
#include "customer/CPrepayDlg.h"
#include "customer/CustomerText.h"
#include "history/CHistoryDlg.h"
#include "photo/CPhotoPickDlg.h"
#include "photo/PhotoBrowserPanel.h"

using namespace fotodesk;
using namespace fotodesk::ui;
namespace many = fotodesk::testing::many_rows;
using fotodesk::testing::AccessibilityClient;
using fotodesk::testing::Control;

namespace {

// Every window below is expected to hold exactly this many rows, because FillShop writes this
// count into the shared database and the scan and photo folders are written with it too.
constexpr int kRows = many::kRows;
// One fixed moment, used both to fill the shop and for each dialog's FixedClock, so the rows the
// dialogs query for are the rows that were written.
const LocalDateTime kToday{2024, 3, 15, 18, 0, 0};

// fromStdString reads UTF-8, so Chinese names and labels built by the many_rows helpers compare
// equal to what the widgets hold.
QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// The value a screen reader reads for a value label is the text shown; its caption follows.
void CheckValueLabel(QLabel* label, const QString& value, const QString& caption) {
    // Three views must agree: the visible text, the name the screen reader reports (the same text)
    // and its description, which carries the caption shown beside the label.
    QCOMPARE(label->text(), value);
    QCOMPARE(AccessibilityClient::Name(label), value);
    QCOMPARE(AccessibilityClient::Description(label), caption);
}

// Processing type and price per square metre are fixed, so files differ only by folder, name,
// size, depth and quantity; quantity defaults to 1.
ScannedFile File(const std::string& folder, const std::string& name, double length, double width,
                 int depth, int quantity = 1) {
    ScannedFile file;
    file.relativeFolder = folder;
    file.fileName = name;
    file.lengthCm = length;
    file.widthCm = width;
    file.depth = depth;
    file.quantity = quantity;
    file.processingType = "写真";
    file.pricePerM2 = 25;
    return file;
}

// Flattens each row into its cells, each followed by '|', so two cells "a" and "b" give "a|b|";
// expected rows are joined the same way, trailing bar included.
std::vector<std::string> Texts(const QAbstractItemModel& model) {
    std::vector<std::string> rows;
    for (int r = 0; r < model.rowCount(); ++r) {
        std::string row;
        for (int c = 0; c < model.columnCount(); ++c) {
            row += model.index(r, c).data().toString().toStdString() + "|";
        }
        rows.push_back(row);
    }
    return rows;
}

}  // namespace

class AccessibleTablesTest : public QObject {
    Q_OBJECT
private slots:
    // Runs once before every test: the client attaches before any widget exists, and the shop is
    // filled once, so every test reads the same database and any test that writes to it must undo
    // its change.
    void initTestCase() {
        // Attached before any window opens, as a screen reader running when the program starts.
        client_ = std::make_unique<AccessibilityClient>();
        // Without an attached client every later comparison would be meaningless, so the run stops
        // here and prints the client's failure text.
        QVERIFY2(client_->attached(), qPrintable(client_->failure()));
        db_ = std::make_unique<testing::TestDatabase>();
        many::FillShop(db_->db(), kRows, kToday);
    }

    // Checks that the client really receives live updates: the event count must grow after a text
    // change, and the reported name must follow the new text rather than a cached one.
    void clientHearsTheWidgets() {
        QVERIFY(QAccessible::isActive());
        QLabel label(QStringLiteral("0"));
        label.show();
        QVERIFY(QTest::qWaitForWindowExposed(&label));
        const long long before = client_->events();
        label.setText(QStringLiteral("1"));
        QVERIFY(client_->events() > before);
        QCOMPARE(AccessibilityClient::Name(&label), QStringLiteral("1"));
    }

    void historyListsEveryOrderOfTheDay() {
        testing::ScriptedPrompter prompter;
        FixedClock clock(kToday);
        CHistoryDlg dialog(db_->db(), db_->dataFolder(), testing::Granting({Right::History}),
                           prompter, clock, {}, {});
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // The order table is filled only by the query button, so the query runs before anything is
        // read.
        testing::Click(&dialog, CHistoryDlg::kQuery);

        auto* orders = Control<QTableView>(&dialog, CHistoryDlg::kOrders);
        QCOMPARE(orders->model()->rowCount(), kRows);
        QCOMPARE(AccessibilityClient::RowCount(orders), kRows);
        QCOMPARE(AccessibilityClient::ColumnHeader(orders, 1), QStringLiteral("单号"));
        // ReadRows joins a row's cells with '|'; section 0 to 2 keeps the row number, order number
        // and customer name, while column 0 holds the 1-based row number, which is why the last
        // row's cell 0 is kRows.
        const QStringList first = AccessibilityClient::ReadRows(orders, 0, 1);
        QCOMPARE(first.value(0).section(QLatin1Char('|'), 0, 2),
                 QStringLiteral("1|%1|%2").arg(Q(many::OrderNumber(0)), Q(many::CustomerName(0))));
        QCOMPARE(AccessibilityClient::CellName(orders, kRows - 1, 0), QString::number(kRows));
        QCOMPARE(AccessibilityClient::CellName(orders, kRows - 1, 1),
                 Q(many::OrderNumber(kRows - 1)));
        QCOMPARE(AccessibilityClient::CellName(orders, kRows - 1, 5),
                 Q(many::OrderAmount(kRows - 1)));
        QCOMPARE(testing::CellText(orders, kRows - 1, 1), Q(many::OrderNumber(kRows - 1)));

        // Every third order is on credit: its whole amount is owed.
        Money amount;
        Money debt;
        // amount sums every order; debt subtracts the credit orders (i = 0, 3, 6, …), so the debt
        // total is expected as a negative figure, e.g. -(a0 + a3) for six orders.
        for (int i = 0; i < kRows; ++i) {
            amount += Money::Read(many::OrderAmount(i));
            if (i % 3 == 0) {
                debt -= Money::Read(many::OrderAmount(i));
            }
        }
        // The count label shows the number followed by "个", and its caption is read as the
        // description.
        CheckValueLabel(Control<QLabel>(&dialog, CHistoryDlg::kCount),
                        QString::number(kRows) + QStringLiteral("个"),
                        QStringLiteral("共查到清单："));
        QCOMPARE(AccessibilityClient::Name(Control<QLabel>(&dialog, CHistoryDlg::kAmountTotal)),
                 Q(amount.text()));
        QCOMPARE(AccessibilityClient::Name(Control<QLabel>(&dialog, CHistoryDlg::kDebtTotal)),
                 Q(debt.text()));
        testing::SaveScreenshot(&dialog, QStringLiteral("accessible-history"));
    }

    // The customer grid is checked without a query, since it is filled when the dialog opens.
    void customerRecordsListEveryCustomer() {
        testing::ScriptedPrompter prompter;
        FixedClock clock(kToday);
        CCustomerDlg dialog(db_->db(), prompter, clock, RightsSet::all(), "管理员", {});
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* grid = Control<QTableView>(&dialog, CCustomerDlg::kGrid);
        QCOMPARE(AccessibilityClient::RowCount(grid), kRows);
        QCOMPARE(AccessibilityClient::CellName(grid, 0, 1), Q(many::CustomerName(0)));
        QCOMPARE(AccessibilityClient::CellName(grid, kRows - 1, 0), QString::number(kRows));
        QCOMPARE(AccessibilityClient::CellName(grid, kRows - 1, 1),
                 Q(many::CustomerName(kRows - 1)));
        // Phone numbers are "138" followed by 10000000 plus the row index, so index 999 would give
        // "13810000999".
        QCOMPARE(AccessibilityClient::CellName(grid, kRows - 1, 2),
                 QStringLiteral("138%1").arg(10000000 + kRows - 1));
    }

    void depositsListEveryMovement() {
        testing::ScriptedPrompter prompter;
        FixedClock clock(kToday);
        CPrepayDlg dialog(db_->db(), prompter, clock, many::kBigCustomer, "甲", {});
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* grid = Control<QTableWidget>(&dialog, CPrepayDlg::kGrid);
        QCOMPARE(grid->rowCount(), kRows);
        QCOMPARE(AccessibilityClient::RowCount(grid), kRows);
        // The last column, the customer's date, is empty: these movements carry none.
        QCOMPARE(AccessibilityClient::ReadRows(grid, 0, 1).value(0),
                 QStringLiteral("1||2023/01/01 00:30:00|充值|10.00|10.00|甲||"));
        QCOMPARE(AccessibilityClient::ReadRows(grid, kRows - 1, 1).value(0),
                 QStringLiteral("%1||%2|充值|10.00|%3|甲||")
                     .arg(kRows)
                     .arg(Q(DisplayDateTime(many::HourOf2023(kRows - 1, 30).isoText())))
                     .arg(Q(FormatMoney(10.0 * kRows))));
        CheckValueLabel(Control<QLabel>(&dialog, CPrepayDlg::kBalance),
                        Q(FormatMoney(10.0 * kRows)), QStringLiteral("预存款余额："));

        // A top-up appends one row, which the screen reader finds at the end.
        testing::SetText(&dialog, CPrepayDlg::kAmount, QStringLiteral("5"));
        // Saving a top-up of 5 appends row kRows (0-based) whose balance is 10 × kRows + 5, and
        // the balance label must follow it.
        testing::Click(&dialog, CPrepayDlg::kSave);
        QCOMPARE(AccessibilityClient::RowCount(grid), kRows + 1);
        QCOMPARE(AccessibilityClient::CellName(grid, kRows, 0), QString::number(kRows + 1));
        QCOMPARE(AccessibilityClient::CellName(grid, kRows, 5), Q(FormatMoney(10.0 * kRows + 5)));
        QCOMPARE(AccessibilityClient::Name(Control<QLabel>(&dialog, CPrepayDlg::kBalance)),
                 Q(FormatMoney(10.0 * kRows + 5)));
        // Undo it, so that the other windows see the shop as it was filled.
        db_->db().execute("DELETE FROM yck WHERE kh=? AND je=?",
                          {std::string(many::kBigCustomer), std::string("5.00")});
    }

    void debtsListEveryUnpaidOrder() {
        testing::ScriptedPrompter prompter;
        FixedClock clock(kToday);
        CDebtDlg dialog(db_->db(), prompter, clock, many::kBigCustomer, "甲");
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* grid = Control<QTableWidget>(&dialog, CDebtDlg::kDebtGrid);
        QCOMPARE(AccessibilityClient::RowCount(grid), kRows);
        Money total;
        for (int i = 0; i < kRows; ++i) {
            // Each unpaid order counts as its negated amount, so total is zero minus the sum of
            // all order amounts, and each row shows its amount with a leading minus.
            total += Money() - Money::Read(many::OrderAmount(i));
        }
        // A freshly opened debt window has every row ticked with "√" in column 1, followed by
        // date, order number, negative amount and an empty last cell.
        QCOMPARE(AccessibilityClient::ReadRows(grid, 0, 1).value(0),
                 QStringLiteral("1|√|2023/01/01 00:15:00|%1|-%2|")
                     .arg(Q(many::DebtOrderNumber(0)), Q(many::OrderAmount(0))));
        QCOMPARE(AccessibilityClient::CellName(grid, kRows - 1, 3),
                 Q(many::DebtOrderNumber(kRows - 1)));
        CheckValueLabel(Control<QLabel>(&dialog, CDebtDlg::kTotal), Q(total.text()),
                        QStringLiteral("欠款金额："));

        // Untick all: every tick goes, and the screen reader reads the new total.
        Control<QCheckBox>(&dialog, CDebtDlg::kTickAll)->click();
        // After the first click on tick-all every tick cell reads empty and the total drops to
        // 0.00; the second click restores both the ticks and the full total.
        QCOMPARE(AccessibilityClient::CellName(grid, 0, 1), QString());
        QCOMPARE(AccessibilityClient::CellName(grid, kRows - 1, 1), QString());
        QCOMPARE(AccessibilityClient::Name(Control<QLabel>(&dialog, CDebtDlg::kTotal)),
                 QStringLiteral("0.00"));
        Control<QCheckBox>(&dialog, CDebtDlg::kTickAll)->click();
        QCOMPARE(AccessibilityClient::CellName(grid, kRows - 1, 1), QStringLiteral("√"));
        QCOMPARE(AccessibilityClient::Name(Control<QLabel>(&dialog, CDebtDlg::kTotal)),
                 Q(total.text()));
    }

    void scanListsEveryFileInTheOrderOfTheWalk() {
        testing::TempFolder folder;
        many::WriteScanFolder(folder.path() / "扫描", kRows);
        testing::ScriptedPrompter prompter;
        CScanAreaDlg dialog(db_->db(), prompter, db_->dataFolder(), "王五", false);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        Control<QLineEdit>(&dialog, CScanAreaDlg::kFolder)
            ->setText(QString::fromStdString((folder.path() / "扫描").string()));
        testing::Click(&dialog, CScanAreaDlg::kStart);
        // The scan runs while the event loop keeps turning; this waits up to 60 seconds for the
        // status label to show the done text before any cell is read.
        QTRY_COMPARE_WITH_TIMEOUT(Control<QLabel>(&dialog, CScanAreaDlg::kStatus)->text(),
                                  QString::fromUtf8(CScanAreaDlg::kStatusDone), 60000);

        // The same walk, one file at a time, straight into the core's results.
        FolderScanJob job;
        job.folder = folder.path() / "扫描";
        // The job is built from the same inputs the dialog used: the price table for the same
        // customer and flag, the rules from the same data folder, and the type and price the
        // dialog's widgets show, so the core's rows can be compared cell for cell.
        job.prices = AreaPriceTable::Load(db_->db(), "王五", false);
        job.rules = ScanRuleSet::LoadForScan(db_->dataFolder());
        job.defaultProcessingType =
            Control<QComboBox>(&dialog, CScanAreaDlg::kProcessingType)->currentText().toStdString();
        job.defaultPrice =
            ReadDouble(Control<QLabel>(&dialog, CScanAreaDlg::kPrice)->text().toStdString());
        ScanResults expected;
        FolderScanner::Callbacks callbacks;
        // Each measured file is added with no merging, in the order the walk reports it, which is
        // the order the grid is expected to keep.
        callbacks.measured = [&](const ScannedFile& file) {
            expected.add(file, ScanMergeMode::kNone);
        };
        std::atomic<bool> stop{false};
        // The stop flag is never raised, so run walks the whole folder and must report success.
        QVERIFY(FolderScanner(job, callbacks).run(stop));
        expected.finish();
        QCOMPARE(expected.rows().size(), size_t(kRows));

        auto* grid = Control<QTableView>(&dialog, CScanAreaDlg::kGrid);
        QCOMPARE(AccessibilityClient::RowCount(grid), kRows);
        // The screen reader is spot-checked at the first, second, middle and last rows; the loop
        // after it compares every row through the model.
        for (int row : {0, 1, kRows / 2, kRows - 1}) {
            QStringList cells;
            for (const std::string& cell : expected.rows()[size_t(row)].cells) {
                cells << Q(cell);
            }
            QCOMPARE(AccessibilityClient::ReadRows(grid, row, 1).value(0),
                     cells.join(QLatin1Char('|')));
        }
        std::vector<std::string> shown = Texts(*grid->model());
        for (size_t r = 0; r < shown.size(); ++r) {
            std::string row;
            for (const std::string& cell : expected.rows()[r].cells) {
                row += cell + "|";
            }
            QCOMPARE(shown[r], row);
        }
        // Quantity total is checked with its caption; area and amount totals only by the name the
        // reader reports.
        CheckValueLabel(Control<QLabel>(&dialog, CScanAreaDlg::kTotalQuantity),
                        Q(expected.totals().quantity), QStringLiteral("总数量："));
        QCOMPARE(AccessibilityClient::Name(Control<QLabel>(&dialog, CScanAreaDlg::kTotalArea)),
                 Q(expected.totals().area));
        QCOMPARE(AccessibilityClient::Name(Control<QLabel>(&dialog, CScanAreaDlg::kTotalAmount)),
                 Q(expected.totals().amount));
        testing::SaveScreenshot(&dialog, QStringLiteral("accessible-scan"));
    }

    // Batches of files of a running scan reach the grid as they come, each batch as one
    // change; the rows, merged or not, end as the core builds them one file at a time.
    void scanBatchesEndAsTheCoreBuildsThem_data() {
        // Nine cases: each of the three merge modes, cast from 0 to 2, against batches of 1, 7 and
        // 200 files.
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("batch");
        for (int mode : {0, 1, 2}) {
            for (int batch : {1, 7, 200}) {
                QTest::addRow("mode %d, batches of %d", mode, batch) << mode << batch;
            }
        }
    }
    void scanBatchesEndAsTheCoreBuildsThem() {
        QFETCH(int, mode);
        QFETCH(int, batch);
        const auto merge = ScanMergeMode(mode);
        std::vector<ScannedFile> files;
        // 500 files: folder by i % 3 is "a", "b" or "b/c"; length is 10 + i % 10; depth is 2 only
        // in "b/c"; quantity alternates 1 and 2, so i = 5 gives "b/c", 15 × 20, depth 2, quantity
        // 2.
        for (int i = 0; i < 500; ++i) {
            // Ten sizes in three folders at two depths: many files merge, some do not.
            files.push_back(File(i % 3 == 0   ? "a"
                                 : i % 3 == 1 ? "b"
                                              : "b/c",
                                 "f" + std::to_string(i) + ".jpg", 10 + i % 10, 20,
                                 i % 3 == 2 ? 2 : 1, 1 + i % 2));
        }
        // The reference is built one file at a time with the same merge mode, as the core does
        // without batching.
        ScanResults expected;
        for (const ScannedFile& file : files) {
            expected.add(file, merge);
        }

        ScanResultsModel model;
        QTableView view;
        view.setModel(&model);
        view.show();
        // The spies count insertion and change signals, to prove each batch reaches the view as at
        // most one of each.
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        int batches = 0;
        // The last batch may be short: 500 files in batches of 7 make 71 full batches and one of
        // 3, 72 in all; in batches of 200 they make 200, 200 and 100.
        for (size_t at = 0; at < files.size(); at += size_t(batch)) {
            const size_t end = std::min(files.size(), at + size_t(batch));
            model.add({files.begin() + long(at), files.begin() + long(end)}, merge);
            ++batches;
            // After each batch the reader must already see the model's current row count, not a
            // stale one.
            QCOMPARE(AccessibilityClient::RowCount(&view), int(model.results().rows().size()));
        }
        QVERIFY(inserted.size() <= batches);
        QVERIFY(changed.size() <= batches);
        // Rows are compared before finish as well as after, so batching must match the
        // one-at-a-time result at both stages.
        std::vector<std::string> before = Texts(model);
        QCOMPARE(before.size(), expected.rows().size());
        for (size_t r = 0; r < before.size(); ++r) {
            std::string row;
            for (const std::string& cell : expected.rows()[r].cells) {
                row += cell + "|";
            }
            QCOMPARE(before[r], row);
        }
        model.finish();
        expected.finish();
        QCOMPARE(AccessibilityClient::RowCount(&view), int(expected.rows().size()));
        const int last = int(expected.rows().size()) - 1;
        // After finish both sides are finished the same way; the quantity of the last row and the
        // remark of the first must still agree.
        QCOMPARE(AccessibilityClient::CellName(&view, last, ScanRow::kQuantity),
                 Q(expected.rows().back()[ScanRow::kQuantity]));
        QCOMPARE(AccessibilityClient::CellName(&view, 0, ScanRow::kRemark),
                 Q(expected.rows().front()[ScanRow::kRemark]));
    }

    void photoPickListsEveryPhotoOfTheFolder() {
        testing::TempFolder folder;
        const auto photos = folder.path() / "客户" / "大客户";
        many::WritePhotoFolder(photos, kRows);
        testing::ScriptedPrompter prompter;
        FixedClock clock(kToday);
        CPhotoPickDlg dialog(db_->db(), prompter, clock, db_->dataFolder(), "guest", false);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // The folder is chosen on the browser directly, so no folder dialog opens.
        dialog.browser()->chooseFolder(photos);
        QListView* list = dialog.browser()->thumbnailList();
        QCOMPARE(list->model()->rowCount(), kRows);
        // With the first thumbnail current and whole folder ticked, Add takes every photo of the
        // folder, which is why the selection grid holds kRows rows.
        list->setCurrentIndex(list->model()->index(0, 0));
        Control<QCheckBox>(&dialog, CPhotoPickDlg::kWholeFolder)->setChecked(true);
        Control<QPushButton>(&dialog, CPhotoPickDlg::kAdd)->click();

        auto* grid = Control<QTableWidget>(&dialog, CPhotoPickDlg::kSelectionGrid);
        QCOMPARE(grid->rowCount(), kRows);
        QCOMPARE(AccessibilityClient::RowCount(grid), kRows);
        QCOMPARE(AccessibilityClient::CellName(grid, 0, 1), Q(many::ScanFileName(0)));
        QCOMPARE(AccessibilityClient::CellName(grid, kRows - 1, 0), QString::number(kRows));
        QCOMPARE(AccessibilityClient::CellName(grid, kRows - 1, 1),
                 Q(many::ScanFileName(kRows - 1)));
        // The price is read from the first row, and the amount total is expected as that price
        // times kRows, so every photo must carry the same price.
        const QString price = AccessibilityClient::CellName(grid, 0, 5);
        CheckValueLabel(Control<QLabel>(&dialog, CPhotoPickDlg::kTotalQuantity),
                        QString::number(kRows), QStringLiteral("数量："));
        QCOMPARE(AccessibilityClient::Name(Control<QLabel>(&dialog, CPhotoPickDlg::kTotalAmount)),
                 Q((Money::Read(price.toStdString()) * kRows).text()));
    }

    void cleanupTestCase() {
        // The database goes first, then the client, both while the application object from
        // QTEST_MAIN still exists.
        db_.reset();
        client_.reset();
    }

private:
    // Both are created in initTestCase and shared by every test slot until cleanupTestCase.
    std::unique_ptr<AccessibilityClient> client_;
    std::unique_ptr<testing::TestDatabase> db_;
};

// QTEST_MAIN supplies main, creates the application and runs the private slots in declaration
// order; the moc include is needed because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(AccessibleTablesTest)
#include "AccessibleTablesTest.moc"
