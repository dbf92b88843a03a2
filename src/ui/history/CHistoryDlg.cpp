/*
 * Runs the order history window over an OrderHistory core. The filters and the query button start
 * a query; one view lists the orders found and another lists the lines of the current order.
 * Further buttons reprint, delete, export and open the report. Both views read their cells
 * straight from the core through HistoryTableModel callbacks, and ModelBridge turns the core's
 * reset and remove notices into the models' begin and end calls. followingCore_ is raised around
 * core calls that rebuild the lists, so current-row changes the view makes during them are not
 * sent back to the core. After each query or delete the totals labels are read back from the core.
 */
#include "CHistoryDlg.h"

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

#include "CReportDlg.h"
#include "HistoryTableModel.h"
#include "common/AmountColumns.h"
#include "common/Clock.h"
#include "common/CommandButton.h"
#include "common/ControlId.h"
#include "common/ListGrid.h"
#include "common/OpenWithDesktop.h"
#include "common/QtText.h"
#include "common/ScreenFit.h"
#include "common/ShopNames.h"

namespace fotodesk::ui {
namespace {

constexpr int kHeaderHeight = 22;

// Only the date parts are set; the time fields keep LocalDateTime's defaults.
LocalDateTime FromQDate(const QDate& date) {
    LocalDateTime day;
    day.year = date.year();
    day.month = date.month();
    day.day = date.day();
    return day;
}

// The caption becomes the label's control name only. The caption the user sees is a separate
// QLabel placed beside it in buildControls.
QLabel* ValueLabel(QWidget* parent, int id, const QString& name, const QString& caption) {
    auto* label = new QLabel(parent);
    SetValueLabelId(label, id, name, caption);
    label->setMinimumWidth(90);
    label->setStyleSheet(QStringLiteral("font-weight: bold; color: #1565c0;"));
    return label;
}

}  // namespace

// Turns the core's change notices into the models' signals, so the views follow.
class CHistoryDlg::ModelBridge : public OrderHistory::Observer {
public:
    // Holds plain pointers to the two models. They are children of the dialog, and the destructor
    // detaches the bridge from the core before any member is destroyed.
    ModelBridge(HistoryTableModel* orders, HistoryTableModel* lines)
        : orders_(orders), lines_(lines) {}
    void ordersAboutToReset() override { orders_->beginReset(); }
    void ordersReset() override { orders_->endReset(); }
    void orderAboutToBeRemoved(int row) override { orders_->beginRemove(row); }
    void orderRemoved() override { orders_->endRemove(); }
    void linesAboutToReset() override { lines_->beginReset(); }
    void linesReset() override { lines_->endReset(); }

private:
    HistoryTableModel* orders_;
    HistoryTableModel* lines_;
};

// history_ is declared before db_ and clock_, so it is built from the parameters db and clock, not
// from those members, which are not yet initialised at that point.
CHistoryDlg::CHistoryDlg(Database& db, const DataFolder& dataFolder, const RightsSet& rights,
                         Prompter& prompter, const Clock& clock, ReprintFunction reprint,
                         SpreadsheetExport::FileOpener open, QWidget* parent)
    : QDialog(parent),
      data_(dataFolder),
      prompter_(prompter),
      reprint_(std::move(reprint)),
      open_(std::move(open)),
      history_(db, prompter, rights, clock),
      db_(db),
      clock_(clock) {
    // An empty opener becomes OpenWithDesktop, so export and the report dialog always get one that
    // can be called.
    if (!open_) {
        open_ = OpenWithDesktop;
    }
    // The model is given headers, a row-count callback and a cell callback. Both callbacks read
    // history_ each time, so the view always follows the core's current vectors.
    ordersModel_ = new HistoryTableModel(
        {QStringLiteral("序号"), QStringLiteral("单号"), QStringLiteral("客户名称"),
         QStringLiteral("联系电话"), QStringLiteral("时间"), QStringLiteral("金额"),
         QStringLiteral("欠款金额"), QStringLiteral("备注"), QStringLiteral("优惠金额"),
         QStringLiteral("现收"), QStringLiteral("操作员")},
        [this] { return static_cast<int>(history_.orders().size()); },
        [this](int row, int column) -> const std::string& {
            // The callback returns a reference, so the replacement name lives in a function-level
            // static rather than in a temporary that would be gone before the view reads it.
            const std::string& cell =
                history_.orders()[static_cast<size_t>(row)].cells[static_cast<size_t>(column)];
            // The walk-in customer's orders are stored under its stored name and show under
            // the name the counter shows.
            static const std::string walkIn = ShownCustomerName(kWalkInCustomer);
            // Only the customer column is mapped, and only when the cell equals kWalkInCustomer
            // exactly; every other cell is returned as stored.
            return column == HistoryOrder::kCustomer && cell == kWalkInCustomer ? walkIn : cell;
        },
        this);
    linesModel_ = new HistoryTableModel(
        {QStringLiteral("序号"), QStringLiteral("加工类型"), QStringLiteral("业务类别"),
         QStringLiteral("业务名称"), QStringLiteral("单位"), QStringLiteral("长度"),
         QStringLiteral("宽度"), QStringLiteral("单价"), QStringLiteral("数量"),
         QStringLiteral("面积"), QStringLiteral("输出费"), QStringLiteral("制作费"),
         QStringLiteral("小计"), QStringLiteral("备注")},
        [this] { return static_cast<int>(history_.lines().size()); },
        [this](int row, int column) -> const std::string& {
            // Line cells are passed through unchanged; no name mapping applies here.
            return history_.lines()[static_cast<size_t>(row)].cells[static_cast<size_t>(column)];
        },
        this);
    // The bridge is created only after both models exist and is then handed to the core, so the
    // core's first notice already reaches them.
    bridge_ = std::make_unique<ModelBridge>(ordersModel_, linesModel_);
    history_.setObserver(bridge_.get());

    setWindowTitle(QStringLiteral("历史单据查询"));
    setObjectName(QStringLiteral("CHistoryDlg"));
    // Controls must exist before the totals are shown, because showTotals and showLineTotals write
    // into labels created here.
    buildControls(clock);
    showTotals();
    showLineTotals();
}

CHistoryDlg::~CHistoryDlg() {
    // bridge_ is declared after history_, so it is destroyed first; detaching it here keeps the
    // core from holding a pointer to a destroyed observer.
    history_.setObserver(nullptr);
}

QTableView* CHistoryDlg::makeGrid(HistoryTableModel* model, int id, const QString& name,
                                  const QString& label) {
    auto* view = new QTableView(this);
    SetControlId(view, id, name, label);
    view->setModel(model);
    SetUpReadOnlyList(view);
    view->setAlternatingRowColors(false);
    view->setWordWrap(false);
    // Same header height, 22 pixels, as the customer grids.
    view->horizontalHeader()->setFixedHeight(kHeaderHeight);
    view->horizontalHeader()->setDefaultSectionSize(72);
    view->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The last column, 备注 in both grids, takes up the remaining width.
    view->horizontalHeader()->setStretchLastSection(true);
    view->setStyleSheet(
        QStringLiteral("QTableView { background: white; gridline-color: #c8c4b4; }"
                       "QHeaderView::section { background: rgb(220,216,201); border: 0;"
                       " border-right: 1px solid #b8b4a4; border-bottom: 1px solid #b8b4a4; "
                       "padding-left: 4px; }"));
    return view;
}

void CHistoryDlg::buildControls(const Clock& clock) {
    // Today's date comes from the injected Clock, so tests can fix it; both date edits start on
    // that day.
    const QDate today = [&] {
        LocalDateTime now = clock.now();
        return QDate(now.year, now.month, now.day);
    }();

    dateRange_ = new QCheckBox(QStringLiteral("时间范围"), this);
    SetControlId(dateRange_, kDateRange, QStringLiteral("dateRangeCheck"), dateRange_->text());
    // Starts checked, matching the date edits, which are enabled when created. The toggled
    // connections below keep them in step from then on.
    dateRange_->setChecked(true);
    auto makeDate = [&](int id, const QString& name, const QString& label) {
        auto* edit = new QDateEdit(today, this);
        SetControlId(edit, id, name, label);
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        return edit;
    };
    from_ = makeDate(kFromDate, QStringLiteral("fromDateEdit"), QStringLiteral("开始日期"));
    to_ = makeDate(kToDate, QStringLiteral("toDateEdit"), QStringLiteral("结束日期"));
    connect(dateRange_, &QCheckBox::toggled, from_, &QWidget::setEnabled);
    connect(dateRange_, &QCheckBox::toggled, to_, &QWidget::setEnabled);

    auto makeEdit = [&](int id, const QString& name, const QString& label) {
        auto* edit = new QLineEdit(this);
        SetControlId(edit, id, name, label);
        edit->setClearButtonEnabled(true);
        return edit;
    };
    orderNumber_ =
        makeEdit(kOrderNumber, QStringLiteral("orderNumberEdit"), QStringLiteral("订单号"));
    customer_ = makeEdit(kCustomer, QStringLiteral("customerEdit"), QStringLiteral("客户名称"));
    phone_ = makeEdit(kPhone, QStringLiteral("phoneEdit"), QStringLiteral("联系电话"));
    operator_ = new QComboBox(this);
    SetControlId(operator_, kOperator, QStringLiteral("operatorBox"), QStringLiteral("操作员"));
    // Index 0, 全部, means no operator filter; runQuery sets operatorName only when the index is
    // above 0.
    operator_->addItem(QStringLiteral("全部"));
    try {
        for (const std::string& name : OrderOperators(db_)) {
            operator_->addItem(ToQt(name));
        }
    } catch (const DbError&) {
        // The filter then offers every operator only; the query reports a broken database.
    }

    auto* query = new QPushButton(QStringLiteral("查询"), this);
    SetControlId(query, kQuery, QStringLiteral("queryButton"), query->text());
    // As the default button, it runs the query when Enter is pressed in any filter field.
    query->setDefault(true);
    query->setMinimumWidth(96);
    connect(query, &QPushButton::clicked, this, &CHistoryDlg::runQuery);

    auto* filters = new QGridLayout;
    filters->setHorizontalSpacing(8);
    filters->setVerticalSpacing(8);
    filters->addWidget(dateRange_, 0, 0);
    filters->addWidget(from_, 0, 1);
    filters->addWidget(new QLabel(QStringLiteral("到"), this), 0, 2, Qt::AlignCenter);
    filters->addWidget(to_, 0, 3);
    filters->addWidget(new QLabel(QStringLiteral("订单号"), this), 0, 4, Qt::AlignRight);
    filters->addWidget(orderNumber_, 0, 5);
    filters->addWidget(new QLabel(QStringLiteral("客户名称"), this), 1, 0, Qt::AlignRight);
    filters->addWidget(customer_, 1, 1);
    filters->addWidget(new QLabel(QStringLiteral("联系电话"), this), 1, 2, Qt::AlignRight);
    filters->addWidget(phone_, 1, 3);
    filters->addWidget(new QLabel(QStringLiteral("操作员"), this), 1, 4, Qt::AlignRight);
    filters->addWidget(operator_, 1, 5);
    filters->addWidget(query, 1, 6, Qt::AlignLeft);
    // Column 7 is empty and takes the spare width, so the filters stay packed to the left.
    filters->setColumnStretch(7, 1);

    count_ = ValueLabel(this, kCount, QStringLiteral("countLabel"), QStringLiteral("共查到清单："));
    amountTotal_ = ValueLabel(this, kAmountTotal, QStringLiteral("amountTotalLabel"),
                              QStringLiteral("金额合计："));
    debtTotal_ = ValueLabel(this, kDebtTotal, QStringLiteral("debtTotalLabel"),
                            QStringLiteral("欠款合计："));
    // Debt is shown in red, replacing the blue style ValueLabel gave it.
    debtTotal_->setStyleSheet(QStringLiteral("font-weight: bold; color: #c62828;"));
    auto* totals = new QHBoxLayout;
    totals->addWidget(new QLabel(QStringLiteral("共查到清单："), this));
    totals->addWidget(count_);
    totals->addSpacing(24);
    totals->addWidget(new QLabel(QStringLiteral("金额合计："), this));
    totals->addWidget(amountTotal_);
    totals->addSpacing(24);
    totals->addWidget(new QLabel(QStringLiteral("欠款合计："), this));
    totals->addWidget(debtTotal_);
    totals->addStretch(1);

    orders_ =
        makeGrid(ordersModel_, kOrders, QStringLiteral("ordersGrid"), QStringLiteral("历史单据"));
    orders_->setColumnWidth(0, 40);
    // Columns 1, 2 and 4 are 单号, 客户名称 and 时间 in the header list above.
    for (int column : {1, 2, 4}) {
        orders_->setColumnWidth(column, 145);
    }
    orders_->setColumnWidth(HistoryOrder::kPhone, PhoneColumnWidth(orders_));
    ShowAmountColumns(orders_, {HistoryOrder::kAmount, HistoryOrder::kDebt, HistoryOrder::kDiscount,
                                HistoryOrder::kCash});
    // Each move of the current row reaches the core; no current index is passed as -1.
    connect(orders_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                currentOrderChanged(current.isValid() ? current.row() : -1);
            });

