/*
 * Runs the photo-selection dialog. The thumbnail browser reports the current photo, which drives
 * currentPhoto_ and the preview window. The type, category and service combo boxes refill one
 * another in cascade and leave the chosen service's unit and price in currentUnit_ and
 * currentPrice_. Add, modify, delete and clear change selection_, and showSelection then redraws
 * the grid and totals from its rows. Submitting turns the selection into lines_, can copy the
 * photos with a progress window and accepts. done stops the thumbnail worker, hides the preview,
 * keeps the last folder and empties lines_ unless the dialog was accepted.
 */
#include "CPhotoPickDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTableWidget>
#include <QVBoxLayout>

#include "CImagePreviewWnd.h"
#include "PhotoBrowserPanel.h"
#include "common/AmountColumns.h"
#include "common/Clock.h"
#include "common/CommandButton.h"
#include "common/ControlId.h"
#include "common/DesktopOpen.h"
#include "common/ListGrid.h"
#include "common/OpenWithDesktop.h"
#include "common/Prompter.h"
#include "common/QtText.h"
#include "common/ScreenFit.h"
#include "common/TableWidgetBatch.h"
#include "data/DbError.h"
#include "photo/ProductionCopier.h"

namespace fotodesk::ui {

namespace {

// Rows are held at this height: it is both the default and the minimum section size of the grid.
constexpr int kRowHeight = 18;
constexpr int kHeaderHeight = 22;

// Copies with a progress window only when there are enough photos to make it worth one.
constexpr int kProgressFromRows = 20;

}  // namespace

CPhotoPickDlg::CPhotoPickDlg(Database& db, Prompter& prompter, Clock& clock, DataFolder dataFolder,
                             const std::string& customer, bool customerHasOwnPrices,
                             QWidget* parent)
    : QDialog(parent),
      prompter_(prompter),
      catalogue_(db, customer, customerHasOwnPrices),
      settings_(dataFolder.backupSettings()) {
    setWindowTitle(QStringLiteral("选片开单"));
    setObjectName(QStringLiteral("CPhotoPickDlg"));
    setSizeGripEnabled(true);

    browser_ = new PhotoBrowserPanel(prompter_, this);
    // The dialog owns the preview as a child, but it is a window of its own and is only shown
    // while 选片时显示大图 is checked.
    preview_ = new CImagePreviewWnd(this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(browser_, 3);
    layout->addWidget(buildServicePanel());
    layout->addWidget(buildSelectionGrid(), 2);
    layout->addWidget(buildDestinationPanel());

    connect(browser_, &PhotoBrowserPanel::currentPhotoChanged, this, &CPhotoPickDlg::photoChanged);
    // The preview's close button unchecks the box, so previewSwitched(false) runs and focus
    // returns to the thumbnails.
    connect(preview_, &CImagePreviewWnd::closedByOperator, this,
            [this] { showPreview_->setChecked(false); });

    // Filling the whole cascade here sets currentUnit_ and currentPrice_ before the first 增加.
    fillTypes();
    destination_->setText(
        ToQt(ProductionCopier::defaultDestination(FromQt(QDir::homePath()), clock.now()).string()));
    copyAfterSubmit_->setChecked(settings_.copyAfterSelect());
    // The tree opens where the operator left off, else at the pictures or home folder.
    browser_->chooseFolder(PhotoSettings::StartFolder(
        settings_.lastFolder(),
        FromQt(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation)),
        FromQt(QDir::homePath())));
    // Connected after the initial state, so that opening the dialog writes nothing.
    connect(copyAfterSubmit_, &QCheckBox::toggled, this, &CPhotoPickDlg::copySettingChanged);

    // Low enough for a 1366 x 768 screen with a title bar and a panel of 40 pixels, so that
    // the submit row stays on screen; smaller on a smaller screen, where the lists shrink.
    resize(1060, 680);
    FitToScreen(this);
}

CPhotoPickDlg::~CPhotoPickDlg() = default;

QWidget* CPhotoPickDlg::buildServicePanel() {
    auto* panel = new QWidget(this);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);

