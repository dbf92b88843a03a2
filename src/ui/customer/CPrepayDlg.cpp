/*
 * Books prepaid-deposit top-ups and refunds for one customer, lists past movements, and prints a
 * selected receipt through a callback. PrepaidDeposits holds the movements and the balance. The
 * dialog loads them once; after each booking it appends only the new row and rewrites the balance.
 * The date box carries the customer's own date and reaches the booking only if the operator
 * changed it. Combo index 1 means a refund and any other index a top-up, both when the caption is
 * set and when saving.
 */
#include "CPrepayDlg.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "CustomerGrid.h"
#include "common/AmountColumns.h"
#include "common/Clock.h"
#include "common/CommandButton.h"
#include "common/ControlId.h"
#include "common/QtText.h"
#include "customer/CustomerText.h"

namespace fotodesk::ui {
namespace {

// Copies each field across into a QDateTime built from a date and a time, which Qt treats as local
// time.
QDateTime ToQDateTime(const LocalDateTime& at) {
    return QDateTime(QDate(at.year, at.month, at.day), QTime(at.hour, at.minute, at.second));
}

// The reverse copy, down to whole seconds; milliseconds are dropped.
LocalDateTime FromQDateTime(const QDateTime& at) {
    return {at.date().year(), at.date().month(),  at.date().day(),
            at.time().hour(), at.time().minute(), at.time().second()};
}

}  // namespace

// Builds the controls, loads the customer's movements into the grid, and puts focus on the amount
// box.
CPrepayDlg::CPrepayDlg(Database& db, Prompter& prompter, const Clock& clock,
                       const std::string& customer, const std::string& loginName,
                       PrintDepositReceipt printReceipt, QWidget* parent)
    : QDialog(parent),
      deposits_(db, prompter, clock, customer),
      printReceipt_(std::move(printReceipt)) {
    setWindowTitle(QStringLiteral("预存款充退"));
    setObjectName(QStringLiteral("CPrepayDlg"));

    auto* name = new QLabel(ToQt(customer), this);
    SetControlId(name, kCustomer, QStringLiteral("customerLabel"), name->text());
    StyleLabel(name, 18, "blue");
    balance_ = new QLabel(QStringLiteral("0"), this);
    SetValueLabelId(balance_, kBalance, QStringLiteral("balanceLabel"),
                    QStringLiteral("预存款余额："));
    StyleLabel(balance_, 18, "blue");
    balance_->setMinimumWidth(160);
    // The box opens on the clock's current time. This happens before dateTimeChanged is connected,
    // so it does not count as a given date.
    date_ = new QDateTimeEdit(ToQDateTime(clock.now()), this);
    date_->setCalendarPopup(true);
    date_->setDisplayFormat(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
    SetControlId(date_, kDate, QStringLiteral("dateEdit"), QStringLiteral("日期"));
    date_->setToolTip(QStringLiteral("客户单据上的日期，只作显示；记账时间是保存的时刻"));
    kind_ = new QComboBox(this);
    // TopUp is index 0 and Refund index 1; kindChanged and save rely on that order.
    kind_->addItem(QString::fromUtf8(PrepaidDeposits::kindText(PrepaidDeposits::TopUp)));
    kind_->addItem(QString::fromUtf8(PrepaidDeposits::kindText(PrepaidDeposits::Refund)));
    SetControlId(kind_, kKind, QStringLiteral("kindBox"), QStringLiteral("充退类型"));
    amountCaption_ = new QLabel(this);
    SetControlId(amountCaption_, kAmountCaption, QStringLiteral("amountCaption"),
                 QStringLiteral("充值金额"));
    amount_ = new QLineEdit(this);
    SetControlId(amount_, kAmount, QStringLiteral("amountEdit"), QStringLiteral("充值金额"));
    handler_ = new QLineEdit(ToQt(loginName), this);
    SetControlId(handler_, kHandler, QStringLiteral("handlerEdit"), QStringLiteral("经手人"));
    remark_ = new QLineEdit(this);
    SetControlId(remark_, kRemark, QStringLiteral("remarkEdit"), QStringLiteral("备注"));

    auto* head = new QHBoxLayout;
    head->addWidget(new QLabel(QStringLiteral("客户名称："), this));
    head->addWidget(name);
    head->addSpacing(30);
    head->addWidget(new QLabel(QStringLiteral("预存款余额："), this));
    head->addWidget(balance_);
    head->addStretch();

    auto* form = new QGridLayout;
    form->addWidget(new QLabel(QStringLiteral("日期"), this), 0, 0, Qt::AlignRight);
    form->addWidget(date_, 0, 1);
    form->addWidget(new QLabel(QStringLiteral("充退类型"), this), 0, 2, Qt::AlignRight);
    form->addWidget(kind_, 0, 3);
    form->addWidget(amountCaption_, 1, 0, Qt::AlignRight);
    form->addWidget(amount_, 1, 1);
    form->addWidget(new QLabel(QStringLiteral("经手人"), this), 1, 2, Qt::AlignRight);
    form->addWidget(handler_, 1, 3);
    form->addWidget(new QLabel(QStringLiteral("备注"), this), 2, 0, Qt::AlignRight);
    form->addWidget(remark_, 2, 1, 1, 3);

    auto* group = new QGroupBox(QStringLiteral("预存款充退历史记录"), this);
    grid_ = new QTableWidget(group);
    SetControlId(grid_, kGrid, QStringLiteral("historyGrid"), group->title());
    SetUpGrid(grid_,
              {QStringLiteral("序号"), QStringLiteral("选择"), QStringLiteral("时间"),
               QStringLiteral("类型"), QStringLiteral("金额"), QStringLiteral("余额"),
               QStringLiteral("经手人"), QStringLiteral("备注"), QStringLiteral("客户日期")},
              {40, 50, 150, 200, 120, 120, -1, -1, 150});
    ShowAmountColumns(grid_, {4, 5});
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(grid_);

    auto* buttons = new QHBoxLayout;
    auto* save =
        CommandButton(QStringLiteral("保存"), kSave, QStringLiteral("saveButton"), this, 0);
    auto* print =
        CommandButton(QStringLiteral("打印选中"), kPrint, QStringLiteral("printButton"), this, 0);
    auto* close =
        CommandButton(QStringLiteral("关闭"), kClose, QStringLiteral("closeButton"), this, 0);
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(print);
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addLayout(form);
    layout->addWidget(group, 1);
    layout->addLayout(buttons);
    resize(860, 520);

    // Connected after the items are added, so filling the box does not call kindChanged; the
    // explicit kindChanged(0) below sets the first caption.
    connect(kind_, &QComboBox::currentIndexChanged, this, &CPrepayDlg::kindChanged);
    // Only a date the operator sets is the customer's; the one the box opens with is not.
    connect(date_, &QDateTimeEdit::dateTimeChanged, this, [this] { dateGiven_ = true; });
    connect(save, &QPushButton::clicked, this, &CPrepayDlg::save);
    connect(print, &QPushButton::clicked, this, &CPrepayDlg::print);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    kindChanged(0);
    // Rows are read only after load(), and the balance label likewise.
    deposits_.load();
    std::vector<std::vector<std::string>> rows;
    for (const auto& row : deposits_.rows()) {
        rows.push_back(cells(row));
    }
    FillGrid(grid_, rows);
    balance_->setText(ToQt(deposits_.balanceText()));
    amount_->setFocus();
}

// Turns one movement into grid text. Column 1, the tick column, is blank, times go through
// DisplayDateTime, and an empty customer date stays blank rather than being formatted.
std::vector<std::string> CPrepayDlg::cells(const PrepaidDeposits::Row& row) {
    const DepositMovement& m = row.movement;
    std::vector<std::string> shown = {
        std::to_string(row.number), "", DisplayDateTime(m.sj), m.lx, m.je, m.ye, m.jsr, m.bz};
    shown.push_back(m.customerDate.empty() ? std::string() : DisplayDateTime(m.customerDate));
    return shown;
}

// Sets the amount caption for the chosen kind and uses it as the accessible name of both the label
// and the amount box. Refunds show the caption in red.
void CPrepayDlg::kindChanged(int kind) {
    const auto which = kind == 1 ? PrepaidDeposits::Refund : PrepaidDeposits::TopUp;
    amountCaption_->setText(QString::fromUtf8(PrepaidDeposits::amountCaption(which)));
    amountCaption_->setAccessibleName(amountCaption_->text());
    amount_->setAccessibleName(amountCaption_->text());
    StyleLabel(amountCaption_, 12, which == PrepaidDeposits::Refund ? "red" : "black");
}

// book returns the new row's index in deposits_.rows(), or a negative number when it refuses the
// entry.
void CPrepayDlg::save() {
    const auto kind = kind_->currentIndex() == 1 ? PrepaidDeposits::Refund : PrepaidDeposits::TopUp;
    // Left empty unless the operator changed the date box. dateGiven_ is not reset after a
    // booking, so later bookings also pass the box's date.
    std::optional<LocalDateTime> customerDate;
    if (dateGiven_) {
        customerDate = FromQDateTime(date_->dateTime());
    }
    const int row = deposits_.book(kind, FromQt(amount_->text()), FromQt(handler_->text()),
                                   FromQt(remark_->text()), customerDate);
    if (row < 0) {
        return;  // a refused amount stays in its box to be corrected
    }
    // Appends just the new row instead of refilling the grid.
    AppendGridRow(grid_, cells(deposits_.rows()[size_t(row)]));
    balance_->setText(ToQt(deposits_.balanceText()));
    // The booked amount leaves its box, so a second 保存 cannot book it again.
    amount_->clear();
    remark_->clear();
}

// Prints the receipt for the current grid row (-1 when none is current), and only when receipt()
// yields one and a print callback was supplied.
void CPrepayDlg::print() {
    const int row = grid_->currentRow();
    if (auto receipt = deposits_.receipt(row); receipt && printReceipt_) {
        printReceipt_(*receipt);
    }
}

}  // namespace fotodesk::ui
