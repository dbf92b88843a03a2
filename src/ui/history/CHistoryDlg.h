#pragma once

#include <QDialog>
#include <functional>
#include <memory>

#include "ExportFileChooser.h"
#include "common/DataFolder.h"
#include "history/OrderHistory.h"
#include "history/SpreadsheetExport.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QTableView;

namespace fotodesk {
class Clock;
}

namespace fotodesk::ui {

class HistoryTableModel;

// The order history window "历史单据查询": finds stored orders, shows their lines, deletes,
// reprints and exports them.
class CHistoryDlg : public QDialog {
    Q_OBJECT
public:
    enum ControlIds {
        kDateRange = 1018,
        kFromDate = 1042,
        kToDate = 1043,
        kOrderNumber = 1010,
        kCustomer = 1013,
        kPhone = 1014,
        kQuery = 1,
        kCount = 1020,
        kAmountTotal = 1025,
        kDebtTotal = 1024,
        kOrders = 1009,
        kLines = 1011,
        kLineQuantity = 1021,
        kLineArea = 1022,
        kReprint = 1008,
        kExport = 1007,
        kDelete = 1006,
        kOperator = 1016,
        kReport = 1030,
        kCancel = 2
    };

    // Prints the receipt of a stored order (printer dialog first).
    using ReprintFunction = std::function<void(const StoredOrderCells&)>;

    // An empty opener opens exported files with the desktop's application for them.
    CHistoryDlg(Database& db, const DataFolder& dataFolder, const RightsSet& rights,
                Prompter& prompter, const Clock& clock, ReprintFunction reprint,
                SpreadsheetExport::FileOpener open = {}, QWidget* parent = nullptr);
    ~CHistoryDlg() override;

    // Replaces the save dialog of the export (tests answer with a path, or empty to cancel).
    void setExportFileChooser(ExportFileChooser chooser) { exportChooser_ = std::move(chooser); }

private:
    class ModelBridge;

    void buildControls(const Clock& clock);
    QTableView* makeGrid(HistoryTableModel* model, int id, const QString& name,
                         const QString& label);
    void runQuery();
    void showTotals();
    void showLineTotals();
    void currentOrderChanged(int row);
    void deleteSelected();
    void reprintSelected();
    void exportListed();
    void openReport();

    const DataFolder& data_;
    Prompter& prompter_;
    ReprintFunction reprint_;
    SpreadsheetExport::FileOpener open_;
    ExportFileChooser exportChooser_ = ChooseExportFile;
    OrderHistory history_;
    std::unique_ptr<ModelBridge> bridge_;
    bool followingCore_ = false;

    HistoryTableModel* ordersModel_;
    HistoryTableModel* linesModel_;
    QCheckBox* dateRange_ = nullptr;
    QDateEdit* from_ = nullptr;
    QDateEdit* to_ = nullptr;
    QLineEdit* orderNumber_ = nullptr;
    QLineEdit* customer_ = nullptr;
    QLineEdit* phone_ = nullptr;
    QComboBox* operator_ = nullptr;
    Database& db_;
    const Clock& clock_;
    QLabel* count_ = nullptr;
    QLabel* amountTotal_ = nullptr;
    QLabel* debtTotal_ = nullptr;
    QLabel* lineQuantity_ = nullptr;
    QLabel* lineArea_ = nullptr;
    QTableView* orders_ = nullptr;
    QTableView* lines_ = nullptr;
};

}  // namespace fotodesk::ui
