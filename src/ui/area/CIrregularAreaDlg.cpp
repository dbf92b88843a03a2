/*
 * A dialog that bills one hand-measured piece. It shows an AreaTypePicker loaded with the
 * irregular price query, starting at price "0", and four line edits for length, width, quantity
 * and remark. On "确定", confirm passes the raw texts and the picker's price text to
 * IrregularAreaLine, which returns either a refusal message or an optional order line. A refusal
 * keeps the dialog open. Otherwise the line, if there is one, becomes lines_ and the dialog
 * accepts.
 */
#include "CIrregularAreaDlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "AreaTypePicker.h"
#include "area/AreaPriceTable.h"
#include "area/IrregularAreaLine.h"
#include "common/ControlId.h"
#include "common/Prompter.h"
#include "common/QtText.h"

namespace fotodesk::ui {
namespace {

// Tags a parented edit with its id, object name and label through SetControlId; the visible
// caption comes from the form row, not from here.
QLineEdit* Edit(QWidget* parent, int id, const QString& name, const QString& label) {
    auto* edit = new QLineEdit(parent);
    SetControlId(edit, id, name, label);
    return edit;
}

}  // namespace

CIrregularAreaDlg::CIrregularAreaDlg(Database& db, Prompter& prompter, const std::string& customer,
                                     bool customerHasOwnPrices, QWidget* parent)
    : QDialog(parent), prompter_(prompter) {
    setWindowTitle(QStringLiteral("不规则面积开单"));
    setObjectName(QStringLiteral("CIrregularAreaDlg"));

    typePicker_ = new AreaTypePicker(db, prompter, customer, customerHasOwnPrices,
                                     AreaPriceTable::Query::kIrregular, QStringLiteral("0"), this);
    length_ = Edit(this, kLength, QStringLiteral("lengthEdit"), QStringLiteral("长度(cm)："));
    width_ = Edit(this, kWidth, QStringLiteral("widthEdit"), QStringLiteral("宽度(cm)："));
    quantity_ = Edit(this, kQuantity, QStringLiteral("quantityEdit"), QStringLiteral("数量："));
    remark_ = Edit(this, kRemark, QStringLiteral("remarkEdit"), QStringLiteral("备注："));

    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->addRow(QStringLiteral("长度(cm)："), length_);
    form->addRow(QStringLiteral("宽度(cm)："), width_);
    form->addRow(QStringLiteral("数量："), quantity_);
    form->addRow(QStringLiteral("备注："), remark_);

    auto* buttons = new QDialogButtonBox(this);
    // The returned buttons are tagged with their own text as caption.
    QPushButton* ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    QPushButton* cancel = buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    SetControlId(ok, kOk, QStringLiteral("okButton"), ok->text());
    SetControlId(cancel, kCancel, QStringLiteral("cancelButton"), cancel->text());
    // As the default button, "确定" is pressed by Enter in any line edit, so Enter runs confirm.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CIrregularAreaDlg::confirm);
    // Rejecting leaves lines_ untouched, so lines() stays empty for a fresh dialog.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 12);
    layout->setSpacing(12);
    layout->addWidget(typePicker_);
    layout->addLayout(form);
    layout->addWidget(buttons);
    setMinimumWidth(400);
    // Typing starts in the length field.
    length_->setFocus();
}

void CIrregularAreaDlg::confirm() {
    // All values go in as raw text; parsing and checking belong to IrregularAreaLine.
    IrregularPiece piece = IrregularAreaLine(
        FromQt(length_->text()), FromQt(width_->text()), FromQt(quantity_->text()),
        FromQt(typePicker_->priceText()), FromQt(remark_->text()));
    if (!piece.refusal.empty()) {
        // The dialog stays open with what was typed, to be corrected.
        prompter_.tell(kTitleHint, piece.refusal);
        return;
    }
    // Without a refusal and without a line, the dialog still accepts, and lines_ keeps its earlier
    // content.
    if (piece.line) {
        // This replaces lines_ instead of appending, so it holds at most one line.
        lines_ = {*piece.line};
    }
    accept();
}

}  // namespace fotodesk::ui
