/*
 * Lets the operator search customers by a chosen field and pick one, whose name is kept for the
 * caller. CustomerSearch owns the hit list, and the table model is built over it. After each
 * search or clear, the model is refreshed and the count label rewritten. The name is taken from
 * the hit at the grid's current row when the choose button or a double click accepts the dialog.
 */
#include "CFindCustomerDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "CustomerGrid.h"
#include "CustomerTableModel.h"
#include "common/ControlId.h"
#include "common/ListGrid.h"
#include "common/QtText.h"

namespace fotodesk::ui {

CFindCustomerDlg::CFindCustomerDlg(Database& db, Prompter& prompter, QWidget* parent)
    : QDialog(parent), search_(db, prompter) {
    setWindowTitle(QStringLiteral("查找选择"));
    setObjectName(QStringLiteral("CFindCustomerDlg"));

    field_ = new QComboBox(this);
    // The box index is later passed to CustomerSearch::search as the field, so entries must follow
    // fieldLabel's numbering.
    for (int f = 0; f < CustomerSearch::kFieldCount; ++f) {
        field_->addItem(QString::fromUtf8(CustomerSearch::fieldLabel(f)));
    }
    SetControlId(field_, kField, QStringLiteral("searchFieldBox"), QStringLiteral("查找方式"));
    text_ = new QLineEdit(this);
    SetControlId(text_, kText, QStringLiteral("searchTextEdit"), QStringLiteral("查找内容"));
    showAll_ = new QCheckBox(QStringLiteral("显示所有客户"), this);
    SetControlId(showAll_, kShowAll, QStringLiteral("showAllCheck"), showAll_->text());
    count_ = new QLabel(QStringLiteral("共找到 0 个客户"), this);
    SetValueLabelId(count_, kCount, QStringLiteral("countLabel"), QStringLiteral("查找结果"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("查找方式"), field_);
    form->addRow(QStringLiteral("查找内容"), text_);
    auto* options = new QHBoxLayout;
    options->addWidget(showAll_);
    options->addStretch();
    options->addWidget(count_);

    auto* group = new QGroupBox(QStringLiteral("查找结果："), this);
    grid_ = new QTableView(group);
    // The model reads search_.hits() and needs refresh() whenever a search changes that list.
    model_ = new CustomerTableModel(search_.hits(), this, CustomerTableModel::WalkInName::Shown);
    grid_->setModel(model_);
    SetControlId(grid_, kGrid, QStringLiteral("resultGrid"), group->title());
    // The address column is hidden in this list.
    SetUpGrid(grid_, CustomerTableModel::headers(), {40, 150, PhoneColumnWidth(grid_), 90, 0});
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(grid_);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* choose = buttons->addButton(QStringLiteral("选择"), QDialogButtonBox::AcceptRole);
    QPushButton* cancel = buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    SetControlId(choose, kChoose, QStringLiteral("chooseButton"), choose->text());
    SetControlId(cancel, kCancel, QStringLiteral("cancelButton"), cancel->text());
    choose->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(options);
    layout->addWidget(group, 1);
    layout->addWidget(buttons);
    resize(560, 460);

    // Every edit by the operator searches: typed characters, deletions, input-method text.
    connect(text_, &QLineEdit::textEdited, this, &CFindCustomerDlg::search);
    connect(showAll_, &QCheckBox::toggled, this, &CFindCustomerDlg::showAllChanged);
    connect(choose, &QPushButton::clicked, this, &CFindCustomerDlg::choose);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(grid_, &QTableView::doubleClicked, this, &CFindCustomerDlg::choose);
    text_->setFocus();
}

CFindCustomerDlg::~CFindCustomerDlg() = default;

// Searches with the selected field and current text, refreshes the model and count, and returns
// focus to the text box so typing can go on.
void CFindCustomerDlg::search() {
    search_.search(field_->currentIndex(), FromQt(text_->text()));
    model_->refresh();
    count_->setText(ToQt(search_.countText()));
    text_->setFocus();
}

// Turning the box on clears the text and searches with it empty. clear() raises no textEdited, so
// search() is called directly. Turning it off empties the hits instead.
void CFindCustomerDlg::showAllChanged(bool on) {
    if (on) {
        text_->clear();
        search();
        return;
    }
    search_.clear();
    model_->refresh();
    count_->setText(ToQt(search_.countText()));
    text_->setFocus();
}

// The dialog is accepted even with no current row; in that case the stored name is empty.
void CFindCustomerDlg::choose() {
    const QModelIndex index = grid_->currentIndex();
    result_ = index.isValid() ? search_.hits()[size_t(index.row())].fields.name : std::string();
    accept();
}

}  // namespace fotodesk::ui
