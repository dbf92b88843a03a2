/*
 * Builds the shift close window over a ShiftClose object, which holds the loaded figures and does
 * the storing; the dialog only turns widget input into its calls and shows the results. reload is
 * the central refresh: it loads the current shift or a chosen day, refills the opening float and
 * enables editing only for the current shift. It then calls showFigures, which calls showCash in
 * turn. Closing and reprinting hand a stored record to the SlipPrinter callback, which may be
 * empty.
 */
#include "CShiftCloseDlg.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "common/Clock.h"
#include "common/CommandButton.h"
#include "common/ControlId.h"
#include "common/ListGrid.h"
#include "common/Prompter.h"
#include "common/QtText.h"
#include "till/ClosingSlip.h"

namespace fotodesk::ui {
namespace {

// Shown when a reprint is asked for before any close exists.
constexpr const char* kNoCloseMessage = "还没有交班结账记录。";

// Makes the bold value label for expected cash and the difference. showCash restyles the
// difference with the same font but red for a shortfall, so the two style strings must change
// together.
QLabel* AmountLabel(QWidget* parent, int id, const QString& name, const QString& caption) {
    auto* label = new QLabel(parent);
    SetValueLabelId(label, id, name, caption);
    label->setMinimumWidth(140);
    label->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 15px; color: #1565c0;"));
    return label;
}

}  // namespace

CShiftCloseDlg::CShiftCloseDlg(Database& db, Prompter& prompter, const Clock& clock,
                               const Operator& loggedIn, SlipPrinter printSlip, QWidget* parent)
    : QDialog(parent),
      prompter_(prompter),
      clock_(clock),
      close_(db, prompter, clock, loggedIn),
      printSlip_(std::move(printSlip)) {
    setWindowTitle(QString::fromUtf8(ShiftClose::kTitle));
    setObjectName(QStringLiteral("CShiftCloseDlg"));

    operator_ = new QComboBox(this);
    SetControlId(operator_, kOperator, QStringLiteral("operatorBox"), QStringLiteral("操作员"));
    // These items are added before any signal is connected, so selecting the logged-in operator
    // here does not run operatorChosen. The constructor's closing reload loads the figures
    // instead.
    for (const std::string& name : close_.operators()) {
        operator_->addItem(ToQt(name));
    }
    operator_->setCurrentText(ToQt(loggedIn.loginName));
    operator_->setEnabled(close_.mayChooseOperator());
    operator_->setMinimumWidth(140);

    currentShift_ = new QRadioButton(QStringLiteral("本班（自上次交班）"), this);
    SetControlId(currentShift_, kCurrentShift, QStringLiteral("currentShiftRadio"),
                 currentShift_->text());
    // The current shift starts checked with the day picker disabled; the toggled handler below
    // enables the picker only for a chosen day.
    currentShift_->setChecked(true);
    chosenDay_ = new QRadioButton(QStringLiteral("按日期查看"), this);
    SetControlId(chosenDay_, kChosenDay, QStringLiteral("chosenDayRadio"), chosenDay_->text());
    const LocalDateTime now = clock.now();
    day_ = new QDateEdit(QDate(now.year, now.month, now.day), this);
    SetControlId(day_, kDay, QStringLiteral("dayEdit"), QStringLiteral("日期"));
    day_->setCalendarPopup(true);
    day_->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    day_->setEnabled(false);

    period_ = new QLabel(this);
    SetValueLabelId(period_, kPeriod, QStringLiteral("periodLabel"), QStringLiteral("时间"));
    lastClose_ = new QLabel(this);
    SetValueLabelId(lastClose_, kLastClose, QStringLiteral("lastCloseLabel"),
                    QStringLiteral("上次交班"));
    lastClose_->setStyleSheet(QStringLiteral("color: #5d5a4f;"));

    figures_ = new QTableWidget(0, 2, this);
    SetControlId(figures_, kFigures, QStringLiteral("figuresGrid"), QStringLiteral("本班数字"));
    figures_->setHorizontalHeaderLabels({QStringLiteral("项目"), QStringLiteral("金额")});
    SetUpReadOnlyList(figures_);
    figures_->verticalHeader()->hide();
    figures_->horizontalHeader()->setStretchLastSection(true);
    figures_->setColumnWidth(0, 150);
    figures_->setMinimumWidth(330);

    openingFloat_ = new QLineEdit(this);
    SetControlId(openingFloat_, kOpeningFloat, QStringLiteral("openingFloatEdit"),
                 QString::fromUtf8(ShiftClose::kOpeningFloatCaption));
    expected_ =
        AmountLabel(this, kExpected, QStringLiteral("expectedLabel"), QStringLiteral("应有现金"));
    counted_ = new QLineEdit(this);
    SetControlId(counted_, kCounted, QStringLiteral("countedEdit"),
                 QString::fromUtf8(ShiftClose::kCountedCaption));
    difference_ =
        AmountLabel(this, kDifference, QStringLiteral("differenceLabel"), QStringLiteral("差额"));
    remark_ = new QLineEdit(this);
    SetControlId(remark_, kRemark, QStringLiteral("remarkEdit"), QStringLiteral("备注"));

    auto* cash = new QGroupBox(QStringLiteral("钱箱"), this);
    auto* form = new QFormLayout(cash);
    form->addRow(QString::fromUtf8(ShiftClose::kOpeningFloatCaption), openingFloat_);
    form->addRow(QStringLiteral("应有现金"), expected_);
    form->addRow(QString::fromUtf8(ShiftClose::kCountedCaption), counted_);
    form->addRow(QStringLiteral("差额"), difference_);
    form->addRow(QStringLiteral("备注"), remark_);
    // Only spells out how expected cash is made up; the sum itself comes from
    // figures().expectedCash().
    auto* hint =
        new QLabel(QStringLiteral("应有现金 = 上班留存 + 订单现金 + 现金收欠款 + 现金充值\n"
                                  "               − 现金退款 − 删单退现"),
                   cash);
    hint->setStyleSheet(QStringLiteral("color: #5d5a4f;"));
    form->addRow(hint);

    closeButton_ = CommandButton(QStringLiteral("交班结账"), kClose,
                                 QStringLiteral("closeShiftButton"), this, 96);
    auto* print = CommandButton(QStringLiteral("打印结账单"), kPrintSlip,
                                QStringLiteral("printSlipButton"), this, 96);
    auto* cancel =
        CommandButton(QStringLiteral("关闭"), kCancel, QStringLiteral("cancelButton"), this, 96);

    auto* top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("操作员"), this), 0, 0);
    top->addWidget(operator_, 0, 1);
    top->addWidget(currentShift_, 0, 2);
    top->addWidget(chosenDay_, 0, 3);
    top->addWidget(day_, 0, 4);
    top->setColumnStretch(5, 1);
    top->addWidget(new QLabel(QStringLiteral("时间"), this), 1, 0);
    top->addWidget(period_, 1, 1, 1, 5);
    top->addWidget(lastClose_, 2, 1, 1, 5);

    auto* right = new QVBoxLayout;
    right->addWidget(cash);
    right->addStretch(1);
    auto* middle = new QHBoxLayout;
    middle->addWidget(figures_, 1);
    middle->addLayout(right, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(closeButton_);
    buttons->addWidget(print);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->addLayout(top);
    layout->addLayout(middle, 1);
    layout->addLayout(buttons);
    resize(760, 600);

    connect(operator_, &QComboBox::currentIndexChanged, this, &CShiftCloseDlg::operatorChosen);
    // Both radios share this parent and are auto-exclusive, so switching either way emits toggled
    // on currentShift_; reload then reads which one is checked.
    connect(currentShift_, &QRadioButton::toggled, this, [this](bool) { reload(); });
    connect(currentShift_, &QRadioButton::toggled, day_,
            [this](bool current) { day_->setEnabled(!current); });
    // A date change reloads only while a day is being viewed; in current-shift mode the date is
    // ignored.
    connect(day_, &QDateEdit::dateChanged, this, [this] {
        if (chosenDay_->isChecked()) {
            reload();
        }
    });
    // Each edit is tried at once with false as the second argument, unlike the call in closeShift.
    // While the text is refused, expected cash and difference are blanked rather than left stale.
    connect(openingFloat_, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (close_.setOpeningFloat(FromQt(text), false)) {
            showFigures();
        } else {
            expected_->clear();
            difference_->clear();
        }
    });
    connect(counted_, &QLineEdit::textChanged, this, &CShiftCloseDlg::showCash);
    connect(closeButton_, &QPushButton::clicked, this, &CShiftCloseDlg::closeShift);
    connect(print, &QPushButton::clicked, this, &CShiftCloseDlg::printSlip);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    reload();
}

