/*
 * Lets the operator set one customer's special prices, either by applying a discount to ticked
 * rows or by typing a price into the grid, in service mode or area mode. The CustomerPrices member
 * holds the rows, ticks and mode. Each handler first changes that model, then redraws the affected
 * cells or the whole grid from it. Grid columns are the row's own cells shifted right by two,
 * after a number column and a tick column, so the model's special-price cell index plus two gives
 * the editable grid column. The filling_ flag is raised while the dialog writes the grid itself,
 * so only the operator's own edits reach the model.
 */
#include "CCustomerPriceDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

#include "CustomerGrid.h"
#include "SpecialPriceDelegate.h"
#include "common/AmountColumns.h"
#include "common/CommandButton.h"
#include "common/ControlId.h"
#include "common/QtText.h"
#include "common/TableWidgetBatch.h"

namespace fotodesk::ui {

// Builds the controls, wires them, then loads the first business type. setUpGridColumns must run
// before showRows, because showRows sets the editable flag on the column that setUpGridColumns
// picks.
CCustomerPriceDlg::CCustomerPriceDlg(Database& db, Prompter& prompter, const std::string& customer,
                                     QWidget* parent)
    : QDialog(parent), prices_(db, prompter, customer) {
    setWindowTitle(QStringLiteral("独立定价"));
    setObjectName(QStringLiteral("CCustomerPriceDlg"));

    auto* name = new QLabel(ToQt(customer), this);
    SetControlId(name, kCustomer, QStringLiteral("customerLabel"), name->text());
    StyleLabel(name, 18, "blue");
    serviceMode_ = new QRadioButton(QStringLiteral("业务价调整"), this);
    SetControlId(serviceMode_, kServiceMode, QStringLiteral("serviceModeRadio"),
                 serviceMode_->text());
    areaMode_ = new QRadioButton(QStringLiteral("平米价调整"), this);
    SetControlId(areaMode_, kAreaMode, QStringLiteral("areaModeRadio"), areaMode_->text());
    // Only the button is checked here; the columns follow prices_.mode(), not this button.
    serviceMode_->setChecked(true);
    auto* discountLabel = new QLabel(QStringLiteral("折扣优惠(%)"), this);
    SetControlId(discountLabel, kDiscountLabel, QStringLiteral("discountLabel"),
                 discountLabel->text());
    discount_ = new QLineEdit(this);
    SetControlId(discount_, kDiscount, QStringLiteral("discountEdit"), discountLabel->text());
    discount_->setMaximumWidth(80);
    tickAll_ = new QCheckBox(QStringLiteral("全选"), this);
    SetControlId(tickAll_, kTickAll, QStringLiteral("tickAllCheck"), tickAll_->text());
    auto* bulk = CommandButton(QStringLiteral("批量调价"), kBulkAdjust,
                               QStringLiteral("bulkAdjustButton"), this, 0);
    auto* save =
        CommandButton(QStringLiteral("保存调价"), kSave, QStringLiteral("saveButton"), this, 0);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("客户名："), this));
    top->addWidget(name);
    top->addSpacing(24);
    top->addWidget(serviceMode_);
    top->addWidget(areaMode_);
    top->addStretch();

    auto* adjust = new QHBoxLayout;
    adjust->addWidget(discountLabel);
    adjust->addWidget(discount_);
    adjust->addWidget(tickAll_);
    adjust->addWidget(bulk);
    adjust->addWidget(save);
    adjust->addStretch();

    auto* typeGroup = new QGroupBox(QStringLiteral("业务类型及业务类别"), this);
    SetControlId(typeGroup, kTypeGroup, QStringLiteral("typeGroup"), typeGroup->title());
    auto* typeLayout = new QHBoxLayout(typeGroup);
    // One radio per entry of kBusinessTypes, four in all. The lambda captures i by value, so each
    // button passes its own index to chooseType.
    for (int i = 0; i < 4; ++i) {
        types_[i] = new QRadioButton(QString::fromUtf8(kBusinessTypes[size_t(i)]), typeGroup);
        SetControlId(types_[i], kFirstType + i, QStringLiteral("typeRadio%1").arg(i),
                     types_[i]->text());
        typeLayout->addWidget(types_[i]);
        connect(types_[i], &QRadioButton::clicked, this, [this, i] { chooseType(i); });
    }
    // setChecked does not emit clicked, so this marks the first type without running chooseType;
    // the constructor loads that type itself below.
    types_[0]->setChecked(true);
    category_ = new QComboBox(typeGroup);
    SetControlId(category_, kCategory, QStringLiteral("categoryBox"),
                 QStringLiteral("选择业务类别"));
    category_->setMinimumWidth(160);
    typeLayout->addSpacing(16);
    typeLayout->addWidget(new QLabel(QStringLiteral("选择业务类别"), typeGroup));
    typeLayout->addWidget(category_);
    typeLayout->addStretch();

    auto* listGroup = new QGroupBox(QStringLiteral("业务价列表"), this);
    grid_ = new QTableWidget(listGroup);
    SetControlId(grid_, kGrid, QStringLiteral("priceGrid"), listGroup->title());
    // Both delegates are children of the grid and are reassigned to columns whenever the mode
    // changes the layout.
    specialPrice_ = new SpecialPriceDelegate(grid_);
    doorPrice_ = new AmountDelegate(AmountDelegate::Kind::Money, grid_);
    auto* listLayout = new QVBoxLayout(listGroup);
    listLayout->addWidget(grid_);

    auto* hints = new QVBoxLayout;
    for (const char* text :
         {"方式一，批量调价：输入折扣，在表格中勾选需要调价的业务（只对选中业务调价），"
          "执行批量调价。",
          "方式二，表格输入调价：在表格中直接输入价格，保存调价。"}) {
        auto* hint = new QLabel(QString::fromUtf8(text), this);
        StyleLabel(hint, 12, "#1565c0", false);
        hints->addWidget(hint);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(hints);
    layout->addLayout(adjust);
    layout->addWidget(typeGroup);
    layout->addWidget(listGroup, 1);
    resize(860, 600);

    connect(serviceMode_, &QRadioButton::clicked, this,
            [this] { chooseMode(CustomerPrices::Mode::Services); });
    connect(areaMode_, &QRadioButton::clicked, this,
            [this] { chooseMode(CustomerPrices::Mode::Areas); });
    // activated fires only on the operator's choice, not when showCategories refills the box.
    connect(category_, &QComboBox::activated, this, &CCustomerPriceDlg::chooseCategory);
    connect(tickAll_, &QCheckBox::clicked, this, &CCustomerPriceDlg::tickAllToggled);
    connect(grid_, &QTableWidget::cellClicked, this, &CCustomerPriceDlg::cellClicked);
    connect(grid_, &QTableWidget::cellChanged, this, &CCustomerPriceDlg::cellEdited);
    // bulkAdjust reads the discount text. The grid is redrawn only when it reports success, so a
    // refused discount leaves the shown prices as they were.
    connect(bulk, &QPushButton::clicked, this, [this] {
        if (prices_.bulkAdjust(FromQt(discount_->text()))) {
            showRows();
        }
    });
    connect(save, &QPushButton::clicked, this, [this] {
        // A price still being typed counts: close the editor so its text reaches the row.
        grid_->setCurrentCell(-1, -1);
        // After saving, the rows are redrawn so the grid shows what the model now holds.
        prices_.save();
        showRows();
    });

    // Load order: first the data for the first type, then the columns, then the category list and
    // the rows, which depend on both.
    prices_.loadServiceType(kBusinessTypes[0]);
    setUpGridColumns();
    showCategories();
    showRows();
}

