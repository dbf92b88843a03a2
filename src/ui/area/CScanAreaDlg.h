/*
 * Declares the folder-scan dialog, its control ids, its fixed UTF-8 message texts and the state
 * shared by its slots. The dialog keeps references to the Database, Prompter and DataFolder it is
 * given, so these must outlive it; the customer name is copied. The private slots hold no scan
 * state of their own beyond the results model and the runner. lines_ is the only output, read
 * through lines() after exec.
 */
#pragma once

#include <QDialog>
#include <string>
#include <vector>

#include "order/OrderLine.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QTableView;

namespace fotodesk {
class DataFolder;
class Database;
class Prompter;
struct ScannedFile;
}  // namespace fotodesk

namespace fotodesk::ui {

class AreaTypePicker;
class ScanResultsModel;
class ScanRunner;

// "自动扫描开单": bills a folder of photos by measuring every image on a worker thread.
// After exec() returns Accepted, lines() holds the order lines to append (序号 empty).
class CScanAreaDlg : public QDialog {
    Q_OBJECT
public:
    // kProcessingType and kPrice carry the same values that AreaTypePicker tags its own box and
    // label with.
    enum ControlIds {
        kFolder = 1010,
        kBrowse = 1005,
        kStart = 1006,
        kClear = 1007,
        kRules = 1008,
        kProcessingType = 1011,
        kCustomer = 1030,
        kMergeSamePath = 1018,
        kMergeAll = 1044,
        kSubfolders = 1019,
        kPrice = 1020,
        kTotalQuantity = 1024,
        kTotalArea = 1021,
        kTotalAmount = 1022,
        kProgress = 1102,
        kGrid = 1009,
        kStatus = 1025,
        kSummaryOnly = 1043,
        kReturn = 1,
        kCancel = 2
    };

    // These are UTF-8 texts: the status texts are read with QString::fromUtf8, and
    // kNoFolderMessage goes to the Prompter unchanged.
    static constexpr const char* kNoFolderMessage = "请选择要扫描的文件夹！";
    static constexpr const char* kStatusReady = "就绪";
    static constexpr const char* kStatusScanning = "正在扫描中.....";
    static constexpr const char* kStatusDone = "扫描完成！";

    CScanAreaDlg(Database& db, Prompter& prompter, const DataFolder& dataFolder,
                 const std::string& customer, bool customerHasOwnPrices, QWidget* parent = nullptr);
    ~CScanAreaDlg() override;

    // The lines "返回扫描结果" produced; empty after "取消".
    const std::vector<OrderLine>& lines() const { return lines_; }

    // True while the worker is running.
    bool isScanning() const;

    // Cancels the worker before the base class closes the dialog.
    void done(int result) override;

private:
    void browse();
    void startScan();
    void clearResults();
    void openRules();
    void returnResults();
    void onCounted(int total);
    void onMeasured(const std::vector<ScannedFile>& files);
    void onProgressed(int processed, const QString& fileName);
    void onFinished(bool completed);
    void showTotals();

    Database& db_;
    Prompter& prompter_;
    // A reference and not a copy, read again on every scan and every rules dialog.
    const DataFolder& data_;
    std::string customer_;
    bool customerHasOwnPrices_;
    // Filled only by returnResults.
    std::vector<OrderLine> lines_;

    QLineEdit* folder_;
    AreaTypePicker* typePicker_;
    QCheckBox* mergeSamePath_;
    QCheckBox* mergeAll_;
    QCheckBox* subfolders_;
    QCheckBox* summaryOnly_;
    QLabel* totalQuantity_;
    QLabel* totalArea_;
    QLabel* totalAmount_;
    QLabel* status_;
    QProgressBar* progress_;
    QTableView* grid_;
    ScanResultsModel* model_;
    // A child of the dialog; cancelled in the destructor and in done.
    ScanRunner* runner_;
};

}  // namespace fotodesk::ui