    auto* reprint = CommandButton(QStringLiteral("重打此单"), kReprint,
                                  QStringLiteral("reprintButton"), this, 96);
    auto* exportButton = CommandButton(QStringLiteral("导出Excel"), kExport,
                                       QStringLiteral("exportButton"), this, 96);
    auto* remove = CommandButton(QStringLiteral("删除选中"), kDelete,
                                 QStringLiteral("deleteButton"), this, 96);
    connect(reprint, &QPushButton::clicked, this, &CHistoryDlg::reprintSelected);
    connect(exportButton, &QPushButton::clicked, this, &CHistoryDlg::exportListed);
    connect(remove, &QPushButton::clicked, this, &CHistoryDlg::deleteSelected);
    auto* report = CommandButton(QStringLiteral("统计报表"), kReport,
                                 QStringLiteral("reportButton"), this, 96);
    connect(report, &QPushButton::clicked, this, &CHistoryDlg::openReport);
    auto* cancel =
        CommandButton(QStringLiteral("取消"), kCancel, QStringLiteral("cancelButton"), this, 96);
    // Hidden but still connected, so it can reject the dialog if it is ever shown.
    cancel->hide();
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* actions = new QHBoxLayout;
    actions->addWidget(report);
    actions->addStretch(1);
    actions->addWidget(reprint);
    actions->addWidget(exportButton);
    actions->addWidget(remove);
    actions->addWidget(cancel);