    // The boxes are editable but NoInsert, so typed text is never added as an item. The cascades
    // read currentText, so typed text is what gets looked up.
    auto makeCombo = [&](int id, const QString& label, const QString& name, int width) {
        auto* box = new QComboBox(panel);
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        box->setMinimumWidth(width);
        SetControlId(box, id, name, label);
        row->addWidget(new QLabel(label, panel));
        row->addWidget(box);
        return box;
    };
    typeBox_ = makeCombo(kServiceType, QStringLiteral("业务类型"), QStringLiteral("typeBox"), 80);
    categoryBox_ =
        makeCombo(kCategory, QStringLiteral("业务类别"), QStringLiteral("categoryBox"), 110);
    serviceBox_ = makeCombo(kService, QStringLiteral("业务"), QStringLiteral("serviceBox"), 110);
    // activated fires only on the operator's choice, not on setCurrentIndex. So each fill function
    // calls the next step of the cascade itself.
    connect(typeBox_, &QComboBox::activated, this, &CPhotoPickDlg::typeChosen);
    connect(categoryBox_, &QComboBox::activated, this, &CPhotoPickDlg::categoryChosen);
    connect(serviceBox_, &QComboBox::activated, this, &CPhotoPickDlg::serviceChosen);

    quantity_ = new QSpinBox(panel);
    // The quantity reaches PhotoSelection as the spin box's text, always a whole number from 1 to
    // 3000.
    quantity_->setRange(1, 3000);
    quantity_->setValue(1);
    SetControlId(quantity_, kQuantitySpin, QStringLiteral("quantitySpin"), QStringLiteral("数量"));
    // The spin box's inner edit field gets its own id beside that of the spin box.
    if (auto* edit = quantity_->findChild<QLineEdit*>()) {
        SetControlId(edit, kQuantity, QStringLiteral("quantityEdit"), QStringLiteral("数量"));
    }
    row->addWidget(new QLabel(QStringLiteral("数量"), panel));
    row->addWidget(quantity_);

    wholeFolder_ = new QCheckBox(QStringLiteral("添加整个文件夹"), panel);
    SetControlId(wholeFolder_, kWholeFolder, QStringLiteral("wholeFolderCheck"),
                 wholeFolder_->text());
    showPreview_ = new QCheckBox(QStringLiteral("选片时显示大图"), panel);
    SetControlId(showPreview_, kShowPreview, QStringLiteral("showPreviewCheck"),
                 showPreview_->text());
    connect(showPreview_, &QCheckBox::toggled, this, &CPhotoPickDlg::previewSwitched);
    row->addWidget(wholeFolder_);
    row->addWidget(showPreview_);
    row->addStretch();

    auto* add = CommandButton(QStringLiteral("增加"), kAdd, QStringLiteral("addButton"), panel, 0);
    auto* modify =
        CommandButton(QStringLiteral("修改"), kModify, QStringLiteral("modifyButton"), panel, 0);
    auto* remove =
        CommandButton(QStringLiteral("删除"), kDelete, QStringLiteral("deleteButton"), panel, 0);
    auto* clear =
        CommandButton(QStringLiteral("清空"), kClear, QStringLiteral("clearButton"), panel, 0);
    connect(add, &QPushButton::clicked, this, &CPhotoPickDlg::addClicked);
    connect(modify, &QPushButton::clicked, this, &CPhotoPickDlg::modifyClicked);
    connect(remove, &QPushButton::clicked, this, &CPhotoPickDlg::deleteClicked);
    connect(clear, &QPushButton::clicked, this, &CPhotoPickDlg::clearClicked);
    for (QPushButton* button : {add, modify, remove, clear}) {
        row->addWidget(button);
    }
    return panel;
}

QWidget* CPhotoPickDlg::buildSelectionGrid() {
    // The nine columns match, in order, the nine cells that showSelection writes per row.
    grid_ = new QTableWidget(0, 9, this);
    grid_->setHorizontalHeaderLabels(
        {QStringLiteral("序号"), QStringLiteral("文件名"), QStringLiteral("业务类别"),
         QStringLiteral("业务名称"), QStringLiteral("单位"), QStringLiteral("单价"),
         QStringLiteral("数量"), QStringLiteral("小计"), QStringLiteral("路径")});
    grid_->verticalHeader()->hide();
    grid_->verticalHeader()->setDefaultSectionSize(kRowHeight);
    grid_->verticalHeader()->setMinimumSectionSize(kRowHeight);
    grid_->horizontalHeader()->setFixedHeight(kHeaderHeight);
    grid_->horizontalHeader()->setStretchLastSection(true);
    grid_->setColumnWidth(0, 40);
    grid_->setColumnWidth(1, 145);
    grid_->setColumnWidth(4, 45);
    grid_->setColumnWidth(6, 45);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Rows change through 修改 only, so that a subtotal always matches its quantity and price.
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setStyleSheet(QStringLiteral("QTableWidget { background: white; }"));
    ShowAmountColumns(grid_, {5, 7}, {6});
    SetControlId(grid_, kSelectionGrid, QStringLiteral("selectionGrid"),
                 QStringLiteral("选片列表"));
    return grid_;
}

