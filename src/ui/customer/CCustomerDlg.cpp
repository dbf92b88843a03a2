/*
 * A customer file dialog with six edit boxes, a row of command buttons and a list of customers.
 * Each button slot reads the boxes through boxes() and hands them, with the current row, to
 * records_, which holds the rows and does the work. The slot then refreshes model_ when records_
 * reports a change. A click in the list copies that row back into the boxes. The last three
 * buttons test a right through records_ and open a modal dialog for the current row's customer.
 */
#include "CCustomerDlg.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

#include "CCustomerPriceDlg.h"
#include "CDebtDlg.h"
#include "CPrepayDlg.h"
#include "CustomerGrid.h"
#include "CustomerTableModel.h"
#include "common/CommandButton.h"
#include "common/ControlId.h"
#include "common/ListGrid.h"
#include "common/QtText.h"

namespace fotodesk::ui {
namespace {

// One edit box of the form: its control id, its label text and its object name.
struct BoxInfo {
    int id;
    const char* label;
    const char* objectName;
};

// The order matters: edits_ is filled in this order and read by index in boxes() and showBoxes(),
// so index 5 is always the code box.
constexpr BoxInfo kBoxes[6] = {
    {CCustomerDlg::kName, "客户", "nameEdit"},
    {CCustomerDlg::kTelephone, "联系电话", "telephoneEdit"},
    {CCustomerDlg::kPerson, "负责人", "personEdit"},
    {CCustomerDlg::kAddress, "地址", "addressEdit"},
    {CCustomerDlg::kQq, "QQ", "qqEdit"},
    {CCustomerDlg::kCode, "助记码", "codeEdit"},
};

}  // namespace

CCustomerDlg::CCustomerDlg(Database& db, Prompter& prompter, const Clock& clock,
                           const RightsSet& rights, const std::string& loginName,
                           PrintDepositReceipt printReceipt, QWidget* parent)
    : QDialog(parent),
      db_(db),
      prompter_(prompter),
      clock_(clock),
      loginName_(loginName),
      printReceipt_(std::move(printReceipt)),
      records_(db, prompter, rights, clock) {
    setWindowTitle(QStringLiteral("客户资料"));
    setObjectName(QStringLiteral("CCustomerDlg"));

    auto* form = new QGridLayout;
    form->setHorizontalSpacing(8);
    // The boxes go three to a row, each label followed by its edit. Box 4 (QQ) lands in row 1,
    // with its label in column 2 and its edit in column 3.
    for (int i = 0; i < 6; ++i) {
        const QString label = QString::fromUtf8(kBoxes[i].label);
        edits_[i] = new QLineEdit(this);
        SetControlId(edits_[i], kBoxes[i].id, QString::fromLatin1(kBoxes[i].objectName), label);
        form->addWidget(new QLabel(label, this), i / 3, (i % 3) * 2, Qt::AlignRight);
        form->addWidget(edits_[i], i / 3, (i % 3) * 2 + 1);
    }
    auto* hint = new QLabel(QStringLiteral("提示：助记码由软件自动生成，无需输入。"), this);
    SetControlId(hint, kHint, QStringLiteral("codeHintLabel"), hint->text());
    StyleLabel(hint, 12, "blue", false);
    // The hint spans all six columns of row 2, below both rows of boxes.
    form->addWidget(hint, 2, 0, 1, 6);

    auto* buttons = new QHBoxLayout;
    // Each button gets its id, object name and a width of 0 from CommandButton, and is wired to a
    // slot of this dialog.
    auto button = [&](int id, const char* text, const char* name, void (CCustomerDlg::*slot)()) {
        auto* b = CommandButton(QString::fromUtf8(text), id, QString::fromLatin1(name), this, 0);
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
    };
    button(kAdd, "添加", "addButton", &CCustomerDlg::add);
    button(kDelete, "删除", "deleteButton", &CCustomerDlg::remove);
    button(kChange, "修改", "changeButton", &CCustomerDlg::change);
    button(kFilter, "快速查找", "filterButton", &CCustomerDlg::filter);
    // The stretch pushes 独立定价, 预存款 and 欠款核销 to the right edge.
    buttons->addStretch();
    button(kPrices, "独立定价", "pricesButton", &CCustomerDlg::openPrices);
    button(kDeposit, "预存款", "depositButton", &CCustomerDlg::openDeposit);
    button(kDebts, "欠款核销", "debtsButton", &CCustomerDlg::openDebts);

    auto* group = new QGroupBox(QStringLiteral("客户列表"), this);
    grid_ = new QTableView(group);
    // The model is built over records_.rows(), and each change made through records_ below is
    // followed by model_->refresh().
    model_ = new CustomerTableModel(records_.rows(), this);
    grid_->setModel(model_);
    SetControlId(grid_, kGrid, QStringLiteral("customerGrid"), group->title());
    SetUpGrid(grid_, CustomerTableModel::headers(),
              {40, 200, std::max(110, PhoneColumnWidth(grid_)), 100, 200});
    connect(grid_, &QTableView::clicked, this, &CCustomerDlg::copyRowToBoxes);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(grid_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->addWidget(group, 1);
    resize(920, 560);

    // Loading comes after the model is attached, and the refresh lets the view show the loaded
    // rows.
    records_.load();
    model_->refresh();
}

CCustomerDlg::~CCustomerDlg() = default;

int CCustomerDlg::currentRow() const {
    const QModelIndex index = grid_->currentIndex();
    // With no current index this returns -1. remove and change pass that on to records_, and
    // guardedCustomer opens nothing.
    return index.isValid() ? index.row() : -1;
}

CustomerFields CCustomerDlg::boxes() const {
    // The fields come in kBoxes order: name, telephone, person, address, QQ, code.
    return {FromQt(edits_[0]->text()), FromQt(edits_[1]->text()), FromQt(edits_[2]->text()),
            FromQt(edits_[3]->text()), FromQt(edits_[4]->text()), FromQt(edits_[5]->text())};
}

void CCustomerDlg::showBoxes(const CustomerFields& f) {
    const std::string* texts[6] = {&f.name, &f.tel, &f.person, &f.address, &f.qq, &f.code};
    for (int i = 0; i < 6; ++i) {
        edits_[i]->setText(ToQt(*texts[i]));
    }
}

void CCustomerDlg::copyRowToBoxes() {
    const int row = currentRow();
    if (row >= 0) {
        // This reads the grid's current row rather than the clicked index; the boxes can then be
        // edited and saved with 修改.
        showBoxes(records_.rows()[size_t(row)].fields);
    }
}

void CCustomerDlg::add() {
    CustomerFields fields = boxes();
    const int row = records_.add(fields);
    // The generated code replaces the box's text also when nothing was added.
    edits_[5]->setText(ToQt(fields.code));
    // row is the added customer's index, or negative when nothing was added; then the list stays
    // as it was.
    if (row >= 0) {
        model_->refresh();
        grid_->scrollTo(model_->index(row, 0));
    }
}

void CCustomerDlg::remove() {
    const int row = currentRow();
    // The view is refreshed only when records_ reports a deletion.
    if (records_.remove(row)) {
        model_->refresh();
    }
}

void CCustomerDlg::change() {
    const int row = currentRow();
    if (records_.change(row, boxes())) {
        model_->refresh();
        // The changed row is made current again, at column 1, so a following 删除 or 修改 acts on the
        // same customer.
        grid_->setCurrentIndex(model_->index(row, 1));
    }
}

void CCustomerDlg::filter() {
    // The boxes' current texts are the criteria, and the list then shows the rows records_ keeps.
    records_.filter(boxes());
    model_->refresh();
}

std::optional<std::string> CCustomerDlg::guardedCustomer(Right right) {
    // The right is tested before the row is looked at, and failing either opens nothing.
    if (!records_.allowed(right)) {
        return std::nullopt;
    }
    const int row = currentRow();
    if (row < 0) {
        return std::nullopt;
    }
    return records_.rows()[size_t(row)].fields.name;
}

void CCustomerDlg::openPrices() {
    if (auto customer = guardedCustomer(Right::CustomerPrices)) {
        // Each sub-dialog runs modally with exec and shares this dialog's database and prompter.
        CCustomerPriceDlg dialog(db_, prompter_, *customer, this);
        dialog.exec();
    }
}

void CCustomerDlg::openDeposit() {
    if (auto customer = guardedCustomer(Right::Deposits)) {
        // The receipt printer handed to this dialog is passed on unchanged, together with the
        // login name.
        CPrepayDlg dialog(db_, prompter_, clock_, *customer, loginName_, printReceipt_, this);
        dialog.exec();
    }
}

void CCustomerDlg::openDebts() {
    if (auto customer = guardedCustomer(Right::DebtWriteOff)) {
        CDebtDlg dialog(db_, prompter_, clock_, *customer, loginName_, this);
        dialog.exec();
    }
}

}  // namespace fotodesk::ui
