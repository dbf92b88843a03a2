/*
 * Builds the cashier group and connects its controls to the panel's signals. The constructor
 * creates each control and tags it with an id, object name and caption. It forwards the operator's
 * changes through the panel's signals and lays the rows out in a two-column grid above the save
 * and print buttons. Program setters block the control's signals while they change it, so only
 * changes from outside the program reach listeners. Customer names leave the panel through
 * StoredCustomerName and arrive through ShownCustomerName. typedCustomer_ remembers typed text so
 * that leaving the box after typing is not taken as a choice. Fonts and item heights are separate
 * calls made after construction.
 */
#include "CashierPanel.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "common/CommandButton.h"
#include "common/ControlId.h"
#include "common/QtText.h"
#include "common/ShopNames.h"
#include "order/CounterFields.h"

namespace fotodesk::ui {
namespace {

// Pixel size of the bold amount fonts; the labels' minimum height adds 12, so 24 gives 36 pixels.
constexpr int kAmountPixelSize = 24;

// Right-aligned so each caption sits against its field in column 1 of the grid.
QLabel* Caption(QWidget* parent, const char* text) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// A value shown as text: right-aligned in a light box, as on a till display.
QLabel* ValueLabel(QWidget* parent, int id, const char* objectName, const QString& caption,
                   const QString& text) {
    auto* label = new QLabel(text, parent);
    SetValueLabelId(label, id, QString::fromUtf8(objectName), caption);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Selectable so a figure can be copied even though the label cannot be edited.
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setMinimumWidth(80);
    label->setStyleSheet(
        QStringLiteral("QLabel { background: #f7f6f1; border: 1px solid #d6d2c2; "
                       "border-radius: 2px; padding: 1px 6px; }"));
    return label;
}

// A sunken horizontal rule, placed across both grid columns between groups of rows.
QFrame* Separator(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

void SetItemHeight(QComboBox* box, int height) {
    // The style's own menu delegate ignores item sizes; a plain delegate keeps them.
    box->setItemDelegate(new QStyledItemDelegate(box));
    // The height rule is set on the popup view after the plain delegate is installed, e.g. 18
    // gives 18-pixel rows.
    box->view()->setStyleSheet(
        QStringLiteral("QAbstractItemView::item { height: %1px; }").arg(height));
}

}  // namespace

CashierPanel::CashierPanel(QWidget* parent) : QGroupBox(QStringLiteral("收银台"), parent) {
    setObjectName(QStringLiteral("cashierGroup"));
    // The group's title doubles as its accessible name.
    setAccessibleName(title());

    auto* numberCaption = Caption(this, "单号");
    orderNumber_ = new QLineEdit(this);
    SetControlId(orderNumber_, kOrderNumber, QStringLiteral("orderNumberEdit"),
                 numberCaption->text());
    orderNumber_->setReadOnly(true);
    // Read-only and click focus only: Tab passes over the number, which only the program sets.
    orderNumber_->setFocusPolicy(Qt::ClickFocus);
    numberCaption->setBuddy(orderNumber_);

    auto* customerCaption = Caption(this, "客户名称");
    customer_ = new QComboBox(this);
    SetControlId(customer_, kCustomer, QStringLiteral("customerBox"), customerCaption->text());
    customer_->setEditable(true);
    // Typed names are never added as items, so the list stays exactly what setCustomers gave.
    customer_->setInsertPolicy(QComboBox::NoInsert);
    customer_->setMaxVisibleItems(20);
    // Lets eventFilter see the keys typed into the box's edit field.
    customer_->lineEdit()->installEventFilter(this);
    customerCaption->setBuddy(customer_);
    customer_->setToolTip(QStringLiteral("选择或输入客户名称（F2）"));
    connect(customer_, &QComboBox::editTextChanged, this, [this](const QString& text) {
        // Any change that is not typing (a choice, the program) ends the typed name; typing
        // sets it again right after (textEdited follows textChanged).
        if (text != typedCustomer_) {
            typedCustomer_.clear();
        }
        // Every text change that gets here is reported in stored form; setCustomerText blocks
        // signals, so the program's own texts never arrive.
        emit customerTextEdited(ToQt(StoredCustomerName(FromQt(text))));
    });
    connect(customer_->lineEdit(), &QLineEdit::textEdited, this,
            [this](const QString& text) { typedCustomer_ = text; });
    connect(customer_, &QComboBox::activated, this, [this](int index) {
        // Leaving the box after typing a stored name selects that name's item: the name was
        // typed, not chosen, so the order on screen stays (the panel already shows the
        // customer). A choice from the list or by the arrow keys is a customer change.
        const bool typed = customer_->itemText(index) == typedCustomer_ &&
                           customer_->currentText() == typedCustomer_;
        // Cleared before any emit so each later activation is judged afresh.
        typedCustomer_.clear();
        if (!typed) {
            emit customerChosen(ToQt(StoredCustomerName(FromQt(customer_->itemText(index)))));
        }
    });

    auto* phoneCaption = Caption(this, "联系电话");
    phone_ = new QLineEdit(this);
    SetControlId(phone_, kPhone, QStringLiteral("phoneEdit"), phoneCaption->text());
    phoneCaption->setBuddy(phone_);
    // Forwarded as is; setPhone blocks this signal and skips equal text.
    connect(phone_, &QLineEdit::textChanged, this, &CashierPanel::phoneEdited);
    auto* find = IconCommandButton("查找", kFindCustomer, "findCustomerButton", "edit-find", this);
    find->setToolTip(QStringLiteral("按名称、电话或助记码查找客户"));
    connect(find, &QPushButton::clicked, this, &CashierPanel::findCustomerRequested);
    auto* phoneRow = new QHBoxLayout;
    phoneRow->setSpacing(4);
    phoneRow->addWidget(phone_, 1);
    phoneRow->addWidget(find);

    auto* quantityCaption = Caption(this, "总数量");
    totalQuantity_ = ValueLabel(this, kTotalQuantity, "totalQuantityLabel", quantityCaption->text(),
                                QStringLiteral("0"));
    auto* areaCaption = Caption(this, "总面积");
    totalArea_ =
        ValueLabel(this, kTotalArea, "totalAreaLabel", areaCaption->text(), QStringLiteral("0"));
    auto* amountCaption = Caption(this, "总金额");
    totalAmount_ = ValueLabel(this, kTotalAmount, "totalAmountLabel", amountCaption->text(),
                              QStringLiteral("0"));

    discountCheck_ = new QCheckBox(QStringLiteral("输入优惠"), this);
    SetControlId(discountCheck_, kDiscountCheck, QStringLiteral("discountCheck"),
                 discountCheck_->text());
    discount_ = new QLineEdit(this);
    SetControlId(discount_, kDiscount, QStringLiteral("discountEdit"), QStringLiteral("优惠"));
    discount_->setEnabled(false);
    discount_->setAlignment(Qt::AlignRight);
    // The check enables the discount field itself; setDiscountChecked blocks the signal and so
    // enables the field by hand.
    connect(discountCheck_, &QCheckBox::toggled, discount_, &QLineEdit::setEnabled);
    connect(discountCheck_, &QCheckBox::toggled, this, &CashierPanel::discountToggled);
    connect(discount_, &QLineEdit::textChanged, this, &CashierPanel::discountEdited);

    auto* balanceCaption = Caption(this, "预存款余额：");
    depositBalance_ = ValueLabel(this, kDepositBalance, "depositBalanceLabel",
                                 balanceCaption->text(), QStringLiteral("0"));
    auto* debtCaption = Caption(this, "欠款总额：");
    totalDebt_ =
        ValueLabel(this, kTotalDebt, "totalDebtLabel", debtCaption->text(), QStringLiteral("0"));

    auto* receivableCaption = Caption(this, "应收");
    receivable_ = ValueLabel(this, kReceivable, "receivableLabel", receivableCaption->text(),
                             QStringLiteral("0"));
    auto* receivedCaption = Caption(this, "现收");
    received_ = new QLineEdit(this);
    SetControlId(received_, kReceived, QStringLiteral("receivedEdit"), receivedCaption->text());
    received_->setAlignment(Qt::AlignRight);
    receivedCaption->setBuddy(received_);
    received_->setToolTip(QStringLiteral("收到的现金，回车结算（F4）"));
    connect(received_, &QLineEdit::textChanged, this, &CashierPanel::receivedEdited);
    // Enter after the cash typed settles the order, after the confirmation.
    connect(received_, &QLineEdit::returnPressed, this, &CashierPanel::saveRequested);
    auto* changeCaption = Caption(this, "找零");
    // Starts empty, where the other value labels start at "0".
    change_ = ValueLabel(this, kChange, "changeLabel", changeCaption->text(), QString());

    auto* methodCaption = Caption(this, "支付方式：");
    paymentMethod_ = new QComboBox(this);
    SetControlId(paymentMethod_, kPaymentMethod, QStringLiteral("paymentMethodBox"),
                 methodCaption->text());
    // Items follow kPaymentMethodNames in order, so the index in paymentMethodChosen and
    // setPaymentMethod is a position in that array.
    for (const char* method : kPaymentMethodNames) {
        paymentMethod_->addItem(QString::fromUtf8(method));
    }
    methodCaption->setBuddy(paymentMethod_);
    paymentMethod_->setToolTip(QStringLiteral("支付方式，↑↓ 选择（F5）"));
    connect(paymentMethod_, &QComboBox::currentIndexChanged, this,
            &CashierPanel::paymentMethodChosen);

    printReceipt_ = new QCheckBox(QStringLiteral("打印小票"), this);
    SetControlId(printReceipt_, kPrintReceipt, QStringLiteral("printReceiptCheck"),
                 printReceipt_->text());
    // Receipts are printed unless the operator unticks this.
    printReceipt_->setChecked(true);
    connect(printReceipt_, &QCheckBox::toggled, this, &CashierPanel::printReceiptToggled);

    auto* save = IconCommandButton("保存", kSave, "saveButton", "document-save", this);
    // The save button is taller and bolder than the rest, and takes 3 of every 5 parts of the
    // button row.
    save->setMinimumHeight(44);
    QFont saveFont = save->font();
    saveFont.setPixelSize(18);
    saveFont.setBold(true);
    save->setFont(saveFont);
    save->setIconSize(QSize(22, 22));
    save->setToolTip(QStringLiteral("结算并保存本单（F9）"));
    connect(save, &QPushButton::clicked, this, &CashierPanel::saveRequested);
    auto* printOnly =
        IconCommandButton("只打印小票", kPrintOnly, "printOnlyButton", "document-print", this);
    printOnly->setMinimumHeight(44);
    printOnly->setToolTip(QStringLiteral("打印本单的小票，不保存（F8）"));
    connect(printOnly, &QPushButton::clicked, this, &CashierPanel::printOnlyRequested);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(7);
    grid->setColumnStretch(1, 1);
    int row = 0;
    // Puts a caption in column 0 and its field in column 1, then moves down a row; the phone row
    // holds a layout, so it is placed by hand.
    auto addRow = [&](QWidget* caption, QWidget* field) {
        grid->addWidget(caption, row, 0);
        grid->addWidget(field, row, 1);
        ++row;
    };
    addRow(numberCaption, orderNumber_);
    addRow(customerCaption, customer_);
    grid->addWidget(phoneCaption, row, 0);
    grid->addLayout(phoneRow, row, 1);
    ++row;
    grid->addWidget(Separator(this), row++, 0, 1, 2);
    addRow(quantityCaption, totalQuantity_);
    addRow(areaCaption, totalArea_);
    addRow(amountCaption, totalAmount_);
    addRow(discountCheck_, discount_);
    addRow(balanceCaption, depositBalance_);
    addRow(debtCaption, totalDebt_);
    grid->addWidget(Separator(this), row++, 0, 1, 2);
    addRow(receivableCaption, receivable_);
    addRow(receivedCaption, received_);
    addRow(changeCaption, change_);
    grid->addWidget(Separator(this), row++, 0, 1, 2);
    addRow(methodCaption, paymentMethod_);
    // The receipt check has no caption, so it sits alone under the fields in column 1.
    grid->addWidget(printReceipt_, row++, 1);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addWidget(save, 3);
    buttons->addWidget(printOnly, 2);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(10);
    layout->addLayout(grid);
    // The stretch pushes the buttons down to the bottom edge of the group.
    layout->addStretch(1);
    layout->addLayout(buttons);
}

void CashierPanel::applyAmountFonts() {
    QFont big = font();
    big.setPixelSize(kAmountPixelSize);
    big.setBold(true);
    // The three amounts get 24-pixel bold text and at least 36 pixels of height.
    for (QLabel* amount : {totalAmount_, receivable_, change_}) {
        amount->setFont(big);
        amount->setMinimumHeight(kAmountPixelSize + 12);
    }
    // The colour rules are appended to the style sheet from ValueLabel, so the light box stays.
    totalAmount_->setStyleSheet(totalAmount_->styleSheet() +
                                QStringLiteral("QLabel { color: blue; }"));
    receivable_->setStyleSheet(receivable_->styleSheet() +
                               QStringLiteral("QLabel { color: blue; }"));
    change_->setStyleSheet(change_->styleSheet() + QStringLiteral("QLabel { color: red; }"));
    QFont cash = font();
    cash.setPixelSize(20);
    cash.setBold(true);
    // The cash field gets a 20-pixel bold font and a height of at least 32 pixels.
    received_->setFont(cash);
    received_->setMinimumHeight(32);
}

void CashierPanel::focusCustomer() {
    customer_->setFocus(Qt::ShortcutFocusReason);
    customer_->lineEdit()->selectAll();
}

void CashierPanel::focusReceived() {
    // Does nothing while 现收 is disabled by setReceivedEnabled.
    if (received_->isEnabled()) {
        received_->setFocus(Qt::ShortcutFocusReason);
        received_->selectAll();
    }
}

void CashierPanel::focusPaymentMethod() {
    paymentMethod_->setFocus(Qt::ShortcutFocusReason);
}

void CashierPanel::applyItemHeights() {
    SetItemHeight(customer_, kComboItemHeight);
    SetItemHeight(paymentMethod_, kComboItemHeight);
}

void CashierPanel::setOrderNumber(const QString& number) {
    orderNumber_->setText(number);
}

void CashierPanel::setCustomers(const std::vector<std::string>& names) {
    // Names are turned into shown form first, so the walk-in customer appears as 散客.
    QStringList items;
    items.reserve(qsizetype(names.size()));
    for (const std::string& name : names) {
        items << ToQt(ShownCustomerName(name));
    }
    // Refilling with signals blocked reports no text change, and the box is left with no item
    // selected (-1).
    const QSignalBlocker quiet(customer_);
    customer_->clear();
    customer_->addItems(items);
    customer_->setCurrentIndex(-1);
}
void CashierPanel::setCustomerText(const QString& name) {
    // Compared in shown form, so a stored name that is already on screen is not set again and the
    // cursor stays.
    const QString shown = ToQt(ShownCustomerName(FromQt(name)));
    if (customer_->currentText() != shown) {
        const QSignalBlocker quiet(customer_);
        customer_->setEditText(shown);
    }
}
void CashierPanel::selectCustomer(int index) {
    // With signals blocked, the text-change lambda does not run, so typedCustomer_ is not cleared
    // here.
    const QSignalBlocker quiet(customer_);
    customer_->setCurrentIndex(index);
}
void CashierPanel::setPhone(const QString& phone) {
    if (phone_->text() != phone) {
        const QSignalBlocker quiet(phone_);
        phone_->setText(phone);
    }
}

void CashierPanel::setTotals(const QString& quantity, const QString& area, const QString& amount) {
    // Labels emit nothing, so totals need no blocker.
    totalQuantity_->setText(quantity);
    totalArea_->setText(area);
    totalAmount_->setText(amount);
}

void CashierPanel::setDiscountChecked(bool checked) {
    const QSignalBlocker quiet(discountCheck_);
    // The blocker stops discountToggled; the field's enabled state is set directly because the
    // toggled connection does not fire.
    discountCheck_->setChecked(checked);
    discount_->setEnabled(checked);
}
void CashierPanel::setDiscount(const QString& discount) {
    // Equal text is skipped so the cursor stays where the operator types.
    if (discount_->text() != discount) {
        const QSignalBlocker quiet(discount_);
        discount_->setText(discount);
    }
}
void CashierPanel::setDepositBalance(const QString& balance) {
    depositBalance_->setText(balance);
}
void CashierPanel::setTotalDebt(const QString& debt) {
    totalDebt_->setText(debt);
}

void CashierPanel::setReceivable(const QString& amount) {
    receivable_->setText(amount);
}
void CashierPanel::setReceived(const QString& amount) {
    // Unchanged text is not set again, so the cursor stays where the operator types.
    if (received_->text() != amount) {
        const QSignalBlocker quiet(received_);
        received_->setText(amount);
    }
}
void CashierPanel::setReceivedEnabled(bool enabled) {
    // focusReceived checks this, so a disabled 现收 cannot take the keyboard shortcut's focus.
    received_->setEnabled(enabled);
}
void CashierPanel::setChange(const QString& change) {
    // Set as is; the empty start text means nothing is shown until the program computes change.
    change_->setText(change);
}

void CashierPanel::setPaymentMethod(int index) {
    // Blocked, so a program change of method is not reported back as paymentMethodChosen.
    const QSignalBlocker quiet(paymentMethod_);
    paymentMethod_->setCurrentIndex(index);
}
void CashierPanel::setPrintReceipt(bool print) {
    // Blocked, so only the operator's ticks reach printReceiptToggled.
    const QSignalBlocker quiet(printReceipt_);
    printReceipt_->setChecked(print);
}

bool CashierPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == customer_->lineEdit() && event->type() == QEvent::KeyPress) {
        // Enter in the customer box would pick the matching item: Enter does nothing here.
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Returning true consumes the key, so the combo box never sees Enter; other keys and
            // watched objects go to the base class.
            return true;
        }
    }
    return QGroupBox::eventFilter(watched, event);
}

}  // namespace fotodesk::ui