// Picks the header set from prices_.mode(): eight columns for services, five for areas.
void CCustomerPriceDlg::setUpGridColumns() {
    if (prices_.mode() == CustomerPrices::Mode::Services) {
        SetUpGrid(grid_,
                  {QStringLiteral("序号"), QStringLiteral("选择"), QStringLiteral("业务类型"),
                   QStringLiteral("业务类别"), QStringLiteral("业务名称"), QStringLiteral("单位"),
                   QStringLiteral("单价"), QStringLiteral("特殊价")},
                  {40, 50, 100, 180, 180, 55, 75, 75});
    } else {
        SetUpGrid(grid_,
                  {QStringLiteral("序号"), QStringLiteral("选择"), QStringLiteral("加工类型/相纸"),
                   QStringLiteral("平米价"), QStringLiteral("特殊价")},
                  {40, 50, 200, 100, 100});
    }
    // Both prices are amounts; only the special price cells are edited, on a click, through
    // the in-place editor.
    const int special = int(prices_.specialPriceCell()) + 2;
    // Every column is set, with nullptr for the rest. Otherwise a delegate left over from the
    // other mode's layout would stay on a column that now holds different data.
    for (int column = 0; column < grid_->columnCount(); ++column) {
        grid_->setItemDelegateForColumn(column, column == special       ? specialPrice_
                                                : column == special - 1 ? doorPrice_
                                                                        : nullptr);
    }
    // An editor opens when a cell becomes current or when an already selected cell is clicked, but
    // only on items that showRows flagged as editable.
    grid_->setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::SelectedClicked);
}

