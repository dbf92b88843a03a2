/*
 * A dialog that measures the images of a chosen folder on a ScanRunner worker and turns them into
 * order lines. startScan gathers prices, scan rules, the folder, the subfolder option and the
 * picker's defaults into a FolderScanJob and starts the runner. The runner's counted, measured,
 * progressed and finished signals drive the progress bar, the ScanResultsModel shown in the grid,
 * the status text and the totals labels. returnResults stops any scan, builds lines_ from the
 * model's results and accepts. done and the destructor cancel the runner.
 */
#include "CScanAreaDlg.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "AreaTypePicker.h"
#include "CScanRuleDlg.h"
#include "ScanResultsModel.h"
#include "ScanRunner.h"
#include "area/AreaPriceTable.h"
#include "area/ScanRuleSet.h"
#include "area/VipsMeasure.h"
#include "common/AmountColumns.h"
#include "common/CommandButton.h"
#include "common/ControlId.h"
#include "common/NumberText.h"
#include "common/Prompter.h"
#include "common/QtText.h"
#include "common/ShopNames.h"
#include "data/DbError.h"

namespace fotodesk::ui {
namespace {

// The folder chosen last through "...", for the next browse in this run of the program.
QString& LastBrowsedFolder() {
    // This function-local static is shared by every instance in this process and starts empty, so
    // the first browse passes no start folder.
    static QString folder;
    return folder;
}

// Makes a bold blue value label; the caption given to SetValueLabelId is the text of the label
// shown beside it.
QLabel* ValueLabel(QWidget* parent, int id, const QString& name, const QString& caption,
                   const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setMinimumWidth(70);
    label->setStyleSheet(QStringLiteral("font-weight: bold; color: #1565c0;"));
    SetValueLabelId(label, id, name, caption);
    return label;
}

}  // namespace

CScanAreaDlg::CScanAreaDlg(Database& db, Prompter& prompter, const DataFolder& dataFolder,
                           const std::string& customer, bool customerHasOwnPrices, QWidget* parent)
    : QDialog(parent),
      db_(db),
      prompter_(prompter),
      data_(dataFolder),
      customer_(customer),
      customerHasOwnPrices_(customerHasOwnPrices) {
    setWindowTitle(QStringLiteral("自动扫描开单"));
    setObjectName(QStringLiteral("CScanAreaDlg"));

    folder_ = new QLineEdit(this);
    SetControlId(folder_, kFolder, QStringLiteral("folderEdit"), QStringLiteral("选择图片文件夹"));
    QPushButton* browse =
        CommandButton(QStringLiteral("..."), kBrowse, QStringLiteral("browseButton"), this, 0);
    browse->setFixedWidth(36);
    QPushButton* start =
        CommandButton(QStringLiteral("开始扫描"), kStart, QStringLiteral("startButton"), this, 0);
    QPushButton* clear =
        CommandButton(QStringLiteral("清空记录"), kClear, QStringLiteral("clearButton"), this, 0);
    QPushButton* rules =
        CommandButton(QStringLiteral("扫描规则"), kRules, QStringLiteral("rulesButton"), this, 0);

    // The empty initial price leaves the price label blank until the table supplies a first row.
    typePicker_ = new AreaTypePicker(db_, prompter_, customer_, customerHasOwnPrices_,
                                     AreaPriceTable::Query::kScan, QString(), this);
    // The customer label's shown text also serves as its control caption.
    QString customerText = QStringLiteral("当前客户：%1").arg(ToQt(ShownCustomerName(customer_)));
    auto* customerLabel = new QLabel(customerText, this);
    SetControlId(customerLabel, kCustomer, QStringLiteral("customerLabel"), customerText);

    mergeSamePath_ = new QCheckBox(QStringLiteral("尺寸相同合并数量(只合并相同路径)"), this);
    SetControlId(mergeSamePath_, kMergeSamePath, QStringLiteral("mergeSamePathBox"),
                 mergeSamePath_->text());
    mergeAll_ = new QCheckBox(QStringLiteral("尺寸相同合并数量(合并所有)"), this);
    SetControlId(mergeAll_, kMergeAll, QStringLiteral("mergeAllBox"), mergeAll_->text());
    subfolders_ = new QCheckBox(QStringLiteral("包含子文件夹"), this);
    SetControlId(subfolders_, kSubfolders, QStringLiteral("subfoldersBox"), subfolders_->text());
    summaryOnly_ = new QCheckBox(QStringLiteral("只返回总面积和总数量"), this);
    SetControlId(summaryOnly_, kSummaryOnly, QStringLiteral("summaryOnlyBox"),
                 summaryOnly_->text());

    totalQuantity_ = ValueLabel(this, kTotalQuantity, QStringLiteral("totalQuantityLabel"),
                                QStringLiteral("总数量："), QStringLiteral("0"));
    totalArea_ = ValueLabel(this, kTotalArea, QStringLiteral("totalAreaLabel"),
                            QStringLiteral("总面积："), QStringLiteral("0"));
    totalAmount_ = ValueLabel(this, kTotalAmount, QStringLiteral("totalAmountLabel"),
                              QStringLiteral("总金额："), QStringLiteral("0"));
    status_ = new QLabel(QString::fromUtf8(kStatusReady), this);
    SetControlId(status_, kStatus, QStringLiteral("statusLabel"), QStringLiteral("状态："));
    status_->setMinimumWidth(200);
    progress_ = new QProgressBar(this);
    // A 0..1 range with value 0 shows an empty bar; startScan switches to 0..0, Qt's busy
    // indicator, until onCounted sets the real range.
    progress_->setRange(0, 1);
    progress_->setValue(0);
    progress_->setTextVisible(false);
    SetControlId(progress_, kProgress, QStringLiteral("scanProgress"), QStringLiteral("扫描进度"));

    model_ = new ScanResultsModel(this);
    grid_ = new QTableView(this);
    grid_->setModel(model_);
    SetControlId(grid_, kGrid, QStringLiteral("resultGrid"), QStringLiteral("扫描结果"));
    // Results are read-only here; they change only through the model's add, finish and clear.
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->verticalHeader()->hide();
    grid_->verticalHeader()->setDefaultSectionSize(18);
    grid_->horizontalHeader()->setFixedHeight(22);
    // Widths are set per model column; kRemark takes the leftover width below.
    grid_->setColumnWidth(ScanRow::kNumber, 40);
    grid_->setColumnWidth(ScanRow::kProcessingType, 150);
    grid_->setColumnWidth(ScanRow::kQuantity, 55);
    grid_->setColumnWidth(ScanRow::kArea, 100);
    grid_->setColumnWidth(ScanRow::kSubtotal, 100);
    for (int column : {ScanRow::kLength, ScanRow::kWidth, ScanRow::kUnitPrice}) {
        grid_->setColumnWidth(column, 80);
    }
    grid_->setColumnWidth(ScanRow::kRemark, 200);
    grid_->horizontalHeader()->setSectionResizeMode(ScanRow::kRemark, QHeaderView::Stretch);
    // The level column stays in the model but is not shown.
    grid_->setColumnHidden(ScanRow::kLevel, true);
    ShowAmountColumns(grid_, {ScanRow::kUnitPrice, ScanRow::kSubtotal},
                      {ScanRow::kLength, ScanRow::kWidth, ScanRow::kQuantity, ScanRow::kArea});

    auto* returnButton = new QPushButton(QStringLiteral("返回扫描结果"), this);
    SetControlId(returnButton, kReturn, QStringLiteral("returnButton"), returnButton->text());
    // Enter outside the grid returns the results.
    returnButton->setDefault(true);
    QPushButton* cancel =
        CommandButton(QStringLiteral("取消"), kCancel, QStringLiteral("cancelButton"), this, 0);

    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(new QLabel(QStringLiteral("选择图片文件夹"), this));
    folderRow->addWidget(folder_, 1);
    folderRow->addWidget(browse);
    folderRow->addSpacing(8);
    folderRow->addWidget(start);
    folderRow->addWidget(clear);
    folderRow->addWidget(rules);
    auto* typeRow = new QHBoxLayout;
    typeRow->addWidget(typePicker_, 1);
    typeRow->addSpacing(16);
    typeRow->addWidget(customerLabel);
    auto* optionRow = new QHBoxLayout;
    optionRow->addWidget(mergeSamePath_);
    optionRow->addWidget(mergeAll_);
    optionRow->addWidget(subfolders_);
    optionRow->addStretch();
    auto* totalsRow = new QHBoxLayout;
    totalsRow->addWidget(new QLabel(QStringLiteral("总数量："), this));
    totalsRow->addWidget(totalQuantity_);
    totalsRow->addWidget(new QLabel(QStringLiteral("总面积："), this));
    totalsRow->addWidget(totalArea_);
    totalsRow->addWidget(new QLabel(QStringLiteral("总金额："), this));
    totalsRow->addWidget(totalAmount_);
    totalsRow->addStretch();
    totalsRow->addWidget(new QLabel(QStringLiteral("状态："), this));
    totalsRow->addWidget(status_);
    auto* bottomRow = new QHBoxLayout;
    bottomRow->addWidget(summaryOnly_);
    bottomRow->addStretch();
    bottomRow->addWidget(returnButton);
    bottomRow->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(folderRow);
    layout->addLayout(typeRow);
    layout->addLayout(optionRow);
    layout->addWidget(grid_, 1);
    layout->addLayout(totalsRow);
    layout->addWidget(progress_);
    layout->addLayout(bottomRow);
    resize(900, 600);

    // The runner is a child of the dialog and is deleted with it. The destructor cancels it first.
    runner_ = new ScanRunner(this);
    connect(runner_, &ScanRunner::counted, this, &CScanAreaDlg::onCounted);
    connect(runner_, &ScanRunner::measured, this, &CScanAreaDlg::onMeasured);
    connect(runner_, &ScanRunner::progressed, this, &CScanAreaDlg::onProgressed);
    // The handlers below run on this dialog's thread, since the runner is a QObject that lives
    // here.
    connect(runner_, &ScanRunner::finished, this, &CScanAreaDlg::onFinished);

    connect(browse, &QPushButton::clicked, this, &CScanAreaDlg::browse);
    connect(start, &QPushButton::clicked, this, &CScanAreaDlg::startScan);
    connect(clear, &QPushButton::clicked, this, &CScanAreaDlg::clearResults);
    connect(rules, &QPushButton::clicked, this, &CScanAreaDlg::openRules);
    connect(returnButton, &QPushButton::clicked, this, &CScanAreaDlg::returnResults);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The two merge boxes exclude each other.
    connect(mergeSamePath_, &QCheckBox::toggled, this, [this](bool on) {
        if (on) {
            mergeAll_->setChecked(false);
        }
    });
    connect(mergeAll_, &QCheckBox::toggled, this, [this](bool on) {
        if (on) {
            mergeSamePath_->setChecked(false);
        }
    });
}

CScanAreaDlg::~CScanAreaDlg() {
    // The worker must not outlive the rows it reports to.
    runner_->cancel();
}

bool CScanAreaDlg::isScanning() const {
    return runner_->isRunning();
}

// Qt's accept, reject and Escape all end in done, so every way of closing cancels the worker
// before the dialog is hidden.
void CScanAreaDlg::done(int result) {
    runner_->cancel();
    QDialog::done(result);
}

// A cancelled folder dialog returns an empty string and keeps both the remembered folder and the
// edit unchanged.
void CScanAreaDlg::browse() {
    QString chosen = QFileDialog::getExistingDirectory(this, QStringLiteral("选择一个文件夹"),
                                                       LastBrowsedFolder());
    if (!chosen.isEmpty()) {
        LastBrowsedFolder() = chosen;
        folder_->setText(chosen);
    }
}

void CScanAreaDlg::startScan() {
    // A running scan ends first; what it found stays, as after any scan.
    runner_->stop();
    FolderScanJob job;
    // If prices fail to load, the error is reported and the scan still runs with job.prices left
    // as constructed.
    try {
        job.prices = AreaPriceTable::Load(db_, customer_, customerHasOwnPrices_);
    } catch (const DbError& e) {
        prompter_.tell(kTitleApplication, e.description());
    }
    // Rules are read from the data folder on each start, so edits saved through "扫描规则" apply to
    // the next scan.
    job.rules = ScanRuleSet::LoadForScan(data_);
    // With no folder the runner has already been stopped, but the status and progress bar keep
    // their last state.
    if (folder_->text().isEmpty()) {
        prompter_.tell(kTitleHint, kNoFolderMessage);
        return;
    }
    job.folder = FromQt(folder_->text());
    job.includeSubfolders = subfolders_->isChecked();
    job.defaultProcessingType = FromQt(typePicker_->processingType());
    // The price label's text is converted to a number for files that no rule prices.
    job.defaultPrice = ReadDouble(FromQt(typePicker_->priceText()));
    // The desktop program has libvips loaded: other formats are read in this process.
    job.imageLibrary = MeasureWithVips;
    status_->setText(QString::fromUtf8(kStatusScanning));
    // The bar stays busy until onCounted gives a file count.
    progress_->setRange(0, 0);
    // The job is moved into the runner, so the running scan keeps the rules and prices read here
    // even if they change later.
    runner_->start(std::move(job));
}

// The status goes back to "就绪" only when a scan was stopped; after a finished scan it keeps
// "扫描完成！".
void CScanAreaDlg::clearResults() {
    if (runner_->isRunning()) {
        runner_->stop();
        status_->setText(QString::fromUtf8(kStatusReady));
    }
    progress_->setRange(0, 1);
    progress_->setValue(0);
    model_->clear();
    // The totals labels are refilled from the emptied model.
    showTotals();
}

void CScanAreaDlg::openRules() {
    // Runs modally on the stack. The rule dialog saves its rules itself when it closes.
    CScanRuleDlg rules(db_, prompter_, data_, this);
    rules.exec();
}

void CScanAreaDlg::returnResults() {
    if (runner_->isRunning()) {
        runner_->stop();
    }
    const ScanResults& results = model_->results();
    // The summary line takes the picker's current type and price, not the types of individual
    // rows.
    if (summaryOnly_->isChecked()) {
        lines_ = {ScanSummaryLine(FromQt(typePicker_->processingType()),
                                  FromQt(typePicker_->priceText()), results.totals(),
                                  results.rows())};
    } else {
        // Each result row becomes its own order line.
        lines_ = ScanRowsToOrderLines(results.rows());
    }
    accept();
}

void CScanAreaDlg::onCounted(int total) {
    // A folder with no images gives a total of 0; the floor of 1 turns that into 0..1 instead of
    // 0..0, which would leave the bar busy.
    progress_->setRange(0, std::max(total, 1));
    progress_->setValue(0);
}

void CScanAreaDlg::onMeasured(const std::vector<ScannedFile>& files) {
    // The merge boxes count as they are when the files arrive, as the walk reads them anew
    // for every folder.
    ScanMergeMode mode = mergeSamePath_->isChecked() ? ScanMergeMode::kSameFolder
                         : mergeAll_->isChecked()    ? ScanMergeMode::kAll
                                                     : ScanMergeMode::kNone;
    // The model merges the new files according to the mode and then updates the grid.
    model_->add(files, mode);
}

void CScanAreaDlg::onProgressed(int processed, const QString& fileName) {
    progress_->setValue(processed);
    status_->setText(fileName);
}

// A stopped scan and a completed one both end here and show "扫描完成！", because the completion flag
// is not read.
void CScanAreaDlg::onFinished(bool) {
    model_->finish();
    showTotals();
    // A maximum of 0 means onCounted never arrived, so the busy indicator is turned off.
    if (progress_->maximum() == 0) {
        progress_->setRange(0, 1);
    }
    status_->setText(QString::fromUtf8(kStatusDone));
}

void CScanAreaDlg::showTotals() {
    // All three labels come from the model's current totals, so this call also serves after
    // clearing.
    const ScanTotals& totals = model_->results().totals();
    totalQuantity_->setText(ToQt(totals.quantity));
    totalArea_->setText(ToQt(totals.area));
    totalAmount_->setText(ToQt(totals.amount));
}

}  // namespace fotodesk::ui