QWidget* CPhotoPickDlg::buildDestinationPanel() {
    auto* panel = new QWidget(this);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);

    // The totals start at 0; showSelection and clearClicked refresh them.
    totalQuantity_ = new QLabel(QStringLiteral("0"), panel);
    SetValueLabelId(totalQuantity_, kTotalQuantity, QStringLiteral("totalQuantityLabel"),
                    QStringLiteral("数量："));
    totalAmount_ = new QLabel(QStringLiteral("0"), panel);
    SetValueLabelId(totalAmount_, kTotalAmount, QStringLiteral("totalAmountLabel"),
                    QStringLiteral("金额："));
    for (QLabel* total : {totalQuantity_, totalAmount_}) {
        total->setMinimumWidth(60);
        total->setStyleSheet(QStringLiteral("color: #0000c0; font-weight: bold;"));
    }
    row->addWidget(new QLabel(QStringLiteral("数量："), panel));
    row->addWidget(totalQuantity_);
    row->addWidget(new QLabel(QStringLiteral("金额："), panel));
    row->addWidget(totalAmount_);
    row->addSpacing(16);

    destination_ = new QLineEdit(panel);
    destination_->setMinimumWidth(260);
    SetControlId(destination_, kDestination, QStringLiteral("destinationEdit"),
                 QStringLiteral("选好的图片的存放位置："));
    row->addWidget(new QLabel(QStringLiteral("选好的图片的存放位置："), panel));
    row->addWidget(destination_, 1);
    auto* change = CommandButton(QStringLiteral("更改目录"), kChangeDestination,
                                 QStringLiteral("changeDestinationButton"), panel, 0);
    connect(change, &QPushButton::clicked, this, &CPhotoPickDlg::changeDestinationClicked);
    row->addWidget(change);

    copyAfterSubmit_ = new QCheckBox(QStringLiteral("选片完成复制文件到指定位置"), panel);
    SetControlId(copyAfterSubmit_, kCopyAfterSubmit, QStringLiteral("copyAfterSubmitCheck"),
                 copyAfterSubmit_->text());
    row->addWidget(copyAfterSubmit_);

    auto* submit = new QPushButton(QStringLiteral("确认提交"), panel);
    submit->setDefault(true);
    SetControlId(submit, kSubmit, QStringLiteral("submitButton"), submit->text());
    connect(submit, &QPushButton::clicked, this, &CPhotoPickDlg::submitClicked);
    row->addWidget(submit);
    return panel;
}

void CPhotoPickDlg::showDbError(const DbError& error) {
    prompter_.tell(kTitleHint, error.description());
}

// A database error is shown, and whatever items were added before it stay. The first type is then
// chosen and the cascade runs anyway, with empty text when no type was found.
void CPhotoPickDlg::fillTypes() {
    typeBox_->clear();
    try {
        for (const std::string& type : catalogue_.types()) {
            typeBox_->addItem(ToQt(type));
        }
    } catch (const DbError& error) {
        showDbError(error);
    }
    if (typeBox_->count() > 0) {
        typeBox_->setCurrentIndex(0);
    }
    typeChosen();
}

// The categories of the type text as it stands, which may be typed rather than chosen.
void CPhotoPickDlg::typeChosen() {
    categoryBox_->clear();
    try {
        for (const std::string& category : catalogue_.categories(FromQt(typeBox_->currentText()))) {
            categoryBox_->addItem(ToQt(category));
        }
    } catch (const DbError& error) {
        showDbError(error);
    }
    if (categoryBox_->count() > 0) {
        categoryBox_->setCurrentIndex(0);
    }
    categoryChosen();
}

// Unit and price are taken from the first service before filling, matching index 0. With no
// services, both keep the previous service's values and serviceChosen is not called.
void CPhotoPickDlg::categoryChosen() {
    serviceBox_->clear();
    try {
        const auto services = catalogue_.services(FromQt(typeBox_->currentText()),
                                                  FromQt(categoryBox_->currentText()));
        if (!services.empty()) {
            currentUnit_ = services.front().unit;
            currentPrice_ = services.front().price;
        }
        for (const auto& service : services) {
            serviceBox_->addItem(ToQt(service.name));
        }
    } catch (const DbError& error) {
        showDbError(error);
    }
    if (serviceBox_->count() > 0) {
        serviceBox_->setCurrentIndex(0);
        serviceChosen();
    }
}

// The service is looked up by the three texts, and the stored unit and price change only when it
// is found.
void CPhotoPickDlg::serviceChosen() {
    try {
        if (const auto service = catalogue_.service(FromQt(typeBox_->currentText()),
                                                    FromQt(categoryBox_->currentText()),
                                                    FromQt(serviceBox_->currentText()))) {
            currentUnit_ = service->unit;
            currentPrice_ = service->price;
        }
    } catch (const DbError& error) {
        showDbError(error);
    }
}