    auto* caption = new QLabel(
        QStringLiteral(
            "-------------------------------- 订单明细 --------------------------------"),
        this);
    caption->setAlignment(Qt::AlignCenter);
    caption->setStyleSheet(QStringLiteral("color: #5d5a4f;"));

    lines_ = makeGrid(linesModel_, kLines, QStringLiteral("linesGrid"), QStringLiteral("订单明细"));
    lines_->setColumnWidth(0, 40);
    for (int column : {1, 2, 3}) {
        lines_->setColumnWidth(column, 100);
    }
    lines_->setColumnWidth(4, 45);
    lines_->setColumnWidth(8, 90);
    // The unit price and fee columns go in one group and length, width, quantity and area in a
    // second group, following the AmountColumns helper's two lists.
    ShowAmountColumns(
        lines_,
        {OrderLine::kUnitPrice, OrderLine::kOutputFee, OrderLine::kProductionFee,
         OrderLine::kSubtotal},
        {OrderLine::kLength, OrderLine::kWidth, OrderLine::kQuantity, OrderLine::kArea});

    // The selected order's total quantity and area, kept for its receipt.
    lineQuantity_ = new QLabel(this);
    SetControlId(lineQuantity_, kLineQuantity, QStringLiteral("lineQuantityLabel"),
                 QStringLiteral("总数量"));
    // The labels stay hidden, but showLineTotals still keeps their text current.
    lineQuantity_->hide();
    lineArea_ = new QLabel(this);
    SetControlId(lineArea_, kLineArea, QStringLiteral("lineAreaLabel"), QStringLiteral("总面积"));
    lineArea_->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setSpacing(8);
    layout->addLayout(filters);
    layout->addLayout(totals);
    layout->addWidget(orders_, 3);
    layout->addLayout(actions);
    layout->addWidget(caption);
    layout->addWidget(lines_, 2);
    // Fits a 1366 x 768 screen with a title bar and a panel; the lists shrink on a smaller one.
    resize(1090, 680);
    // Runs after the resize so that a smaller screen can shrink the 1090 x 680 size.
    FitToScreen(this);
}

