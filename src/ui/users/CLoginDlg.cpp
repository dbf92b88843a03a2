/*
 * Builds the login window: a banner, an editable list of login names, a masked password box, and a
 * hint that shows the administrator's initial password as the caller gave it. "确定" copies the
 * current name text and the password into the dialog's members and then accepts. "取消" rejects
 * without copying, so loginName() and password() carry the input only after an accepted exec.
 * Neither text is checked here.
 */
#include "CLoginDlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/BannerWidget.h"
#include "common/ControlId.h"
#include "common/QtText.h"

namespace fotodesk::ui {

CLoginDlg::CLoginDlg(const std::vector<std::string>& loginNames,
                     const std::string& adminInitialPassword, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("明图影楼冲印开单 登录"));
    setObjectName(QStringLiteral("CLoginDlg"));

    auto* banner = new BannerWidget(QStringLiteral("明图影楼冲印开单"),
                                    QStringLiteral("照相馆 · 冲印店 收银开单系统"), this);
    SetControlId(banner, kBanner, QStringLiteral("banner"), QStringLiteral("明图影楼冲印开单"));

    userBox_ = new QComboBox(this);
    userBox_->setEditable(true);
    // The operator may type a name that is not in the list; NoInsert keeps that name out of the
    // items, while currentText still returns it.
    userBox_->setInsertPolicy(QComboBox::NoInsert);
    for (const std::string& name : loginNames) {
        userBox_->addItem(ToQt(name));
    }
    // Names are sorted by text whatever order the caller gave them in, and the first name after
    // sorting is preselected; with no names the box stays empty and only the typed text counts.
    userBox_->model()->sort(0);
    if (userBox_->count() > 0) {
        userBox_->setCurrentIndex(0);
    }
    SetControlId(userBox_, kUserName, QStringLiteral("userNameBox"), QStringLiteral("用户名："));

    passwordEdit_ = new QLineEdit(this);
    passwordEdit_->setEchoMode(QLineEdit::Password);
    SetControlId(passwordEdit_, kPassword, QStringLiteral("passwordEdit"),
                 QStringLiteral("登录密码："));

    auto* hint = new QLabel(QStringLiteral("提示：管理员初始密码为%1，登录后请及时修改密码。")
                                .arg(ToQt(adminInitialPassword)),
                            this);
    hint->setObjectName(QStringLiteral("initialPasswordHint"));
    hint->setAccessibleName(hint->text());
    hint->setStyleSheet(QStringLiteral("color: #7a4b00;"));
    hint->setWordWrap(true);

    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setHorizontalSpacing(12);
    form->setVerticalSpacing(10);
    form->addRow(QStringLiteral("用户名："), userBox_);
    form->addRow(QStringLiteral("登录密码："), passwordEdit_);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    QPushButton* cancel = buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    SetControlId(ok, kOk, QStringLiteral("okButton"), ok->text());
    SetControlId(cancel, kCancel, QStringLiteral("cancelButton"), cancel->text());
    ok->setDefault(true);
    // Goes through acceptInput rather than accept, so the texts are saved before the dialog
    // closes.
    connect(ok, &QPushButton::clicked, this, &CLoginDlg::acceptInput);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(28, 18, 28, 18);
    body->setSpacing(12);
    body->addLayout(form);
    body->addWidget(hint);
    body->addWidget(buttons);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(banner);
    layout->addLayout(body);

    setFixedWidth(420);
    // Focus starts in the password box, past the preselected name.
    passwordEdit_->setFocus();
}

void CLoginDlg::acceptInput() {
    loginName_ = FromQt(userBox_->currentText());
    password_ = FromQt(passwordEdit_->text());
    accept();
}

}  // namespace fotodesk::ui
