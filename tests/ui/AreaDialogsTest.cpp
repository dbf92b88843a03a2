// libvips (through glib) must come before Qt, whose "signals" keyword clashes with glib.
#include "TestImages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QtTest>
#include <fstream>

#include "ScriptedPrompter.h"
#include "TestDatabase.h"
#include "UiTestSupport.h"
#include "area/CIrregularAreaDlg.h"
#include "area/CScanAreaDlg.h"
#include "area/CScanRuleDlg.h"
#include "area/ScanRuleSet.h"
#include "common/AmountInput.h"
#include "common/DataFolder.h"
#include "common/ProfileFile.h"

using namespace fotodesk;
using namespace fotodesk::ui;
using fotodesk::testing::JfifPhoto;
using fotodesk::testing::WriteBytes;

namespace {

// This returns the text of the QLabel with the given id.
QString Text(QWidget* root, int id) {
    return FindControl<QLabel>(root, id)->text();
}

using testing::Click;

}  // namespace

// Each slot builds its own TestDatabase and ScriptedPrompter, so no test depends on another's
// files or settings.
class AreaDialogsTest : public QObject {
    Q_OBJECT
private slots:
    // Five files in two folders: three 300 dpi photos of 3000×2000 pixels (one of them in the
    // subfolder), one 100 dpi photo of 1000×1500 pixels and a text file. With subfolders and
    // merge-all on, the three equal photos become one row.
    void scanSubfoldersMergeAllAndReturnTheRows() {
        fotodesk::testing::TestDatabase t;
        fotodesk::testing::ScriptedPrompter prompter;
        const DataFolder data = t.dataFolder();
        std::filesystem::path root = t.folder() / "王五";
        std::filesystem::create_directories(root / "大图");
        WriteBytes(root / "a.jpg", JfifPhoto(300, 3000, 2000));
        WriteBytes(root / "b.jpg", JfifPhoto(300, 3000, 2000));
        WriteBytes(root / "c.jpg", JfifPhoto(100, 1000, 1500));
        WriteBytes(root / "说明.txt", "请尽快");
        WriteBytes(root / "大图" / "d.jpg", JfifPhoto(300, 3000, 2000));

        CScanAreaDlg dialog(t.db(), prompter, data, "王五", false);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("自动扫描开单"));
        QCOMPARE(Text(&dialog, CScanAreaDlg::kCustomer), QStringLiteral("当前客户：王五"));
        auto* type = FindControl<QComboBox>(&dialog, CScanAreaDlg::kProcessingType);
        // The default type 相纸 shows the price 80.
        QCOMPARE(type->count(), 7);
        QCOMPARE(type->currentText(), QStringLiteral("相纸"));
        QCOMPARE(Text(&dialog, CScanAreaDlg::kPrice), QStringLiteral("80"));
        QCOMPARE(Text(&dialog, CScanAreaDlg::kStatus), QStringLiteral("就绪"));
        testing::SaveScreenshot(&dialog, QStringLiteral("scan-area-dialog-open"));

        // Choosing a type shows its price.
        type->setCurrentIndex(4);
        emit type->activated(4);
        QCOMPARE(type->currentText(), QStringLiteral("喷绘布"));
        QCOMPARE(Text(&dialog, CScanAreaDlg::kPrice), QStringLiteral("25"));