// The category and service names come from the boxes' texts, but the unit and price are the last
// ones found. A typed name with no match therefore carries the previous service's unit and price.
PhotoSelection::Service CPhotoPickDlg::chosenService() const {
    return {FromQt(categoryBox_->currentText()), FromQt(serviceBox_->currentText()), currentUnit_,
            currentPrice_};
}

// A repeated name is ignored, so the preview is not decoded again. An empty name, with no photo
// current, hands the preview an empty file, which releases its picture.
void CPhotoPickDlg::photoChanged(const QString& name) {
    if (name == currentPhoto_) {
        return;
    }
    currentPhoto_ = name;
    const bool showImage = showPreview_->isChecked() && !name.isEmpty();
    // The picture is the file of the browser's current row, and is passed only while the preview
    // is switched on.
    preview_->showPhoto(
        name, showImage ? browser_->photoFile(browser_->currentRow()) : std::filesystem::path());
}

void CPhotoPickDlg::previewSwitched(bool on) {
    if (on) {
        // A photo already chosen shows at once, not after the next move.
        if (!currentPhoto_.isEmpty()) {
            // Without a current photo the window opens empty and fills on the next photo change.
            preview_->showPhoto(currentPhoto_, browser_->photoFile(browser_->currentRow()));
        }
        preview_->show();
        preview_->raise();
    } else {
        preview_->hide();
    }
    // Focus goes back to the thumbnail list, so the keyboard keeps moving through the photos.
    browser_->thumbnailList()->setFocus();
}

void CPhotoPickDlg::addClicked() {
    // The same folder, service and quantity text go into every row that this click adds.
    const std::string folder = FromQt(browser_->folder());
    const std::string quantity = FromQt(quantity_->text());
    int scrollTo = -1;
    // With the whole folder, every name the browser lists is added and scrollTo stays -1, so
    // showSelection keeps the current grid row.
    if (wholeFolder_->isChecked()) {
        std::vector<std::string> names;
        for (const QString& name : browser_->names()) {
            names.push_back(FromQt(name));
        }
        selection_.addAll(names, folder, chosenService(), quantity, browser_->photoFiles());
    } else {
        if (currentPhoto_.isEmpty()) {
            prompter_.tell(kTitleHint, kNoPhotoMessage);
            return;
        }
        // add returns the index of its row, which showSelection selects and scrolls to.
        scrollTo = int(selection_.add(FromQt(currentPhoto_), folder, chosenService(), quantity,
                                      browser_->photoFile(browser_->currentRow())));
    }
    showSelection(scrollTo);
    browser_->thumbnailList()->setFocus();
}

// A grid row beyond the selection's rows maps to -1, as does no current row.
int CPhotoPickDlg::currentRow() const {
    const int row = grid_->currentRow();
    return row >= 0 && size_t(row) < selection_.rows().size() ? row : -1;
}

void CPhotoPickDlg::modifyClicked() {
    const int row = currentRow();
    if (row < 0) {
        return;
    }
    // Only the category and service names and the quantity text are passed, not the stored unit
    // and price.
    selection_.modify(size_t(row), FromQt(categoryBox_->currentText()),
                      FromQt(serviceBox_->currentText()), FromQt(quantity_->text()));
    showSelection(row);
}

void CPhotoPickDlg::deleteClicked() {
    const int row = currentRow();
    if (row < 0) {
        return;
    }
    selection_.remove(size_t(row));
    // Without an argument, the same row index stays current when it still exists. Deleting row 2
    // of 5 leaves row 2, formerly row 3, current; deleting the last row leaves none set here.
    showSelection();
}

void CPhotoPickDlg::clearClicked() {
    // Resets the selection, the current photo, the thumbnail selection and the preview, which gets
    // an empty title and releases its picture.
    selection_.clear();
    currentPhoto_.clear();
    browser_->thumbnailList()->clearSelection();
    preview_->showPhoto(QString(), std::filesystem::path());
    showSelection();
    totalQuantity_->setText(QStringLiteral("0"));
    totalAmount_->setText(QStringLiteral("0"));
}

