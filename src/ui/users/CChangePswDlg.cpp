/*
 * Shows a dialog in which the operator named at the top types the old password and then the new
 * one twice. "修改" sends the name and all three texts to OperatorLogin::changePassword, and the
 * dialog closes as accepted only when that call returns true; "取消" rejects it. The name that is
 * shown and the name that is sent both come from login.presentName, taken once at construction, so
 * the two always agree. The line edits are children of the dialog and are read only when the
 * button is pressed.
 */
#include "CChangePswDlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/ControlId.h"
#include "common/QtText.h"
#include "users/OperatorLogin.h"

namespace fotodesk::ui {
namespace {

// Makes a masked line edit owned by parent and passes id, name and label to SetControlId; the two
// new-password boxes get the same label and differ only by id and name.
QLineEdit* PasswordEdit(QWidget* parent, int id, const QString& name, const QString& label) {
    auto* edit = new QLineEdit(parent);
    edit->setEchoMode(QLineEdit::Password);
    SetControlId(edit, id, name, label);
    return edit;
}

}  // namespace

CChangePswDlg::CChangePswDlg(OperatorLogin& login, const std::string& loginName, QWidget* parent)
    : QDialog(parent), login_(login), loginName_(login.presentName(loginName)) {
    setWindowTitle(QStringLiteral("修改登录密码"));
    setObjectName(QStringLiteral("CChangePswDlg"));

    auto* nameLabel = new QLabel(ToQt(loginName_), this);
    SetControlId(nameLabel, kLoginName, QStringLiteral("loginNameLabel"), ToQt(loginName_));
    nameLabel->setStyleSheet(QStringLiteral("font-weight: bold; color: #1565c0;"));
    oldEdit_ = PasswordEdit(this, kOldPassword, QStringLiteral("oldPasswordEdit"),
                            QStringLiteral("输入旧密码"));
    newEdit_ = PasswordEdit(this, kNewPassword, QStringLiteral("newPasswordEdit"),
                            QStringLiteral("输入新密码"));
    againEdit_ = PasswordEdit(this, kNewAgain, QStringLiteral("newPasswordAgainEdit"),
                              QStringLiteral("输入新密码"));

    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setVerticalSpacing(10);
    form->addRow(QStringLiteral("当前登录用户："), nameLabel);
    form->addRow(QStringLiteral("输入旧密码"), oldEdit_);
    form->addRow(QStringLiteral("输入新密码"), newEdit_);
    form->addRow(QStringLiteral("输入新密码"), againEdit_);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* change = buttons->addButton(QStringLiteral("修改"), QDialogButtonBox::AcceptRole);
    QPushButton* cancel = buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    SetControlId(change, kChange, QStringLiteral("changeButton"), change->text());
    SetControlId(cancel, kCancel, QStringLiteral("cancelButton"), cancel->text());
    // As the default button, "修改" also runs change() when Enter is pressed in any of the password
    // boxes.
    change->setDefault(true);
    connect(change, &QPushButton::clicked, this, &CChangePswDlg::change);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(14);
    layout->addLayout(form);
    layout->addWidget(buttons);
    setMinimumWidth(360);
    oldEdit_->setFocus();
}

void CChangePswDlg::change() {
    // On false the dialog stays open with the typed texts in place so the operator can retry; the
    // dialog compares nothing itself and passes both new texts on.
    if (login_.changePassword(loginName_, FromQt(oldEdit_->text()), FromQt(newEdit_->text()),
                              FromQt(againEdit_->text()))) {
        accept();
    }
}

}  // namespace fotodesk::ui
