/*
 * The audit log viewer: filter widgets, a read-only grid and an export button. The grid's model
 * reads rows_ through two callbacks. runQuery() rebuilds rows_ inside the model's reset, from
 * AuditLog::Find() with the filter taken from the widgets. It runs once when the dialog opens and
 * again on each "查询" click. exportListed() writes the header and exactly the rows last listed to a
 * spreadsheet.
 */
#include "CAuditLogDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "audit/AuditLog.h"
#include "common/Clock.h"
#include "common/CommandButton.h"
#include "common/ControlId.h"
#include "common/ListGrid.h"
#include "common/OpenWithDesktop.h"
#include "common/Prompter.h"
#include "common/QtText.h"
#include "data/Database.h"
#include "history/HistoryTableModel.h"

namespace fotodesk::ui {
namespace {

// Nine headers, matching the nine strings of each rows_ entry and the export's header row.
const QStringList& Headers() {
    static const QStringList headers = {
        QStringLiteral("序号"),   QStringLiteral("时间"),   QStringLiteral("操作员"),
        QStringLiteral("收银台"), QStringLiteral("动作"),   QStringLiteral("对象"),
        QStringLiteral("修改前"), QStringLiteral("修改后"), QStringLiteral("编号")};
    return headers;
}

// Several "name=value" lines show on one grid line, separated by "；".
std::string OneLine(const std::string& text) {
    std::string out;
    // Works byte by byte. Example: "a=1\nb=2" becomes "a=1；b=2". Bytes of multibyte UTF-8
    // characters never equal '\n', so they pass through unchanged.
    for (char c : text) {
        if (c == '\n') {
            out += "；";
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

CAuditLogDlg::CAuditLogDlg(Database& db, const DataFolder& dataFolder, Prompter& prompter,
                           const Clock& clock, SpreadsheetExport::FileOpener open, QWidget* parent)
    : QDialog(parent), db_(db), data_(dataFolder), prompter_(prompter), open_(std::move(open)) {
    // With no opener given, exported files open with the desktop's default program.
    if (!open_) {
        open_ = OpenWithDesktop;
    }
    setWindowTitle(QStringLiteral("操作日志"));
    setObjectName(QStringLiteral("CAuditLogDlg"));

    // The model holds no rows of its own; rows_ must only change between beginReset() and
    // endReset().
    model_ = new HistoryTableModel(
        Headers(), [this] { return static_cast<int>(rows_.size()); },
        [this](int row, int column) -> const std::string& {
            return rows_[static_cast<size_t>(row)][static_cast<size_t>(column)];
        },
        this);

    const LocalDateTime now = clock.now();
    const QDate today(now.year, now.month, now.day);
    dateRange_ = new QCheckBox(QStringLiteral("时间范围"), this);
    SetControlId(dateRange_, kDateRange, QStringLiteral("dateRangeCheck"), dateRange_->text());
    dateRange_->setChecked(true);
    // Each date edit follows the range box's toggled signal, so unchecking it disables both dates.
    auto makeDate = [&](int id, const QString& name, const QString& label, const QDate& date) {
        auto* edit = new QDateEdit(date, this);
        SetControlId(edit, id, name, label);
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        connect(dateRange_, &QCheckBox::toggled, edit, &QWidget::setEnabled);
        return edit;
    };
    from_ = makeDate(kFromDate, QStringLiteral("fromDateEdit"), QStringLiteral("开始日期"),
                     today.addDays(-30));
    to_ = makeDate(kToDate, QStringLiteral("toDateEdit"), QStringLiteral("结束日期"), today);

    operator_ = new QComboBox(this);
    SetControlId(operator_, kOperator, QStringLiteral("operatorBox"), QStringLiteral("操作员"));
    // Index 0 is the "all" entry; runQuery() treats index 0 as no filter on that field.
    operator_->addItem(QString::fromUtf8(kAll));
    action_ = new QComboBox(this);
    SetControlId(action_, kAction, QStringLiteral("actionBox"), QStringLiteral("动作"));
    action_->addItem(QString::fromUtf8(kAll));
    for (const std::string& action : AuditLog::Actions()) {
        action_->addItem(ToQt(action));
    }
    // If the operator names cannot be read, the error is shown and the box keeps only the "all"
    // entry; the dialog still opens.
    try {
        for (const std::string& name : AuditLog::Operators(db_)) {
            operator_->addItem(ToQt(name));
        }
    } catch (const DbError& e) {
        prompter_.tell(kTitleApplication, e.messageText());
    }
    text_ = new QLineEdit(this);
    SetControlId(text_, kText, QStringLiteral("textEdit"), QStringLiteral("内容包含"));
    text_->setClearButtonEnabled(true);

    auto* query = new QPushButton(QStringLiteral("查询"), this);
    SetControlId(query, kQuery, QStringLiteral("queryButton"), query->text());
    query->setDefault(true);
    query->setMinimumWidth(96);
    connect(query, &QPushButton::clicked, this, &CAuditLogDlg::runQuery);

    count_ = new QLabel(QStringLiteral("0个"), this);
    SetValueLabelId(count_, kCount, QStringLiteral("countLabel"), QStringLiteral("共查到："));
    count_->setStyleSheet(QStringLiteral("font-weight: bold; color: #1565c0;"));

    entries_ = new QTableView(this);
    SetControlId(entries_, kEntries, QStringLiteral("entriesGrid"), QStringLiteral("操作日志"));
    entries_->setModel(model_);
    SetUpReadOnlyList(entries_);
    entries_->setWordWrap(false);
    entries_->horizontalHeader()->setStretchLastSection(true);
    // Widths are set by column position in Headers(): number, time, action, object, before and
    // after. The last column stretches.
    entries_->setColumnWidth(0, 40);
    entries_->setColumnWidth(1, 140);
    entries_->setColumnWidth(4, 80);
    entries_->setColumnWidth(5, 160);
    entries_->setColumnWidth(6, 220);
    entries_->setColumnWidth(7, 260);

    auto* exportButton = CommandButton(QStringLiteral("导出Excel"), kExport,
                                       QStringLiteral("exportButton"), this, 96);
    connect(exportButton, &QPushButton::clicked, this, &CAuditLogDlg::exportListed);
    auto* cancel =
        CommandButton(QStringLiteral("关闭"), kCancel, QStringLiteral("cancelButton"), this, 96);
    // Close only rejects the dialog; nothing is saved.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* filters = new QGridLayout;
    filters->addWidget(dateRange_, 0, 0);
    filters->addWidget(from_, 0, 1);
    filters->addWidget(new QLabel(QStringLiteral("到"), this), 0, 2, Qt::AlignCenter);
    filters->addWidget(to_, 0, 3);
    filters->addWidget(new QLabel(QStringLiteral("操作员"), this), 0, 4, Qt::AlignRight);
    filters->addWidget(operator_, 0, 5);
    filters->addWidget(new QLabel(QStringLiteral("动作"), this), 1, 0, Qt::AlignRight);
    filters->addWidget(action_, 1, 1);
    filters->addWidget(new QLabel(QStringLiteral("内容包含"), this), 1, 2, Qt::AlignRight);
    filters->addWidget(text_, 1, 3);
    filters->addWidget(query, 1, 5, Qt::AlignLeft);
    filters->setColumnStretch(6, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("共查到："), this));
    bottom->addWidget(count_);
    bottom->addStretch(1);
    bottom->addWidget(exportButton);
    bottom->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->addLayout(filters);
    layout->addWidget(entries_, 1);
    layout->addLayout(bottom);
    resize(1100, 620);
    // Fills the grid on open, with the default filter.
    runQuery();
}

void CAuditLogDlg::runQuery() {
    AuditFilter filter;
    filter.dateRange = dateRange_->isChecked();
    const QDate from = from_->date();
    const QDate to = to_->date();
    // Both dates are passed at midnight; whether the end day counts as a whole is up to
    // AuditLog::Find.
    filter.from = {from.year(), from.month(), from.day(), 0, 0, 0};
    filter.to = {to.year(), to.month(), to.day(), 0, 0, 0};
    if (operator_->currentIndex() > 0) {
        filter.operatorName = FromQt(operator_->currentText());
    }
    if (action_->currentIndex() > 0) {
        filter.action = FromQt(action_->currentText());
    }
    // The text is passed even when empty.
    filter.text = FromQt(text_->text());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The reset starts before rows_ is cleared, so the view never reads a row that is gone.
    model_->beginReset();
    rows_.clear();
    try {
        for (const AuditEntry& e : AuditLog::Find(db_, filter)) {
            // Rows are numbered from 1 in the order Find returns them. The before and after texts
            // are folded onto one line.
            rows_.push_back({std::to_string(rows_.size() + 1), e.time, e.operatorName, e.counter,
                             e.action, e.object, OneLine(e.before), OneLine(e.after),
                             std::to_string(e.bh)});
        }
    } catch (const DbError& e) {
        // Rows added before the error stay listed. The reset ends and the wait cursor is removed
        // before the message box, and the count shows those partial rows.
        model_->endReset();
        QApplication::restoreOverrideCursor();
        prompter_.tell(kTitleApplication, e.messageText());
        count_->setText(QStringLiteral("%1个").arg(rows_.size()));
        return;
    }
    model_->endReset();
    QApplication::restoreOverrideCursor();
    count_->setText(QStringLiteral("%1个").arg(rows_.size()));
}

void CAuditLogDlg::exportListed() {
    std::vector<std::vector<std::string>> sheet;
    std::vector<std::string> header;
    for (const QString& h : Headers()) {
        header.push_back(FromQt(h));
    }
    sheet.push_back(header);
    for (const auto& row : rows_) {
        // The export takes the rows as listed, numbering and folded texts included, not a new
        // query.
        sheet.emplace_back(row.begin(), row.end());
    }
    SpreadsheetExport exporter(data_.folder(), prompter_, open_);
    // The chooser set through setExportFileChooser() replaces the save dialog here.
    exporter.setFileChooser(ExportFileChoice(exportChooser_, this));
    exporter.exportRows(sheet, AuditLog::ViewerColumns());
}

}  // namespace fotodesk::ui