        FindControl<QLineEdit>(&dialog, CScanAreaDlg::kFolder)
            ->setText(QString::fromStdString(root.string()));
        Click(&dialog, CScanAreaDlg::kSubfolders);
        Click(&dialog, CScanAreaDlg::kMergeSamePath);
        Click(&dialog, CScanAreaDlg::kMergeAll);
        // Merge-all and merge-same-path exclude each other: ticking the first unticks the second.
        QVERIFY(!FindControl<QCheckBox>(&dialog, CScanAreaDlg::kMergeSamePath)->isChecked());
        Click(&dialog, CScanAreaDlg::kStart);
        // The scan runs in the background, so the status is polled until it reaches the finished
        // text.
        QTRY_COMPARE(Text(&dialog, CScanAreaDlg::kStatus), QStringLiteral("扫描完成！"));
        auto* grid = FindControl<QTableView>(&dialog, CScanAreaDlg::kGrid);
        QCOMPARE(grid->model()->rowCount(), 2);
        auto cell = [&](int row, int column) {
            return grid->model()->index(row, column).data().toString();
        };
        // The folder lists its files in any order; the 300 dpi photos merge into one row.
        int merged = cell(0, 5) == QStringLiteral("3") ? 0 : 1;
        QCOMPARE(cell(merged, 5), QStringLiteral("3"));
        // 3000 pixels at 300 dpi are 10 inches, which is 25.40 cm. The single photo: 1000/100 dpi
        // gives 25.40 cm and 1500/100 dpi gives 38.10 cm.
        QCOMPARE(cell(merged, 2), QStringLiteral("25.40"));
        // A merged row keeps the folder of the photo met first.
        const QString mergedRemark = cell(merged, 8);
        QVERIFY(mergedRemark == QStringLiteral("王五") ||
                mergedRemark == QStringLiteral("王五/大图"));
        QCOMPARE(cell(1 - merged, 2), QStringLiteral("25.40"));
        QCOMPARE(cell(1 - merged, 3), QStringLiteral("38.10"));
        QCOMPARE(Text(&dialog, CScanAreaDlg::kTotalQuantity), QStringLiteral("4"));
        // 0.1290 from the merged row plus 0.0968 from the single photo (0.254 m × 0.381 m).
        QCOMPARE(Text(&dialog, CScanAreaDlg::kTotalArea), QStringLiteral("0.2258"));
        // 3.23 + 2.42 as the rows show them, which is what the order will add up too.
        QCOMPARE(Text(&dialog, CScanAreaDlg::kTotalAmount), QStringLiteral("5.65"));
        auto* progress = FindControl<QProgressBar>(&dialog, CScanAreaDlg::kProgress);
        // The bar counts all five files, the text file included, while the total quantity counts
        // only the four photos.
        QCOMPARE(progress->maximum(), 5);
        QCOMPARE(progress->value(), 5);
        testing::SaveScreenshot(&dialog, QStringLiteral("scan-area-dialog-merged"));