void CShiftCloseDlg::operatorChosen(int index) {
    if (index < 0) {
        return;
    }
    // When ShiftClose refuses the name, the combo is put back to the operator it keeps; the
    // blocker stops that change from re-entering this slot.
    if (!close_.selectOperator(FromQt(operator_->itemText(index)))) {
        const QSignalBlocker block(operator_);
        operator_->setCurrentText(ToQt(close_.selectedOperator()));
        return;
    }
    reload();
}

void CShiftCloseDlg::reload() {
    if (currentShift_->isChecked()) {
        close_.loadCurrentShift();
    } else {
        const QDate d = day_->date();
        // A chosen day is passed as midnight of that date.
        close_.loadDay({d.year(), d.month(), d.day(), 0, 0, 0});
    }
    {
        // Blocked so that loading the float does not fire textChanged, which would call
        // setOpeningFloat again with the value just loaded.
        const QSignalBlocker block(openingFloat_);
        openingFloat_->setText(ToQt(close_.figures().openingFloat.text()));
    }
    // A past day is read-only: the float, the count and the close button work only for the current
    // shift.
    openingFloat_->setEnabled(close_.isCurrentShift());
    counted_->setEnabled(close_.isCurrentShift());
    closeButton_->setEnabled(close_.isCurrentShift());
    period_->setText(ToQt(close_.periodText()));
    // The last close is shown only for the current shift; a chosen day gets an empty line even
    // when a close is stored.
    if (const auto& last = close_.lastClose(); last && close_.isCurrentShift()) {
        lastClose_->setText(QStringLiteral("上次交班：%1，实点现金 %2，差额 %3")
                                .arg(ToQt(last->closedAt), ToQt(last->counted.text()),
                                     ToQt(ShiftClose::DifferenceText(last->difference))));
    } else {
        lastClose_->setText(close_.isCurrentShift() ? QStringLiteral("上次交班：无（从今天开始）")
                                                    : QString());
    }
    showFigures();
}