// Rebuilds every grid row from prices_.rows(): the number, the tick mark or an empty string, then
// the row's own cells.
void CCustomerPriceDlg::showRows() {
    // Raised before FillGrid because writing text and changing item flags both emit cellChanged.
    // Without it, cellEdited would pass those writes to the model as typed prices.
    filling_ = true;
    std::vector<std::vector<std::string>> rows;
    for (const auto& row : prices_.rows()) {
        std::vector<std::string> cells = {std::to_string(row.number), row.ticked ? kTickMark : ""};
        cells.insert(cells.end(), row.cells.begin(), row.cells.end());
        rows.push_back(std::move(cells));
    }
    FillGrid(grid_, rows);
    const int special = int(prices_.specialPriceCell()) + 2;
    {
        TableWidgetBatch batch(grid_, grid_->rowCount());
        // Only the special-price column is made editable. The loop relies on FillGrid having
        // created an item in each of its cells.
        for (int r = 0; r < grid_->rowCount(); ++r) {
            grid_->item(r, special)
                ->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
        }
    }
    filling_ = false;
}

// Refills the category box from prices_.categories() with its signals blocked, then shows the
// first entry. With no categories the box stays empty and has no current item.
void CCustomerPriceDlg::showCategories() {
    QSignalBlocker block(category_);
    category_->clear();
    for (const std::string& category : prices_.categories()) {
        category_->addItem(ToQt(category));
    }
    category_->setCurrentIndex(0);
}

// Clears the select-all box only; the row ticks in prices_ are left alone. Every caller reloads or
// redraws the rows afterwards.
void CCustomerPriceDlg::untickAll() {
    QSignalBlocker block(tickAll_);
    tickAll_->setChecked(false);
}

// Categories depend on the chosen type, so the list is refilled before the rows are redrawn.
void CCustomerPriceDlg::chooseType(int type) {
    untickAll();
    prices_.loadServiceType(kBusinessTypes[size_t(type)]);
    showCategories();
    showRows();
}

// The category is read back by name from the box entry at index.
void CCustomerPriceDlg::chooseCategory(int index) {
    prices_.loadCategory(FromQt(category_->itemText(index)));
    untickAll();
    showRows();
}

// The type radios and the category box are usable only in service mode.
void CCustomerPriceDlg::chooseMode(CustomerPrices::Mode mode) {
    untickAll();
    const bool services = mode == CustomerPrices::Mode::Services;
    for (QRadioButton* type : types_) {
        type->setEnabled(services);
    }
    category_->setEnabled(services);
    // Resets the type choice to the first without emitting clicked.
    types_[0]->setChecked(true);
    prices_.setMode(mode);
    // Old rows are dropped before the column layout changes, so setUpGridColumns works on an empty
    // grid.
    grid_->setRowCount(0);
    setUpGridColumns();
    showCategories();
    showRows();
}

// Column 1 is the tick column; clicks anywhere else are ignored.
void CCustomerPriceDlg::cellClicked(int row, int column) {
    if (column != 1 || row < 0) {
        return;
    }
    prices_.toggleTick(size_t(row));
    // Only this one cell is rewritten. The text change emits cellChanged, which cellEdited ignores
    // because column 1 is not the special-price column.
    grid_->item(row, 1)->setText(prices_.rows()[size_t(row)].ticked ? QString::fromUtf8(kTickMark)
                                                                    : QString());
}

// Forwards a typed special price to the same row of the model. Grid rows and prices_.rows() share
// indexes because showRows writes them in order.
void CCustomerPriceDlg::cellEdited(int row, int column) {
    if (filling_ || column != int(prices_.specialPriceCell()) + 2) {
        return;
    }
    prices_.setSpecialPrice(size_t(row), FromQt(grid_->item(row, column)->text()));
}

// Ticks or unticks every model row, then writes the matching mark into each tick cell without a
// full redraw.
void CCustomerPriceDlg::tickAllToggled(bool on) {
    prices_.tickAll(on);
    for (int r = 0; r < grid_->rowCount(); ++r) {
        grid_->item(r, 1)->setText(on ? QString::fromUtf8(kTickMark) : QString());
    }
}

}  // namespace fotodesk::ui