// The dates are always passed; dateRange tells the core whether to use them.
void CHistoryDlg::runQuery() {
    HistoryFilter filter;
    filter.dateRange = dateRange_->isChecked();
    filter.from = FromQDate(from_->date());
    filter.to = FromQDate(to_->date());
    filter.orderNumber = FromQt(orderNumber_->text());
    // StoredCustomerName turns the name the counter shows back into the stored one, so typing the
    // walk-in customer's shown name finds its orders.
    filter.customer = StoredCustomerName(FromQt(customer_->text()));
    filter.phone = FromQt(phone_->text());
    if (operator_->currentIndex() > 0) {
        filter.operatorName = FromQt(operator_->currentText());
    }
    // The wait cursor covers the query and the list rebuild it causes through the bridge.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The core resets the lists during the query and the view moves its current cell on its own;
    // the guard keeps that from becoming a new selection in the core.
    followingCore_ = true;
    history_.query(filter);
    followingCore_ = false;
    QApplication::restoreOverrideCursor();
    // Totals are read from the core only after the query has finished, so they match the new
    // lists.
    showTotals();
    showLineTotals();
}

void CHistoryDlg::showTotals() {
    count_->setText(ToQt(history_.countText()));
    amountTotal_->setText(ToQt(history_.amountTotalText()));
    debtTotal_->setText(ToQt(history_.debtTotalText()));
}

