/*
 * Builds and runs the square-metre price dialog: a type box and a price edit above add, delete and
 * modify buttons, with a grid of the prices beneath. The constructor loads list_ once and fills
 * the type box and the grid from it. After that, each command first asks list_ to make the change
 * and touches the grid only if that succeeds, so grid row n always shows list_.rows()[n].
 * Selecting a grid row copies that row back into the two fields for editing.
 */
#include "CAreaPriceDlg.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/AmountColumns.h"
#include "common/CommandButton.h"
#include "common/ControlId.h"
#include "common/ListGrid.h"
#include "common/QtText.h"

namespace fotodesk::ui {
CAreaPriceDlg::CAreaPriceDlg(Database& db, Prompter& prompter, QWidget* parent)
    : QDialog(parent), list_(db, prompter) {
    setObjectName(QStringLiteral("CAreaPriceDlg"));
    setWindowTitle(QStringLiteral("加工类型定价"));

    auto* typeLabel = new QLabel(QStringLiteral("加工类型/相纸"), this);
    type_ = new QComboBox(this);
    type_->setEditable(true);
    // The box is editable but NoInsert: typed text is read through currentText() without being
    // added to the box's list of types.
    type_->setInsertPolicy(QComboBox::NoInsert);
    type_->setMinimumWidth(180);
    SetControlId(type_, kType, QStringLiteral("typeBox"), typeLabel->text());
    typeLabel->setBuddy(type_);
    auto* priceLabel = new QLabel(QStringLiteral("平米价"), this);
    price_ = new QLineEdit(this);
    price_->setMaximumWidth(100);
    SetControlId(price_, kPrice, QStringLiteral("priceEdit"), priceLabel->text());
    priceLabel->setBuddy(price_);

    auto* addButton =
        CommandButton(QStringLiteral("新增"), kAdd, QStringLiteral("addButton"), this);
    auto* deleteButton =
        CommandButton(QStringLiteral("删除"), kDelete, QStringLiteral("deleteButton"), this);
    auto* modifyButton =
        CommandButton(QStringLiteral("修改"), kModify, QStringLiteral("modifyButton"), this);

    auto* fields = new QHBoxLayout;
    fields->addWidget(typeLabel);
    fields->addWidget(type_, 1);
    fields->addSpacing(12);
    fields->addWidget(priceLabel);
    fields->addWidget(price_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(addButton);
    buttons->addWidget(deleteButton);
    buttons->addWidget(modifyButton);

    auto* listGroup = new QGroupBox(QStringLiteral("平米价列表"), this);
    grid_ = new ListGrid(
        {QStringLiteral("序号"), QStringLiteral("加工类型/相纸"), QStringLiteral("平米价")},
        {40, 200, 280}, 22, listGroup);
    SetControlId(grid_, kList, QStringLiteral("areaPriceList"), QStringLiteral("平米价列表"));
    // Column 2 is the 平米价 column.
    ShowAmountColumns(grid_, {2});
    auto* listLayout = new QVBoxLayout(listGroup);
    listLayout->addWidget(grid_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    layout->addWidget(listGroup, 1);
    resize(580, 480);

    connect(grid_, &QTableWidget::currentCellChanged, this,
            [this](int row) { copyRowToFields(row); });
    connect(addButton, &QPushButton::clicked, this, &CAreaPriceDlg::add);
    connect(deleteButton, &QPushButton::clicked, this, &CAreaPriceDlg::remove);
    connect(modifyButton, &QPushButton::clicked, this, &CAreaPriceDlg::modify);

    list_.load();
    for (const std::string& type : list_.types()) {
        type_->addItem(ToQt(type));
    }
    // With no types, index -1 leaves the box with no selection instead of showing a type.
    type_->setCurrentIndex(type_->count() > 0 ? 0 : -1);
    std::vector<QStringList> rows;
    for (const AreaPriceRow& row : list_.rows()) {
        rows.push_back(rowTexts(row));
    }
    grid_->setRows(rows);
}

QStringList CAreaPriceDlg::rowTexts(const AreaPriceRow& row) const {
    return {ToQt(row.number), ToQt(row.type), ToQt(row.price)};
}

void CAreaPriceDlg::copyRowToFields(int row) {
    // The grid reports -1 when no row is current; that, or any row past the list's end, leaves the
    // fields untouched.
    if (row < 0 || size_t(row) >= list_.rows().size()) {
        return;
    }
    type_->setEditText(ToQt(list_.rows()[size_t(row)].type));
    price_->setText(ToQt(list_.rows()[size_t(row)].price));
}

void CAreaPriceDlg::add() {
    if (list_.add(FromQt(type_->currentText()), FromQt(price_->text()))) {
        // The new row is read from the back of list_.rows(), so grid and list stay in step only
        // while add puts new rows at the end.
        int row = grid_->appendRow(rowTexts(list_.rows().back()));
        grid_->scrollToItem(grid_->item(row, 0));
    }
}

void CAreaPriceDlg::remove() {
    int row = grid_->currentRow();
    // currentRow() is -1 with no selection; the check keeps that from being cast into a huge
    // size_t index.
    if (row >= 0 && list_.remove(size_t(row))) {
        grid_->removeRow(row);
    }
}

void CAreaPriceDlg::modify() {
    int row = grid_->currentRow();
    if (row >= 0 &&
        list_.change(size_t(row), FromQt(type_->currentText()), FromQt(price_->text()))) {
        // Only the changed row is redrawn, from the row list_ stored rather than from the entered
        // text, so the grid shows whatever list_.change made of the input.
        grid_->setRowTexts(row, rowTexts(list_.rows()[size_t(row)]));
    }
}

}  // namespace fotodesk::ui
