// Every item model of the windows under Qt's QAbstractItemModelTester, which checks after each
// signal that the rows, indexes, parents and data the model reports agree with what it
// announced: each model is filled, changed, emptied and reset the way its window does it.

#include <QAbstractItemModelTester>
#include <QImage>
#include <QTableWidget>
#include <QtTest>
#include <filesystem>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "area/FolderScanner.h"
#include "area/ScanResultsModel.h"
#include "common/TableWidgetBatch.h"
#include "customer/CustomerFields.h"
#include "customer/CustomerTableModel.h"
#include "history/HistoryTableModel.h"
#include "photo/FolderTreeModel.h"
#include "photo/ThumbnailListModel.h"

using namespace fotodesk;
using namespace fotodesk::ui;

namespace {

// A tester that fails the running test at the first fault it finds.
class Tester {
public:
    explicit Tester(QAbstractItemModel* model)
        : tester_(model, QAbstractItemModelTester::FailureReportingMode::QtTest) {}

private:
    QAbstractItemModelTester tester_;
};

CustomerRow Customer(int number, const std::string& name) {
    CustomerRow row;
    row.number = number;
    row.fields.name = name;
    row.fields.tel = "1380000" + std::to_string(number);
    row.fields.code = "WW";
    return row;
}

ScannedFile Photo(const std::string& folder, const std::string& name, double lengthCm,
                  int depth = 0) {
    ScannedFile file;
    file.processingType = "相纸";
    file.pricePerM2 = 35;
    file.lengthCm = lengthCm;
    file.widthCm = 16.93;
    file.relativeFolder = folder;
    file.fileName = name;
    file.depth = depth;
    return file;
}

QStringList Names(const QAbstractItemModel& model, const QModelIndex& parent = {}) {
    QStringList names;
    for (int row = 0; row < model.rowCount(parent); ++row) {
        names << model.index(row, 0, parent).data().toString();
    }
    return names;
}

}  // namespace