void CHistoryDlg::showLineTotals() {
    lineQuantity_->setText(ToQt(history_.lineTotals().quantity));
    lineArea_->setText(ToQt(history_.lineTotals().area));
}

void CHistoryDlg::currentOrderChanged(int row) {
    // While core rebuilds the list the view moves its current cell on its own; core has
    // already decided what is selected then.
    if (followingCore_) {
        return;
    }
    // The core loads the chosen order's lines, which reach the line grid through the bridge. With
    // -1 no order is selected.
    history_.select(row);
    showLineTotals();
}

void CHistoryDlg::deleteSelected() {
    // The delete can rebuild the order list, so the same guard as in runQuery applies.
    followingCore_ = true;
    bool deleted = history_.deleteSelected();
    followingCore_ = false;
    // The clear comes after followingCore_ is lowered, so the current-row change it causes reaches
    // the core as history_.select(-1).
    if (deleted) {
        // A delete leaves no order selected, as the emptied line grid shows.
        orders_->selectionModel()->clear();
    }
    showTotals();
    showLineTotals();
}

void CHistoryDlg::reprintSelected() {
    // Nothing happens when the core returns no cells or when no reprint function was given.
    if (std::optional<StoredOrderCells> input = history_.reprintSelected()) {
        if (reprint_) {
            reprint_(*input);
        }
    }
}

void CHistoryDlg::openReport() {
    // The report runs as a modal child that shares the database, folder, prompter, clock, opener
    // and export chooser.
    CReportDlg dialog(db_, data_, prompter_, clock_, open_, this);
    dialog.setExportFileChooser(exportChooser_);
    dialog.exec();
}

void CHistoryDlg::exportListed() {
    // A fresh exporter is built for each click, writing to the data folder and opening results
    // with open_.
    SpreadsheetExport exporter(data_.folder(), prompter_, open_);
    // The right is checked before the save dialog opens.
    exporter.setFileChooser(ExportFileChoice(exportChooser_, this));
    // The core writes the orders currently listed, so the export follows the last query.
    history_.exportListed(exporter);
}

}  // namespace fotodesk::ui
