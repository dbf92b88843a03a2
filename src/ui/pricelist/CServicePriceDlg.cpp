/*
 * Builds and runs the service price dialog: business type radios and a category filter at the top,
 * category, name, unit and price fields with add, delete and modify buttons, and a grid of
 * services below. Choosing a type reloads list_ for it and refills both category boxes, and
 * choosing a filter narrows list_; either one redraws the grid from list_. The grid shows
 * list_.rows() in order, so its row numbers index that list directly, and each command changes
 * list_ first and the grid only when that succeeds. Selecting a grid row copies its entry into the
 * fields.
 */
#include "CServicePriceDlg.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "common/AmountColumns.h"
#include "common/BusinessTypeRadio.h"
#include "common/CommandButton.h"
#include "common/ControlId.h"
#include "common/ListGrid.h"
#include "common/QtText.h"

namespace fotodesk::ui {
CServicePriceDlg::CServicePriceDlg(Database& db, Prompter& prompter, QWidget* parent)
    : QDialog(parent), list_(db, prompter) {
    setObjectName(QStringLiteral("CServicePriceDlg"));
    setWindowTitle(QStringLiteral("业务定价设置"));

    // Service type and category filter.
    auto* typeGroup = new QGroupBox(QStringLiteral("业务类型及业务类别"), this);
    types_ = new QButtonGroup(this);
    auto* typeRow = new QHBoxLayout(typeGroup);
    for (size_t type = 0; type < kBusinessTypes.size(); ++type) {
        QRadioButton* radio = BusinessTypeRadio(type, typeGroup);
        // The button's id is its index in kBusinessTypes, which idClicked hands to chooseType.
        types_->addButton(radio, int(type));
        typeRow->addWidget(radio);
    }
    typeRow->addSpacing(24);
    auto* filterLabel = new QLabel(QStringLiteral("选择业务类别"), typeGroup);
    filter_ = new QComboBox(typeGroup);
    filter_->setEditable(true);
    filter_->setInsertPolicy(QComboBox::NoInsert);
    filter_->setMinimumWidth(200);
    SetControlId(filter_, kCategoryFilter, QStringLiteral("categoryFilterBox"),
                 filterLabel->text());
    filterLabel->setBuddy(filter_);
    typeRow->addWidget(filterLabel);
    typeRow->addWidget(filter_, 1);

    // The entry fields and the commands.
    auto* entryGroup = new QGroupBox(QStringLiteral("业务定价设置"), this);
    auto* entry = new QGridLayout(entryGroup);
    // Field n puts its caption in grid column 2n and its edit in 2n+1; with four fields that is
    // columns 0 to 7, the span the button row takes below.
    auto addField = [&](int column, const QString& label, QWidget* field) {
        auto* caption = new QLabel(label, entryGroup);
        caption->setBuddy(field);
        entry->addWidget(caption, 0, column * 2);
        entry->addWidget(field, 0, column * 2 + 1);
    };
    category_ = new QComboBox(entryGroup);
    category_->setEditable(true);
    category_->setInsertPolicy(QComboBox::NoInsert);
    category_->setMinimumWidth(150);
    SetControlId(category_, kCategory, QStringLiteral("categoryBox"),
                 QStringLiteral("选择业务类别"));
    name_ = new QLineEdit(entryGroup);
    SetControlId(name_, kServiceName, QStringLiteral("serviceNameEdit"),
                 QStringLiteral("选择业务名称"));
    unit_ = new QLineEdit(entryGroup);
    unit_->setMaximumWidth(70);
    SetControlId(unit_, kUnit, QStringLiteral("unitEdit"), QStringLiteral("单位"));
    price_ = new QLineEdit(entryGroup);
    price_->setMaximumWidth(90);
    SetControlId(price_, kPrice, QStringLiteral("priceEdit"), QStringLiteral("门市价"));
    addField(0, QStringLiteral("选择业务类别"), category_);
    addField(1, QStringLiteral("选择业务名称"), name_);
    addField(2, QStringLiteral("单位"), unit_);
    addField(3, QStringLiteral("门市价"), price_);
    // Only the category and name columns stretch, in the ratio 2 to 3; unit and price keep their
    // set widths.
    entry->setColumnStretch(1, 2);
    entry->setColumnStretch(3, 3);

    auto* addButton =
        CommandButton(QStringLiteral("新增"), kAdd, QStringLiteral("addButton"), this);
    auto* deleteButton =
        CommandButton(QStringLiteral("删除"), kDelete, QStringLiteral("deleteButton"), this);
    auto* modifyButton =
        CommandButton(QStringLiteral("修改"), kModify, QStringLiteral("modifyButton"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(addButton);
    buttons->addWidget(deleteButton);
    buttons->addWidget(modifyButton);
    entry->addLayout(buttons, 1, 0, 1, 8);

    // The list.
    auto* listGroup = new QGroupBox(QStringLiteral("业务资料列表"), this);
    grid_ = new ListGrid(
        {QStringLiteral("序号"), QStringLiteral("业务类型"), QStringLiteral("业务类别"),
         QStringLiteral("业务名称"), QStringLiteral("单位"), QStringLiteral("单价")},
        {40, 100, 180, 180, 45, 0}, 22, listGroup);
    SetControlId(grid_, kList, QStringLiteral("serviceList"), QStringLiteral("业务资料列表"));
    // Column 5 is the 单价 column.
    ShowAmountColumns(grid_, {5});
    auto* listLayout = new QVBoxLayout(listGroup);
    listLayout->addWidget(grid_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(typeGroup);
    layout->addWidget(entryGroup);
    layout->addWidget(listGroup, 1);
    resize(760, 580);

    connect(types_, &QButtonGroup::idClicked, this, &CServicePriceDlg::chooseType);
    // activated fires only on a user's choice, so the setCurrentIndex calls in chooseType do not
    // reach chooseFilter.
    connect(filter_, &QComboBox::activated, this, &CServicePriceDlg::chooseFilter);
    connect(grid_, &QTableWidget::currentCellChanged, this,
            [this](int row) { copyRowToFields(row); });
    connect(addButton, &QPushButton::clicked, this, &CServicePriceDlg::add);
    connect(deleteButton, &QPushButton::clicked, this, &CServicePriceDlg::remove);
    connect(modifyButton, &QPushButton::clicked, this, &CServicePriceDlg::modify);

    // setChecked does not emit idClicked, so the first type is loaded by calling chooseType
    // directly.
    types_->button(0)->setChecked(true);
    chooseType(0);
}

void CServicePriceDlg::chooseType(int index) {
    list_.loadType(kBusinessTypes[size_t(index)]);
    filter_->clear();
    category_->clear();
    // Filter entry 0 is the kChooseCategory prompt, so category k sits at index k+1 in filter_ but
    // at index k in category_.
    filter_->addItem(ToQt(kChooseCategory));
    for (const std::string& category : list_.categories()) {
        filter_->addItem(ToQt(category));
        category_->addItem(ToQt(category));
    }
    filter_->setCurrentIndex(0);
    // With no categories, index -1 leaves the box with no selection.
    category_->setCurrentIndex(category_->count() > 0 ? 0 : -1);
    showRows();
}

void CServicePriceDlg::chooseFilter(int index) {
    std::optional<std::string> category;
    // Index 0, the prompt, or any index past the categories passes no category. With categories
    // {A, B}, index 2 gives categories[1], which is B.
    if (index > 0 && size_t(index) <= list_.categories().size()) {
        category = list_.categories()[size_t(index - 1)];
    }
    list_.filterByCategory(category);
    showRows();
}

QStringList CServicePriceDlg::rowTexts(const ServicePriceRow& row) const {
    return {ToQt(row.number),     ToQt(row.type),       ToQt(row.entry.category),
            ToQt(row.entry.name), ToQt(row.entry.unit), ToQt(row.entry.price)};
}

void CServicePriceDlg::showRows() {
    std::vector<QStringList> rows;
    for (const ServicePriceRow& row : list_.rows()) {
        rows.push_back(rowTexts(row));
    }
    grid_->setRows(rows);
}

void CServicePriceDlg::copyRowToFields(int row) {
    if (row < 0 || size_t(row) >= list_.rows().size()) {
        return;
    }
    const ServiceEntry& entry = list_.rows()[size_t(row)].entry;
    category_->setEditText(ToQt(entry.category));
    name_->setText(ToQt(entry.name));
    unit_->setText(ToQt(entry.unit));
    price_->setText(ToQt(entry.price));
}

// The values are brace-initialised in ServiceEntry's member order, so this order must match that
// struct's.
ServiceEntry CServicePriceDlg::fields() const {
    return {FromQt(category_->currentText()), FromQt(name_->text()), FromQt(unit_->text()),
            FromQt(price_->text())};
}

void CServicePriceDlg::add() {
    if (list_.add(fields())) {
        // The new row is read from the back of list_.rows(), so grid and list stay in step only
        // while add puts new rows at the end.
        int row = grid_->appendRow(rowTexts(list_.rows().back()));
        grid_->scrollToItem(grid_->item(row, 0));
    }
}

void CServicePriceDlg::remove() {
    int row = grid_->currentRow();
    // currentRow() is -1 with no selection; the check keeps it from becoming a huge size_t index.
    if (row >= 0 && list_.remove(size_t(row))) {
        grid_->removeRow(row);
    }
}

void CServicePriceDlg::modify() {
    int row = grid_->currentRow();
    if (row >= 0 && list_.change(size_t(row), fields())) {
        // Only this row is redrawn, from what list_ stored rather than from the fields.
        grid_->setRowTexts(row, rowTexts(list_.rows()[size_t(row)]));
    }
}

}  // namespace fotodesk::ui
