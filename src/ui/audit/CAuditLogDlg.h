#pragma once

#include <QDialog>
#include <array>
#include <string>
#include <vector>

#include "common/DataFolder.h"
#include "history/ExportFileChooser.h"
#include "history/SpreadsheetExport.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QTableView;

namespace fotodesk {
class Clock;
class Database;
}  // namespace fotodesk

namespace fotodesk::ui {

class HistoryTableModel;

// The audit log viewer "操作日志": finds audit rows by date, operator, action and text and
// exports them. It only reads: nothing here changes or deletes a row.
class CAuditLogDlg : public QDialog {
    Q_OBJECT
public:
    enum ControlIds {
        kDateRange = 2101,
        kFromDate = 2102,
        kToDate = 2103,
        kOperator = 2104,
        kAction = 2105,
        kText = 2106,
        kQuery = 2107,
        kEntries = 2108,
        kCount = 2109,
        kExport = 2110,
        kCancel = 2,
    };
    static constexpr const char* kAll = "全部";

    CAuditLogDlg(Database& db, const DataFolder& dataFolder, Prompter& prompter, const Clock& clock,
                 SpreadsheetExport::FileOpener open = {}, QWidget* parent = nullptr);

    // Replaces the save dialog of the export (tests answer with a path, or empty to cancel).
    void setExportFileChooser(ExportFileChooser chooser) { exportChooser_ = std::move(chooser); }

private:
    void runQuery();
    void exportListed();

    Database& db_;
    DataFolder data_;
    Prompter& prompter_;
    SpreadsheetExport::FileOpener open_;
    ExportFileChooser exportChooser_ = ChooseExportFile;
    std::vector<std::array<std::string, 9>> rows_;

    HistoryTableModel* model_ = nullptr;
    QCheckBox* dateRange_ = nullptr;
    QDateEdit* from_ = nullptr;
    QDateEdit* to_ = nullptr;
    QComboBox* operator_ = nullptr;
    QComboBox* action_ = nullptr;
    QLineEdit* text_ = nullptr;
    QLabel* count_ = nullptr;
    QTableView* entries_ = nullptr;
};

}  // namespace fotodesk::ui