class ItemModelsTest : public QObject {
    Q_OBJECT
private slots:
    // The customer records and the customer search: the core's rows change, then the model
    // is told.
    void customerTable() {
        std::vector<CustomerRow> rows;
        CustomerTableModel model(rows, nullptr, CustomerTableModel::WalkInName::Shown);
        Tester tester(&model);
        QCOMPARE(model.rowCount(), 0);
        rows = {Customer(1, "王五"), Customer(2, "散客"), Customer(3, "O'Brien")};
        model.refresh();
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(model.columnCount(), 7);
        QCOMPARE(model.index(2, 1).data().toString(), QStringLiteral("O'Brien"));
        QCOMPARE(model.headerData(6, Qt::Horizontal, Qt::DisplayRole).toString(),
                 QStringLiteral("助记码"));
        // Sections outside the columns have no caption of ours.
        for (int section : {-1, 7}) {
            QVERIFY(!CustomerTableModel::headers().contains(
                model.headerData(section, Qt::Horizontal, Qt::DisplayRole).toString()));
        }
        rows.erase(rows.begin());
        model.refresh();
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("2"));
        rows.clear();
        model.refresh();
        QCOMPARE(model.rowCount(), 0);
    }

    // The scan results: batches arrive while the scan runs, some merged into rows the view
    // already shows; the scan's end sorts and numbers them; a new scan empties them.
    void scanResults() {
        ScanResultsModel model;
        Tester tester(&model);
        model.add({Photo("王五", "a.jpg", 25.4), Photo("王五", "b.jpg", 25.4)},
                  ScanMergeMode::kSameFolder);
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(model.index(0, ScanRow::kQuantity).data().toString(), QStringLiteral("2"));
        // A merge into the shown row and a new row in one batch.
        model.add({Photo("王五", "c.jpg", 25.4), Photo("王五/大图", "d.jpg", 50.8, 1),
                   Photo("王五", "e.jpg", 10)},
                  ScanMergeMode::kSameFolder);
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(model.index(0, ScanRow::kQuantity).data().toString(), QStringLiteral("3"));
        model.add({}, ScanMergeMode::kSameFolder);
        QCOMPARE(model.rowCount(), 3);
        model.finish();
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(model.index(0, ScanRow::kNumber).data().toString(), QStringLiteral("1"));
        QCOMPARE(model.headerData(ScanRow::kRemark, Qt::Horizontal, Qt::DisplayRole).toString(),
                 QStringLiteral("备注"));
        model.clear();
        QCOMPARE(model.rowCount(), 0);
        model.add({Photo("李四", "a.jpg", 25.4), Photo("李四", "b.jpg", 25.4)},
                  ScanMergeMode::kNone);
        QCOMPARE(model.rowCount(), 2);
        model.finish();
        QCOMPARE(model.rowCount(), 2);
    }

    // The order history, its lines and the audit log: the core resets the rows around a new
    // query and removes one row when an order is deleted.
    void historyTable() {
        std::vector<std::vector<std::string>> rows;
        HistoryTableModel model(
            {QStringLiteral("序号"), QStringLiteral("单号"), QStringLiteral("金额")},
            [&] { return int(rows.size()); },
            [&](int row, int column) -> const std::string& {
                return rows[size_t(row)][size_t(column)];
            });
        Tester tester(&model);
        QCOMPARE(model.columnCount(), 3);
        model.beginReset();
        rows = {{"1", "20261212093000", "100.00"},
                {"2", "20261212093100", "8.00"},
                {"3", "20261212093200", "-5.00"}};
        model.endReset();
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(model.index(1, 2).data().toString(), QStringLiteral("8.00"));
        model.beginRemove(1);
        rows.erase(rows.begin() + 1);
        model.endRemove();
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.index(1, 1).data().toString(), QStringLiteral("20261212093200"));
        model.beginRemove(1);
        rows.pop_back();
        model.endRemove();
        model.beginRemove(0);
        rows.pop_back();
        model.endRemove();
        QCOMPARE(model.rowCount(), 0);
        model.beginReset();
        model.endReset();
        QCOMPARE(model.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(),
                 QStringLiteral("单号"));
    }

    // The photos of a folder: named at once, their pictures arrive one by one, another folder
    // replaces them.
    void thumbnailList() {
        ThumbnailListModel model;
        Tester tester(&model);
        model.setNames(
            {QStringLiteral("a.jpg"), QStringLiteral("王五.jpg"), QStringLiteral("c.tif")});
        QCOMPARE(model.rowCount(), 3);
        QVERIFY(!model.hasThumbnail(1));
        QImage picture(40, 30, QImage::Format_RGB888);
        picture.fill(Qt::red);
        model.setThumbnail(1, picture);
        model.setThumbnail(3, picture);  // a picture of a folder left already
        model.setThumbnail(-1, picture);
        QVERIFY(model.hasThumbnail(1));
        QCOMPARE(model.index(1).data(Qt::DecorationRole).value<QImage>().size(), QSize(40, 30));
        model.setNames({QStringLiteral("x.jpg")});
        QCOMPARE(model.rowCount(), 1);
        QVERIFY(!model.hasThumbnail(0));
        model.setNames({});
        QCOMPARE(model.rowCount(), 0);
    }

    // The lists that are QTableWidgets are filled through a batch that announces the cells
    // together: growing, shrinking, replacing and refilling a sorted list under the tester.
    void tableWidgetBatches() {
        QTableWidget grid(0, 3);
        Tester tester(grid.model());
        const auto fill = [&](int rows, TableWidgetBatch::Rows mode, const QString& tag) {
            TableWidgetBatch batch(&grid, rows, mode);
            for (int row = 0; row < rows; ++row) {
                for (int column = 0; column < 3; ++column) {
                    grid.setItem(
                        row, column,
                        new QTableWidgetItem(
                            QStringLiteral("%1-%2-%3").arg(tag).arg(rows - row).arg(column)));
                }
            }
        };
        fill(4, TableWidgetBatch::Rows::kKeep, QStringLiteral("a"));
        QCOMPARE(grid.rowCount(), 4);
        fill(2, TableWidgetBatch::Rows::kKeep, QStringLiteral("b"));
        QCOMPARE(grid.rowCount(), 2);
        QCOMPARE(grid.item(1, 2)->text(), QStringLiteral("b-1-2"));
        fill(3, TableWidgetBatch::Rows::kReplace, QStringLiteral("c"));
        QCOMPARE(grid.rowCount(), 3);
        grid.setSortingEnabled(true);
        grid.sortByColumn(0, Qt::AscendingOrder);
        fill(5, TableWidgetBatch::Rows::kReplace, QStringLiteral("d"));
        QVERIFY(grid.isSortingEnabled());
        QCOMPARE(grid.item(0, 0)->text(), QStringLiteral("d-1-0"));
        fill(0, TableWidgetBatch::Rows::kReplace, QStringLiteral("e"));
        QCOMPARE(grid.rowCount(), 0);
    }

    // The folder tree: filled as it is opened, and kept up to date as folders come and go
    // under a listed folder, with their own sub-folders. Folders sort by their GBK text (大
    // before 李 before 王 before 张), a name in GBK among them by its reading.
    void folderTree() {
        testing::TempFolder temp;
        const std::filesystem::path shoot = temp / "客户";
        std::filesystem::create_directories(shoot / "王五" / "大图");
        std::filesystem::create_directories(shoot / "李四");
        std::filesystem::create_directories(shoot / "\xB4\xF3\xCD\xBC");  // 大图 in GBK

        FolderTreeModel model(nullptr, temp.path());
        Tester tester(&model);
        QCOMPARE(model.pathOf(model.index(0, 0)), temp.path());
        QVERIFY(!model.indexOf("/").isValid());
        QVERIFY(!model.indexOf(temp / "..").isValid());
        QVERIFY(!model.indexOf("客户").isValid());
        const QModelIndex item = model.indexOf(shoot);
        QVERIFY(item.isValid());
        if (model.canFetchMore(item)) {
            model.fetchMore(item);
        }
        QCOMPARE(Names(model, item), (QStringList{QStringLiteral("大图"), QStringLiteral("李四"),
                                                  QStringLiteral("王五")}));
        const QModelIndex wang = model.indexOf(shoot / "王五");
        QVERIFY(wang.isValid());
        QCOMPARE(Names(model, wang), QStringList{QStringLiteral("大图")});

        // One folder goes, two come, one of them before the folders that stay.
        std::filesystem::remove_all(shoot / "李四");
        std::filesystem::create_directories(shoot / "a");
        std::filesystem::create_directories(shoot / "张三");
        model.refresh(item);
        QCOMPARE(Names(model, item), (QStringList{QStringLiteral("a"), QStringLiteral("大图"),
                                                  QStringLiteral("王五"), QStringLiteral("张三")}));
        // What stayed kept its own sub-folders.
        QCOMPARE(model.pathOf(model.indexOf(shoot / "王五" / "大图")), shoot / "王五" / "大图");

        // Expanded again after the expansion that filled it: listed again, down to no
        // sub-folders at all.
        model.expandedAgain(model.indexOf(shoot / "王五"));
        std::filesystem::remove_all(shoot / "王五" / "大图");
        model.expandedAgain(model.indexOf(shoot / "王五"));
        QCOMPARE(Names(model, model.indexOf(shoot / "王五")), QStringList{});
        QVERIFY(!model.hasChildren(model.indexOf(shoot / "王五")));
        std::filesystem::remove_all(shoot);
        std::filesystem::create_directories(shoot);
        model.refresh(model.indexOf(shoot));
        QCOMPARE(model.rowCount(model.indexOf(shoot)), 0);
    }
};

QTEST_MAIN(ItemModelsTest)
#include "ItemModelsTest.moc"
