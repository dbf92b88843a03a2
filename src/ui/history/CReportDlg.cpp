/*
 * Shows sales report sections for a date range grouped by day, week or month. Each section gets a
 * tab with a chart beside a table. run() builds a ReportRequest from the controls, stores the
 * result of SalesReport::Run in sections_ and rebuilds every tab. BarChart and ShareChart turn one
 * section into a bar chart or a pie chart. The constructor calls run() once, so the window opens
 * filled for the month to date. Export passes the request as the controls now stand, together with
 * the sections of the last run.
 */
#include "CReportDlg.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPieSeries>
#include <QPieSlice>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>

#include "common/Clock.h"
#include "common/CommandButton.h"
#include "common/ControlId.h"
#include "common/ListGrid.h"
#include "common/OpenWithDesktop.h"
#include "common/Prompter.h"
#include "common/QtText.h"
#include "common/TableWidgetBatch.h"
#include "data/Database.h"
#include "report/MoneyAxis.h"
#include "report/ReportWorkbook.h"

namespace fotodesk::ui {
namespace {

// A pie shows at most this many slices; the rest is one slice "其他".
constexpr size_t kMaxSlices = 8;

// One bar set named 金额. Categories come from ChartLabels and values from section.values, taken in
// the same order.
QChart* BarChart(const ReportSection& section) {
    auto* set = new QBarSet(QStringLiteral("金额"));
    set->setColor(QColor(0x15, 0x65, 0xc0));
    QStringList categories;
    for (const std::string& label : SalesReport::ChartLabels(section)) {
        categories << ToQt(label);
    }
    for (Money value : section.values) {
        *set << value.value();
    }
    auto* series = new QBarSeries;
    series->append(set);
    auto* chart = new QChart;
    chart->addSeries(series);
    auto* x = new QBarCategoryAxis;
    x->append(categories);
    // Many bars: the labels stand upright, which leaves each the chart's height rather than a
    // bar's width (slanted labels are cut to the width).
    x->setLabelsAngle(categories.size() > 8 ? -90 : 0);
    // Round money steps, so the labels read 0, 20, 40, … and never repeat a rounded value.
    const MoneyAxis axis = MoneyAxis::For(section.values);
    auto* y = new QValueAxis;
    // Range and tick count come from MoneyAxis; its decimals choose two decimal places or none for
    // the labels.
    y->setRange(axis.low.value(), axis.high.value());
    y->setTickCount(axis.ticks());
    y->setMinorTickCount(0);
    y->setLabelFormat(axis.decimals > 0 ? QStringLiteral("%.2f") : QStringLiteral("%.0f"));
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(x);
    series->attachAxis(y);
    chart->legend()->hide();
    return chart;
}

// Zero and negative values are skipped. Slices are appended while the series holds fewer than
// seven, and later positive values are summed into 其他, so the pie has at most eight slices. For
// example, ten positive values give seven slices plus 其他 holding the last three.
QChart* ShareChart(const ReportSection& section) {
    auto* series = new QPieSeries;
    double rest = 0;
    for (size_t i = 0; i < section.labels.size(); ++i) {
        const double value = section.values[i].value();
        if (value <= 0) {
            continue;
        }
        if (series->count() + 1 < static_cast<int>(kMaxSlices)) {
            series->append(ToQt(section.labels[i]), value);
        } else {
            rest += value;
        }
    }
    if (rest > 0) {
        series->append(QStringLiteral("其他"), rest);
    }
    // whole is the sum of the slices, meaning every positive value. A slice of 25 out of 200 is
    // labelled "name 12.5%". An empty pie skips the division.
    double whole = 0;
    for (QPieSlice* slice : series->slices()) {
        whole += slice->value();
    }
    for (QPieSlice* slice : series->slices()) {
        slice->setLabel(QStringLiteral("%1 %2%")
                            .arg(slice->label())
                            .arg(whole > 0 ? 100.0 * slice->value() / whole : 0, 0, 'f', 1));
    }
    // The legend names every slice with its share; labels on the slices would be cut off.
    series->setLabelsVisible(false);
    auto* chart = new QChart;
    chart->addSeries(series);
    chart->legend()->setAlignment(Qt::AlignRight);
    return chart;
}

}  // namespace

CReportDlg::CReportDlg(Database& db, const DataFolder& dataFolder, Prompter& prompter,
                       const Clock& clock, SpreadsheetExport::FileOpener open, QWidget* parent)
    : QDialog(parent), db_(db), data_(dataFolder), prompter_(prompter), open_(std::move(open)) {
    if (!open_) {
        open_ = OpenWithDesktop;
    }
    setWindowTitle(QStringLiteral("统计报表"));
    setObjectName(QStringLiteral("CReportDlg"));

    const LocalDateTime now = clock.now();
    const QDate today(now.year, now.month, now.day);
    auto makeDate = [&](int id, const QString& name, const QString& label, const QDate& date) {
        auto* edit = new QDateEdit(date, this);
        SetControlId(edit, id, name, label);
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        return edit;
    };
    // Opens on the first day of the current month through today.
    from_ = makeDate(kFromDate, QStringLiteral("fromDateEdit"), QStringLiteral("开始日期"),
                     QDate(today.year(), today.month(), 1));
    to_ = makeDate(kToDate, QStringLiteral("toDateEdit"), QStringLiteral("结束日期"), today);
    grouping_ = new QComboBox(this);
    SetControlId(grouping_, kGrouping, QStringLiteral("groupingBox"), QStringLiteral("按"));
    // The order 日, 周, 月 must match ReportGrouping, because request() casts the combo box index
    // directly.
    grouping_->addItems({QStringLiteral("日"), QStringLiteral("周"), QStringLiteral("月")});

    auto* runButton = new QPushButton(QStringLiteral("统计"), this);
    SetControlId(runButton, kRun, QStringLiteral("runButton"), runButton->text());
    runButton->setDefault(true);
    runButton->setMinimumWidth(96);
    connect(runButton, &QPushButton::clicked, this, &CReportDlg::run);
    auto* exportButton = CommandButton(QStringLiteral("导出Excel"), kExport,
                                       QStringLiteral("exportButton"), this, 96);
    connect(exportButton, &QPushButton::clicked, this, &CReportDlg::exportReport);
    auto* cancel =
        CommandButton(QStringLiteral("关闭"), kCancel, QStringLiteral("cancelButton"), this, 96);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    tabs_ = new QTabWidget(this);
    SetControlId(tabs_, kSections, QStringLiteral("sectionTabs"), QStringLiteral("报表"));

    auto* filters = new QHBoxLayout;
    filters->addWidget(new QLabel(QStringLiteral("时间"), this));
    filters->addWidget(from_);
    filters->addWidget(new QLabel(QStringLiteral("到"), this));
    filters->addWidget(to_);
    filters->addSpacing(12);
    filters->addWidget(new QLabel(QStringLiteral("按"), this));
    filters->addWidget(grouping_);
    filters->addWidget(runButton);
    filters->addStretch(1);
    filters->addWidget(exportButton);
    filters->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->addLayout(filters);
    layout->addWidget(tabs_, 1);
    resize(1100, 640);
    // Runs once so the tabs are filled before the window shows.
    run();
}

ReportRequest CReportDlg::request() const {
    ReportRequest r;
    const QDate from = from_->date();
    const QDate to = to_->date();
    // Both ends carry 00:00:00; how the end day is counted is up to SalesReport::Run.
    r.from = {from.year(), from.month(), from.day(), 0, 0, 0};
    r.to = {to.year(), to.month(), to.day(), 0, 0, 0};
    // An empty combo box gives index -1; clamping to 0 keeps the cast inside the enum.
    r.grouping = static_cast<ReportGrouping>(std::max(0, grouping_->currentIndex()));
    return r;
}

void CReportDlg::run() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // On a database error the old sections are dropped and every tab is removed. The wait cursor
    // is lifted around the message so the prompt is not under it, then set again so the single
    // restore at the end stays balanced.
    try {
        sections_ = SalesReport::Run(db_, request());
    } catch (const DbError& e) {
        sections_.clear();
        QApplication::restoreOverrideCursor();
        prompter_.tell(kTitleApplication, e.messageText());
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    // removeTab does not delete the page, so each page is deleted here. The old tab index is then
    // chosen again, with -1 from an empty widget clamped to 0.
    const int current = tabs_->currentIndex();
    while (tabs_->count() > 0) {
        QWidget* page = tabs_->widget(0);
        tabs_->removeTab(0);
        delete page;
    }
    for (size_t i = 0; i < sections_.size(); ++i) {
        tabs_->addTab(sectionPage(sections_[i], static_cast<int>(i)), ToQt(sections_[i].title));
    }
    tabs_->setCurrentIndex(std::max(0, current));
    QApplication::restoreOverrideCursor();
}

// Chart and table share the page 3 to 2. Their ids, kFirstChart or kFirstTable plus the index,
// differ from tab to tab.
QWidget* CReportDlg::sectionPage(const ReportSection& section, int index) {
    auto* page = new QWidget;
    auto* chartView = new QChartView(
        section.chart == ReportSection::Chart::Bars ? BarChart(section) : ShareChart(section),
        page);
    SetControlId(chartView, kFirstChart + index, QStringLiteral("chart%1").arg(index),
                 ToQt(section.title));
    chartView->setRenderHint(QPainter::Antialiasing);
    chartView->setMinimumWidth(520);

    auto* table = new QTableWidget(static_cast<int>(section.rows.size()),
                                   static_cast<int>(section.headers.size()), page);
    SetControlId(table, kFirstTable + index, QStringLiteral("table%1").arg(index),
                 ToQt(section.title));
    QStringList headers;
    for (const std::string& h : section.headers) {
        headers << ToQt(h);
    }
    table->setHorizontalHeaderLabels(headers);
    SetUpReadOnlyList(table);
    table->verticalHeader()->hide();
    {
        TableWidgetBatch batch(table, table->rowCount());
        for (size_t r = 0; r < section.rows.size(); ++r) {
            for (size_t c = 0; c < section.rows[r].size(); ++c) {
                auto* item = new QTableWidgetItem(ToQt(section.rows[r][c]));
                // Column 0 holds the label and stays left-aligned; the figure columns are aligned
                // right.
                if (c > 0) {
                    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                }
                table->setItem(static_cast<int>(r), static_cast<int>(c), item);
            }
        }
    }
    // Every column as wide as its header and its widest cell with some air on both sides; the
    // label column takes what the page has left, and the table never gets narrower than the
    // columns need, so no amount is cut off.
    table->resizeColumnsToContents();
    constexpr int kColumnPadding = 24;
    QHeaderView* header = table->horizontalHeader();
    header->setStretchLastSection(false);
    // The minimum starts with the frame on both sides plus a vertical scroll bar, so the columns
    // still fit when the bar appears.
    int needed = 2 * table->frameWidth() + table->verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < table->columnCount(); ++c) {
        // For example, cells needing 60 pixels under a header hinting 48 give a width of 60 + 24 =
        // 84.
        const int width =
            std::max(table->columnWidth(c), header->sectionSizeHint(c)) + kColumnPadding;
        table->setColumnWidth(c, width);
        needed += width;
        // Only column 0 stretches; the figure columns keep their computed width.
        header->setSectionResizeMode(c, c == 0 ? QHeaderView::Stretch : QHeaderView::Fixed);
    }
    table->setMinimumWidth(needed);

    auto* layout = new QHBoxLayout(page);
    layout->addWidget(chartView, 3);
    layout->addWidget(table, 2);
    return page;
}

void CReportDlg::exportReport() {
    SpreadsheetExport exporter(data_.folder(), prompter_, open_);
    exporter.setFileChooser(ExportFileChoice(exportChooser_, this));
    // The sections written are those of the last run, not a fresh query.
    ExportReport(exporter, request(), sections_);
}

}  // namespace fotodesk::ui
