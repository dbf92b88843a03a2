/*
 * Shows one customer's unpaid orders and past write-offs, and books a new write-off. The
 * DebtWriteOff member holds the debt rows, their ticks, the total, the deposit balance and the
 * history; the dialog copies them into two grids and two labels. A tick click or the select-all
 * box changes the model's ticks and redraws only the tick column and the total. A successful
 * write-off updates the owed amounts, total, balance and history in place instead of reloading.
 */
#include "CDebtDlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "CustomerGrid.h"
#include "common/AmountColumns.h"
#include "common/CommandButton.h"
#include "common/ControlId.h"
#include "common/QtText.h"
#include "common/TableWidgetBatch.h"

namespace fotodesk::ui {

// Builds the controls, then opens the debts and fills both grids and labels. The handler box
// starts with the login name.
CDebtDlg::CDebtDlg(Database& db, Prompter& prompter, const Clock& clock,
                   const std::string& customer, const std::string& loginName, QWidget* parent)
    : QDialog(parent), debts_(db, prompter, clock, customer) {
    setWindowTitle(QStringLiteral("欠款核销"));
    setObjectName(QStringLiteral("CDebtDlg"));

    auto* name = new QLabel(ToQt(customer), this);
    SetControlId(name, kCustomer, QStringLiteral("customerLabel"), name->text());
    StyleLabel(name, 18, "blue");

    auto* debtGroup = new QGroupBox(QStringLiteral("欠款清单列表："), this);
    debtGrid_ = new QTableWidget(debtGroup);
    SetControlId(debtGrid_, kDebtGrid, QStringLiteral("debtGrid"), debtGroup->title());
    SetUpGrid(debtGrid_,
              {QStringLiteral("序号"), QStringLiteral("选择"), QStringLiteral("时间"),
               QStringLiteral("单号"), QStringLiteral("欠款金额"), QStringLiteral("经手人")},
              {40, 50, 140, 200, 120, 120});
    // Column 4, 欠款金额, is shown as an amount; the history grid does the same for its two money
    // columns below.
    ShowAmountColumns(debtGrid_, {4});
    auto* debtLayout = new QVBoxLayout(debtGroup);
    debtLayout->addWidget(debtGrid_);

    tickAll_ = new QCheckBox(QStringLiteral("全选/取消"), this);
    SetControlId(tickAll_, kTickAll, QStringLiteral("tickAllCheck"), tickAll_->text());
    cash_ = new QRadioButton(QStringLiteral("现金结算"), this);
    SetControlId(cash_, kCash, QStringLiteral("cashRadio"), cash_->text());
    deposit_ = new QRadioButton(QStringLiteral("预存款结算"), this);
    SetControlId(deposit_, kDeposit, QStringLiteral("depositRadio"), deposit_->text());
    balance_ = new QLabel(QStringLiteral("0.00"), this);
    SetValueLabelId(balance_, kBalance, QStringLiteral("balanceLabel"),
                    QStringLiteral("预存款余额："));
    handler_ = new QLineEdit(ToQt(loginName), this);
    SetControlId(handler_, kHandler, QStringLiteral("handlerEdit"), QStringLiteral("经手人"));
    total_ = new QLabel(QStringLiteral("0.00"), this);
    SetValueLabelId(total_, kTotal, QStringLiteral("totalLabel"), QStringLiteral("欠款金额："));
    StyleLabel(total_, 18, "blue");
    amount_ = new QLineEdit(this);
    SetControlId(amount_, kAmount, QStringLiteral("amountEdit"), QStringLiteral("核销金额"));
    remark_ = new QLineEdit(this);
    SetControlId(remark_, kRemark, QStringLiteral("remarkEdit"), QStringLiteral("备注"));
    auto* writeOff = CommandButton(QStringLiteral("确认核销"), kWriteOff,
                                   QStringLiteral("writeOffButton"), this, 0);

    auto* head = new QHBoxLayout;
    head->addWidget(new QLabel(QStringLiteral("客户名称："), this));
    head->addWidget(name);
    head->addStretch();

    auto* pay = new QGridLayout;
    pay->addWidget(tickAll_, 0, 0);
    pay->addWidget(cash_, 0, 1);
    pay->addWidget(deposit_, 0, 2);
    pay->addWidget(new QLabel(QStringLiteral("预存款余额："), this), 0, 3, Qt::AlignRight);
    pay->addWidget(balance_, 0, 4);
    pay->addWidget(new QLabel(QStringLiteral("欠款金额："), this), 1, 0, Qt::AlignRight);
    pay->addWidget(total_, 1, 1);
    pay->addWidget(new QLabel(QStringLiteral("核销金额"), this), 1, 2, Qt::AlignRight);
    pay->addWidget(amount_, 1, 3);
    pay->addWidget(new QLabel(QStringLiteral("经手人"), this), 1, 4, Qt::AlignRight);
    pay->addWidget(handler_, 1, 5);
    pay->addWidget(new QLabel(QStringLiteral("备注"), this), 2, 0, Qt::AlignRight);
    pay->addWidget(remark_, 2, 1, 1, 4);
    pay->addWidget(writeOff, 2, 5);

    auto* historyGroup = new QGroupBox(QStringLiteral("核销历史记录："), this);
    historyGrid_ = new QTableWidget(historyGroup);
    SetControlId(historyGrid_, kHistoryGrid, QStringLiteral("historyGrid"), historyGroup->title());
    SetUpGrid(historyGrid_,
              {QStringLiteral("序号"), QStringLiteral("日期"), QStringLiteral("欠款金额"),
               QStringLiteral("核销金额"), QStringLiteral("经手人"), QStringLiteral("备注")},
              {40, 140, 120, 120, 120, 120});
    ShowAmountColumns(historyGrid_, {2, 3});
    auto* historyLayout = new QVBoxLayout(historyGroup);
    historyLayout->addWidget(historyGrid_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addWidget(debtGroup, 3);
    layout->addLayout(pay);
    layout->addWidget(historyGroup, 2);
    resize(820, 640);

    connect(debtGrid_, &QTableWidget::cellClicked, this, &CDebtDlg::cellClicked);
    connect(tickAll_, &QCheckBox::clicked, this, [this](bool on) {
        debts_.tickAll(on);
        showTicks();
    });
    connect(writeOff, &QPushButton::clicked, this, &CDebtDlg::writeOff);

    // open() must run first, because showDebts, showHistory and the balance label all read what it
    // loads.
    debts_.open();
    showDebts();
    showHistory();
    balance_->setText(ToQt(debts_.balanceText()));
    // setChecked emits toggled, not clicked, so this sets only the box's state and does not call
    // debts_.tickAll.
    tickAll_->setChecked(true);
    // Cash is the starting payment; writeOff treats anything but the deposit button as cash.
    cash_->setChecked(true);
}

// Writes one grid row per debt, leaving the last column empty, then shows the model's total.
void CDebtDlg::showDebts() {
    std::vector<std::vector<std::string>> rows;
    for (const auto& debt : debts_.debts()) {
        rows.push_back({std::to_string(debt.number), debt.ticked ? kTickMark : "", debt.time,
                        debt.order, debt.owed, ""});
    }
    FillGrid(debtGrid_, rows);
    total_->setText(ToQt(debts_.totalText()));
}

void CDebtDlg::showHistory() {
    std::vector<std::vector<std::string>> rows;
    for (const auto& h : debts_.history()) {
        rows.push_back({std::to_string(h.number), h.time, h.debt, h.amount, h.handler, h.remark});
    }
    FillGrid(historyGrid_, rows);
}

// Redraws only the tick column from the model, matching grid rows to debts by index, then
// refreshes the total after the tick change.
void CDebtDlg::showTicks() {
    {
        TableWidgetBatch batch(debtGrid_, debtGrid_->rowCount());
        for (int r = 0; r < debtGrid_->rowCount(); ++r) {
            debtGrid_->item(r, 1)->setText(
                debts_.debts()[size_t(r)].ticked ? QString::fromUtf8(kTickMark) : QString());
        }
    }
    total_->setText(ToQt(debts_.totalText()));
}

// Column 1 is the tick column; clicks in other columns do nothing.
void CDebtDlg::cellClicked(int row, int column) {
    if (column != 1 || row < 0) {
        return;
    }
    debts_.toggleTick(size_t(row));
    showTicks();
}

// Books a write-off of the typed amount with the chosen payment, handler and remark. When the
// model refuses it, every input stays as typed.
void CDebtDlg::writeOff() {
    const auto payment =
        deposit_->isChecked() ? DebtWriteOff::Payment::Deposit : DebtWriteOff::Payment::Cash;
    if (!debts_.writeOff(FromQt(amount_->text()), payment, FromQt(handler_->text()),
                         FromQt(remark_->text()))) {
        return;
    }
    // Paid rows stay listed with their new amounts until the window is opened again.
    {
        TableWidgetBatch batch(debtGrid_, debtGrid_->rowCount());
        // Only column 4 is rewritten, row by row against the model's debts, so the list keeps its
        // order and length.
        for (int r = 0; r < debtGrid_->rowCount(); ++r) {
            debtGrid_->item(r, 4)->setText(ToQt(debts_.debts()[size_t(r)].owed));
        }
    }
    total_->setText(ToQt(debts_.totalText()));
    balance_->setText(ToQt(debts_.balanceText()));
    // Relies on a successful writeOff having appended an entry, and adds just that newest entry to
    // the history grid.
    const auto& h = debts_.history().back();
    AppendGridRow(historyGrid_,
                  {std::to_string(h.number), h.time, h.debt, h.amount, h.handler, h.remark});
    // The amount written off leaves its box, so a second 确认核销 cannot pay it again.
    amount_->clear();
    remark_->clear();
}

}  // namespace fotodesk::ui