void CShiftCloseDlg::showFigures() {
    // Rebuilds the table from scratch from the slip's own figure lines, so the window and the
    // printed slip show the same rows.
    const auto lines = ClosingSlip::FigureLines(close_.figures());
    figures_->setRowCount(0);
    for (const auto& [label, value] : lines) {
        const int row = figures_->rowCount();
        figures_->insertRow(row);
        figures_->setRowHeight(row, 22);
        QString caption = ToQt(label);
        // A label ending in the full-width colon loses just that one character; chop(0) leaves any
        // other label unchanged.
        caption.chop(caption.endsWith(QStringLiteral("：")) ? 1 : 0);
        figures_->setItem(row, 0, new QTableWidgetItem(caption));
        auto* amount = new QTableWidgetItem(ToQt(value));
        amount->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        figures_->setItem(row, 1, amount);
    }
    // Expected cash follows the figures, so showCash then recomputes the difference against it.
    expected_->setText(ToQt(close_.figures().expectedCash().text()));
    showCash();
}

void CShiftCloseDlg::showCash() {
    // ShiftClose formats the difference from the counted text; rfind at position 0 tests whether
    // the text starts with 短款, marking a shortfall.
    const std::string text = close_.differenceText(FromQt(counted_->text()));
    difference_->setText(ToQt(text));
    const bool short_ = text.rfind("短款", 0) == 0;
    difference_->setStyleSheet(short_ ? QStringLiteral("font-weight: bold; font-size: 15px; "
                                                       "color: #c62828;")
                                      : QStringLiteral("font-weight: bold; font-size: 15px; "
                                                       "color: #1565c0;"));
}

void CShiftCloseDlg::closeShift() {
    // The float is checked again with the default second argument before anything is stored; if it
    // is refused, the close does not happen.
    if (!close_.setOpeningFloat(FromQt(openingFloat_->text()))) {
        return;
    }
    const auto record = close_.close(FromQt(counted_->text()), FromQt(remark_->text()));
    // With no record nothing was stored, and the inputs are left as typed.
    if (!record) {
        return;
    }
    showFigures();
    if (printSlip_) {
        // Printing comes after storing, so a failed or cancelled print does not undo the close.
        printSlip_(*record);
    }
    // The next shift starts now, with the counted cash left in the drawer.
    counted_->clear();
    remark_->clear();
    // reload loads the shift that begins with this close, so the record just stored becomes the
    // last close shown.
    reload();
}

void CShiftCloseDlg::printSlip() {
    // Reprints the last close ShiftClose holds, whatever period the window is showing.
    const auto& last = close_.lastClose();
    if (!last) {
        prompter_.tell(kTitleHint, kNoCloseMessage);
        return;
    }
    if (printSlip_) {
        printSlip_(*last);
    }
}

}  // namespace fotodesk::ui
