#pragma once

#include <QDialog>
#include <vector>

#include "ExportFileChooser.h"
#include "common/DataFolder.h"
#include "history/SpreadsheetExport.h"
#include "report/SalesReport.h"

class QComboBox;
class QDateEdit;
class QTabWidget;

namespace fotodesk {
class Clock;
class Database;
}  // namespace fotodesk

namespace fotodesk::ui {

// The report view "统计报表" of the history window: for a period, the sales per day, week or
// month, the shares by business type and category, the top services and customers, the
// payment ways and the discounts per operator, each as a chart with its table beside it. Core
// computes every figure; this window only shows them and exports them.
class CReportDlg : public QDialog {
    Q_OBJECT
public:
    enum ControlIds {
        kFromDate = 2201,
        kToDate = 2202,
        kGrouping = 2203,
        kRun = 2204,
        kExport = 2205,
        kSections = 2206,
        kFirstTable = 2210,  // one table per section, in section order
        kFirstChart = 2230,  // one chart per section, in section order
        kCancel = 2,
    };

    CReportDlg(Database& db, const DataFolder& dataFolder, Prompter& prompter, const Clock& clock,
               SpreadsheetExport::FileOpener open = {}, QWidget* parent = nullptr);

    const std::vector<ReportSection>& sections() const { return sections_; }

    // Replaces the save dialog of the export (tests answer with a path, or empty to cancel).
    void setExportFileChooser(ExportFileChooser chooser) { exportChooser_ = std::move(chooser); }

    void run();

private:
    QWidget* sectionPage(const ReportSection& section, int index);
    ReportRequest request() const;
    void exportReport();

    Database& db_;
    DataFolder data_;
    Prompter& prompter_;
    SpreadsheetExport::FileOpener open_;
    ExportFileChooser exportChooser_ = ChooseExportFile;
    std::vector<ReportSection> sections_;

    QDateEdit* from_ = nullptr;
    QDateEdit* to_ = nullptr;
    QComboBox* grouping_ = nullptr;
    QTabWidget* tabs_ = nullptr;
};

}  // namespace fotodesk::ui