        // The returned lines come in the grid's order, so the row index found above also indexes
        // lines().
        Click(&dialog, CScanAreaDlg::kReturn);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        const std::vector<OrderLine>& lines = dialog.lines();
        QCOMPARE(lines.size(), size_t(2));
        QCOMPARE(lines[size_t(1 - merged)][OrderLine::kQuantity], std::string("1"));
        QCOMPARE(lines[size_t(merged)][OrderLine::kProcessingType], std::string("喷绘布"));
        QCOMPARE(lines[size_t(merged)][OrderLine::kQuantity], std::string("3"));
        // 0.254 m × about 0.1693 m for 2000 pixels at 300 dpi, times 3, gives about 0.12903,
        // written as 0.1290. At the price of 25 it costs 3.225, written as 3.23.
        QCOMPARE(lines[size_t(merged)][OrderLine::kArea], std::string("0.1290"));
        QCOMPARE(lines[size_t(merged)][OrderLine::kOutputFee], std::string("3.23"));
        QCOMPARE(lines[size_t(merged)][OrderLine::kSubtotal], std::string("3.23"));
        QCOMPARE(lines[size_t(merged)][OrderLine::kRemark], mergedRemark.toStdString());
        QVERIFY2(prompter.finished(), prompter.report().c_str());
    }

    void emptyFolderBoxAndSummaryOfNothing() {
        fotodesk::testing::TestDatabase t;
        fotodesk::testing::ScriptedPrompter prompter;
        const DataFolder data = t.dataFolder();
        CScanAreaDlg dialog(t.db(), prompter, data, "guest", false);
        // With no folder typed, Start only prompts and no scan begins.
        prompter.expectTell("提示", "请选择要扫描的文件夹！");
        Click(&dialog, CScanAreaDlg::kStart);
        QVERIFY2(prompter.finished(), prompter.report().c_str());
        QVERIFY(!dialog.isScanning());

        // Summary-only with nothing scanned still returns one line, with the default type and
        // price and zero quantity, area and subtotal.
        Click(&dialog, CScanAreaDlg::kSummaryOnly);
        Click(&dialog, CScanAreaDlg::kReturn);
        QCOMPARE(dialog.lines().size(), size_t(1));
        const OrderLine& line = dialog.lines()[0];
        QCOMPARE(line[OrderLine::kProcessingType], std::string("相纸"));
        QCOMPARE(line[OrderLine::kUnitPrice], std::string("80"));
        QCOMPARE(line[OrderLine::kQuantity], std::string("0"));
        QCOMPARE(line[OrderLine::kArea], std::string("0"));
        QCOMPARE(line[OrderLine::kSubtotal], std::string("0"));

        CScanAreaDlg cancelled(t.db(), prompter, data, "guest", false);
        // Cancel returns no lines.
        Click(&cancelled, CScanAreaDlg::kCancel);
        QVERIFY(cancelled.lines().empty());
    }

    // Ten thousand files: the dialog keeps painting and handling events while they are
    // measured, and clearing, restarting or closing it mid-scan stops the worker first.
    void largeScanStaysResponsiveAndStopsCleanly() {
        fotodesk::testing::TestDatabase t;
        fotodesk::testing::ScriptedPrompter prompter;
        const DataFolder data = t.dataFolder();
        std::filesystem::path root = t.folder() / "大批";
        std::filesystem::create_directories(root);
        const std::string photo = JfifPhoto(300, 3000, 2000);
        for (int i = 0; i < 10000; ++i) {
            WriteBytes(root / ("p" + std::to_string(i) + ".jpg"), photo);
        }
        const QString folder = QString::fromStdString(root.string());

        auto dialog = std::make_unique<CScanAreaDlg>(t.db(), prompter, data, "guest", false);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        FindControl<QLineEdit>(dialog.get(), CScanAreaDlg::kFolder)->setText(folder);
        auto* grid = FindControl<QTableView>(dialog.get(), CScanAreaDlg::kGrid);
        auto* progress = FindControl<QProgressBar>(dialog.get(), CScanAreaDlg::kProgress);

        // The event loop keeps turning during the scan (the ticker runs), and the bar shows
        // counts before the end. The bar is watched through its own signal: a poll may miss
        // every count when the scan is quicker than the poll.
        int ticks = 0;
        int progressSeenBeforeEnd = 0;
        QTimer ticker;
        // The ticker fires every 5 ms, but only while the event loop turns. More than three ticks
        // means that the scan did not block the loop.
        connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
        connect(progress, &QProgressBar::valueChanged, [&](int value) {
            // unique_ptr::reset nulls the pointer before it deletes the dialog, so this check
            // keeps the handler away from a dialog that is being destroyed.
            if (dialog && dialog->isScanning() && value > 0 && value < 10000) {
                progressSeenBeforeEnd = value;
            }
        });
        ticker.start(5);
        Click(dialog.get(), CScanAreaDlg::kStart);
        QVERIFY(dialog->isScanning());
        // The two-minute limit leaves room for ten thousand files on a slow machine.
        QTRY_COMPARE_WITH_TIMEOUT(Text(dialog.get(), CScanAreaDlg::kStatus),
                                  QStringLiteral("扫描完成！"), 120000);
        testing::SaveScreenshot(dialog.get(), QStringLiteral("scan-area-dialog-10000"));
        QCOMPARE(grid->model()->rowCount(), 10000);
        QCOMPARE(Text(dialog.get(), CScanAreaDlg::kTotalQuantity), QStringLiteral("10000"));
        QCOMPARE(progress->value(), 10000);
        QVERIFY2(ticks > 3, qPrintable(QString::number(ticks)));
        QVERIFY(progressSeenBeforeEnd > 0 && progressSeenBeforeEnd < 10000);

        // "开始扫描" again mid-scan, then "清空记录" mid-scan.
        Click(dialog.get(), CScanAreaDlg::kStart);
        QTRY_VERIFY(grid->model()->rowCount() > 10000);
        Click(dialog.get(), CScanAreaDlg::kStart);
        QVERIFY(dialog->isScanning());
        QTRY_VERIFY(progress->value() > 0);
        // Clear stops the worker at once. The rows are still 0 after a 50 ms wait, so no late
        // results arrive from the stopped scan.
        Click(dialog.get(), CScanAreaDlg::kClear);
        QVERIFY(!dialog->isScanning());
        QCOMPARE(grid->model()->rowCount(), 0);
        QCOMPARE(Text(dialog.get(), CScanAreaDlg::kTotalQuantity), QStringLiteral("0"));
        QTest::qWait(50);
        QCOMPARE(grid->model()->rowCount(), 0);

        // Closing mid-scan: the worker is stopped and joined before the dialog goes.
        ticker.stop();
        Click(dialog.get(), CScanAreaDlg::kStart);
        QTRY_VERIFY(progress->value() > 0);
        // Destroying the dialog mid-scan must stop and join the worker. The wait below gives any
        // queued work time to run.
        dialog.reset();
        QTest::qWait(50);
        QVERIFY2(prompter.finished(), prompter.report().c_str());
    }

    void rulesDialogWritesOnCloseOnly() {
        fotodesk::testing::TestDatabase t;
        fotodesk::testing::ScriptedPrompter prompter;
        const DataFolder data = t.dataFolder();
        ProfileFile bak(data.backupSettings());
        // Written in binary so the CRLF endings reach the file unchanged. The dialog reads it as
        // two rules, the second without a type.
        std::ofstream(data.scanRules(), std::ios::binary) << "hp\r\n\xCF\xE0\xD6\xBD\r\nlast\r\n";

        {
            CScanRuleDlg dialog(t.db(), prompter, data);
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            QCOMPARE(dialog.windowTitle(), QStringLiteral("扫描规则"));
            // Opening writes the defaults of missing keys.
            QCOMPARE(bak.readString("ScanSeting", "flag", "?"), std::string("z-"));
            QCOMPARE(bak.readString("ScanSeting", "blsum", "?"), std::string("0"));
            QCOMPARE(FindControl<QLineEdit>(&dialog, CScanRuleDlg::kPrefix)->text(),
                     QStringLiteral("z-"));
            auto* grid = FindControl<QTableWidget>(&dialog, CScanRuleDlg::kRuleGrid);
            QCOMPARE(grid->rowCount(), 2);
            QCOMPARE(grid->item(0, 2)->text(), QStringLiteral("相纸"));
            QCOMPARE(grid->item(1, 1)->text(), QStringLiteral("last"));
            QCOMPARE(grid->item(1, 2)->text(), QString());
            auto* types = FindControl<QComboBox>(&dialog, CScanRuleDlg::kProcessingType);
            QCOMPARE(types->count(), 7);
            QCOMPARE(types->itemText(0), QStringLiteral("背胶PP"));  // sorted by pinyin
            QCOMPARE(types->itemText(6), QStringLiteral("油画布"));
            testing::SaveScreenshot(&dialog, QStringLiteral("scan-rule-dialog"));

            // Choosing a type starts the keyword from it.
            types->setCurrentIndex(2);
            emit types->activated(2);
            auto* keyword = FindControl<QLineEdit>(&dialog, CScanRuleDlg::kKeyword);
            // The chosen type's text is copied into the keyword box as a starting point.
            QCOMPARE(keyword->text(), types->itemText(2));

            keyword->setText(QStringLiteral("hp"));
            // hp is already a keyword, so adding it prompts and leaves two rows.
            prompter.expectTell("提示", CScanRuleDlg::kDuplicateMessage);
            Click(&dialog, CScanRuleDlg::kAddRule);
            QCOMPARE(grid->rowCount(), 2);
            keyword->setText(QStringLiteral("布"));
            // setEditText enters a type that may not be in the list.
            types->setEditText(QStringLiteral("写真布"));
            Click(&dialog, CScanRuleDlg::kAddRule);
            QCOMPARE(grid->rowCount(), 3);
            QCOMPARE(grid->item(2, 0)->text(), QStringLiteral("3"));
            grid->setCurrentCell(1, 0);
            Click(&dialog, CScanRuleDlg::kDeleteRule);
            // Deleting row 1 does not renumber the rows: the third rule keeps its number 3.
            QCOMPARE(grid->item(1, 0)->text(), QStringLiteral("3"));
            Click(&dialog, CScanRuleDlg::kKeywordSwitch);

            // Esc leaves both files as they were.
            QTest::keyClick(&dialog, Qt::Key_Escape);
            QVERIFY(!dialog.isVisible());
            QCOMPARE(ScanRuleSet::ReadRules(data.scanRules()).size(), size_t(2));
            QCOMPARE(bak.readString("ScanSeting", "blpmj", "?"), std::string("0"));
        }
        {
            CScanRuleDlg dialog(t.db(), prompter, data);
            dialog.show();
            FindControl<QLineEdit>(&dialog, CScanRuleDlg::kKeyword)->setText(QStringLiteral("布"));
            FindControl<QComboBox>(&dialog, CScanRuleDlg::kProcessingType)
                ->setEditText(QStringLiteral("写真布"));
            Click(&dialog, CScanRuleDlg::kAddRule);
            Click(&dialog, CScanRuleDlg::kKeywordSwitch);
            FindControl<QLineEdit>(&dialog, CScanRuleDlg::kPrefix)->setText(QStringLiteral("张-"));
            // Closing this way writes both files: the new rule is appended after the two from the
            // file, and the switch and prefix appear as blpmj 1 and flag 张-.
            dialog.close();
        }
        QCOMPARE(ScanRuleSet::ReadRules(data.scanRules()),
                 (std::vector<ScanRule>{{"hp", "相纸"}, {"last", ""}, {"布", "写真布"}}));
        QCOMPARE(bak.readString("ScanSeting", "blpmj", "?"), std::string("1"));
        QCOMPARE(bak.readString("ScanSeting", "flag", "?"), std::string("张-"));
        QVERIFY2(prompter.finished(), prompter.report().c_str());
    }

    void irregularPieceBecomesOneLine() {
        fotodesk::testing::TestDatabase t;
        fotodesk::testing::ScriptedPrompter prompter;
        CIrregularAreaDlg dialog(t.db(), prompter, "guest", false);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("不规则面积开单"));
        QCOMPARE(Text(&dialog, CIrregularAreaDlg::kPrice), QStringLiteral("80"));
        auto* type = FindControl<QComboBox>(&dialog, CIrregularAreaDlg::kProcessingType);
        // Choosing type index 1 sets the price to 45.
        type->setCurrentIndex(1);
        emit type->activated(1);
        QCOMPARE(Text(&dialog, CIrregularAreaDlg::kPrice), QStringLiteral("45"));
        // Typing a type does not change the price.
        type->setEditText(QStringLiteral("喷绘布"));
        QCOMPARE(Text(&dialog, CIrregularAreaDlg::kPrice), QStringLiteral("45"));
        // 120 by 80 with a quantity of 2 gives 1.2 × 0.8 × 2 = 1.92 m², which at 45 costs 86.40.
        FindControl<QLineEdit>(&dialog, CIrregularAreaDlg::kLength)->setText(QStringLiteral("120"));
        FindControl<QLineEdit>(&dialog, CIrregularAreaDlg::kWidth)->setText(QStringLiteral("80"));
        FindControl<QLineEdit>(&dialog, CIrregularAreaDlg::kQuantity)->setText(QStringLiteral("2"));
        FindControl<QLineEdit>(&dialog, CIrregularAreaDlg::kRemark)
            ->setText(QStringLiteral("门头"));
        testing::SaveScreenshot(&dialog, QStringLiteral("irregular-area-dialog"));
        // A negative size is refused and the dialog stays open with what was typed.
        auto* length = FindControl<QLineEdit>(&dialog, CIrregularAreaDlg::kLength);
        length->setText(QStringLiteral("-120"));
        // A negative length is refused with the area message, and the typed text stays in the box.
        prompter.expectTell("提示", AmountRefusedMessage("长度", AmountKind::Area));
        Click(&dialog, CIrregularAreaDlg::kOk);
        QVERIFY2(prompter.finished(), prompter.report().c_str());
        QVERIFY(dialog.isVisible());
        QCOMPARE(length->text(), QStringLiteral("-120"));
        // Full-width digits are accepted and stored as the ASCII text "120".
        length->setText(QStringLiteral("１２０"));
        Click(&dialog, CIrregularAreaDlg::kOk);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.lines().size(), size_t(1));
        const OrderLine& line = dialog.lines()[0];
        QCOMPARE(line[OrderLine::kArea], std::string("1.92"));
        QCOMPARE(line[OrderLine::kUnitPrice], std::string("45"));
        QCOMPARE(line[OrderLine::kSubtotal], std::string("86.40"));
        QCOMPARE(line[OrderLine::kRemark], std::string("门头"));
        QCOMPARE(line[OrderLine::kProcessingType], std::string());
        QCOMPARE(line[OrderLine::kLength], std::string("120"));

        CIrregularAreaDlg empty(t.db(), prompter, "guest", false);
        FindControl<QLineEdit>(&empty, CIrregularAreaDlg::kLength)->setText(QStringLiteral("120"));
        FindControl<QLineEdit>(&empty, CIrregularAreaDlg::kWidth)->setText(QStringLiteral("80"));
        // Without a quantity, OK produces no line.
        Click(&empty, CIrregularAreaDlg::kOk);
        QVERIFY(empty.lines().empty());
        QVERIFY2(prompter.finished(), prompter.report().c_str());
    }
};

// QTEST_MAIN generates the main() that creates the application object and runs every slot of this
// class.
QTEST_MAIN(AreaDialogsTest)
#include "AreaDialogsTest.moc"