void CPhotoPickDlg::showSelection(int scrollTo) {
    // The current row is read before the batch resizes the grid.
    const int keepRow = scrollTo >= 0 ? scrollTo : currentRow();
    const auto& rows = selection_.rows();
    {
        // The batch's scope closes before the current cell is set and the grid is scrolled.
        TableWidgetBatch batch(grid_, int(rows.size()));
        for (size_t i = 0; i < rows.size(); ++i) {
            const PhotoSelection::Row& r = rows[i];
            const std::string* cells[] = {&r.number, &r.fileName, &r.category, &r.service, &r.unit,
                                          &r.price,  &r.quantity, &r.subtotal, &r.folder};
            for (int column = 0; column < 9; ++column) {
                QTableWidgetItem* item = grid_->item(int(i), column);
                // Existing items are reused and only missing cells get a new item.
                if (item == nullptr) {
                    item = new QTableWidgetItem;
                    grid_->setItem(int(i), column, item);
                }
                item->setText(ToQt(*cells[column]));
            }
            grid_->item(int(i), 0)->setBackground(FixedCellColour());
        }
    }
    // An index beyond the new row count, such as after deleting the last row, sets no current
    // cell.
    if (keepRow >= 0 && keepRow < grid_->rowCount()) {
        grid_->setCurrentCell(keepRow, 0);
        grid_->scrollToItem(grid_->item(keepRow, 0));
    }
    totalQuantity_->setText(ToQt(selection_.totalQuantityText()));
    totalAmount_->setText(ToQt(selection_.totalAmountText()));
}

void CPhotoPickDlg::changeDestinationClicked() {
    const QString chosen = QFileDialog::getExistingDirectory(
        this, QStringLiteral("选择一个文件夹"), destination_->text(), QFileDialog::ShowDirsOnly);
    // A cancelled folder dialog returns an empty string, which leaves the text as it was.
    if (!chosen.isEmpty()) {
        destination_->setText(chosen);
    }
}

void CPhotoPickDlg::copySettingChanged(bool on) {
    // The setting is stored on each toggle. A failed save is only reported, and the box stays as
    // the operator set it.
    if (!settings_.setCopyAfterSelect(on)) {
        prompter_.tell(kTitleHint, kSettingNotSavedMessage);
    }
}

void CPhotoPickDlg::submitClicked() {
    std::optional<std::filesystem::path> destination;
    // An empty selection never copies, even when the box is checked.
    const bool copy = copyAfterSubmit_->isChecked() && !selection_.empty();
    if (copy) {
        // The destination is parsed from the edit's text, with the home folder passed as well.
        // With no usable result, the dialog stays open and nothing is submitted.
        destination = ProductionCopier::destinationFromText(FromQt(destination_->text()),
                                                            FromQt(QDir::homePath()));
        if (!destination) {
            prompter_.tell(kTitleHint, ProductionCopier::kNoDestinationMessage);
            destination_->setFocus();
            return;
        }
    }
    // The thumbnail worker is stopped before the copy starts.
    browser_->stopThumbnails();
    // The lines are taken before copying, so they are returned whatever the copy's outcome.
    lines_ = selection_.orderLines();
    if (copy) {
        const int total = int(selection_.rows().size());
        std::optional<QProgressDialog> progress;
        // Only selections of 20 rows or more get a window-modal progress window, and it appears
        // only once the copy has run for 300 ms.
        if (total >= kProgressFromRows) {
            progress.emplace(QStringLiteral("正在复制图片……"), QString(), 0, total, this);
            progress->setWindowModality(Qt::WindowModal);
            progress->setMinimumDuration(300);
        }
        const auto result =
            ProductionCopier::copy(selection_.rows(), *destination, [&](size_t done, size_t) {
                if (progress) {
                    progress->setValue(int(done));
                }
            });
        if (progress) {
            progress->reset();
        }
        // Only when report returns true is the destination opened on the desktop. Failure to open
        // it is told, not fatal.
        if (ProductionCopier::report(result, *destination, prompter_)) {
            if (!OpenWithDesktop(*destination)) {
                prompter_.tell(kTitleHint, CannotOpenWithDesktopMessage(*destination));
            }
        }
    }
    // The dialog is accepted even after a failed copy.
    accept();
}

// accept, reject and the close button all end here.
void CPhotoPickDlg::done(int result) {
    // The worker and the preview end with the dialog, whatever closes it.
    browser_->stopThumbnails();
    // Hiding the preview releases its picture through its hideEvent.
    preview_->hide();
    // Kept for the next opening; a folder that cannot be kept only means the tree opens at
    // the pictures or home folder then, so nothing is said.
    if (!browser_->folderPath().empty()) {
        // The result of setLastFolder is ignored, and an empty folder is never stored.
        settings_.setLastFolder(browser_->folderPath());
    }
    if (result != QDialog::Accepted) {
        // Any way out other than 确认提交 leaves orderLines() empty.
        lines_.clear();
    }
    QDialog::done(result);
}

}  // namespace fotodesk::ui
