/*
 * Edits the operator accounts through a UserAdministration. The grid mirrors users_.users() row
 * for row: choosing a row copies that user's fields into the boxes and its rights into the tree.
 * "添加", "删除" and "修改" call users_ at once and then patch the grid, so grid row i keeps showing
 * users_.users()[i]. The tree has one item per AllRights() entry, nested by ParentPosition, and
 * each item carries its 1-based position in kRightPositionRole; showRights and checkedRights use
 * that position to map between ticks and a RightsSet.
 */
#include "CUserRightsDlg.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "common/CommandButton.h"
#include "common/ControlId.h"
#include "common/ListGrid.h"
#include "common/QtText.h"

namespace fotodesk::ui {
namespace {

// The texts of an operator's row in the list: 序号, login name, full name, telephone.
QStringList RowTexts(const UserRow& user) {
    return {ToQt(user.number), ToQt(user.loginName), ToQt(user.fullName), ToQt(user.telephone)};
}

QLineEdit* Field(int id, const QString& name, const QString& label, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    SetControlId(edit, id, name, label);
    return edit;
}

QString Caption(const std::string& loginName) {
    return QStringLiteral("用户[%1]的权限：").arg(ToQt(loginName));
}

// The parent of each right in the tree, by column order; -1 for a top-level item.
int ParentPosition(size_t index) {
    // fillTree looks a parent up among the items it has already made, so each parent index must be
    // below its children's: 4 comes before 5 to 10, 12 before 13 to 15, and 11 before 17. For
    // example, index 7 returns 4 and goes under the fifth item, while index 16 returns -1 and is
    // top-level.
    if (index >= 5 && index <= 10) {
        return 4;  // the customer rights under 允许客户管理(仅查看)
    }
    if (index >= 13 && index <= 15) {
        return 12;  // the history rights under 允许统计查询
    }
    if (index == 17) {
        return 11;  // opening the cash drawer under 允许开单操作
    }
    return -1;
}

}  // namespace

CUserRightsDlg::CUserRightsDlg(Database& db, Prompter& prompter, const std::string& loggedInName,
                               QWidget* parent)
    : QDialog(parent), users_(db, prompter, loggedInName) {
    setObjectName(QStringLiteral("CUserRightsDlg"));
    setWindowTitle(QStringLiteral("权限设置"));

    // Until a row is chosen, the caption names the administrator account.
    caption_ = new QLabel(Caption(UserAdministration::kAdministratorName), this);
    SetControlId(caption_, kTreeCaption, QStringLiteral("rightsCaption"), caption_->text());
    tree_ = new QTreeWidget(this);
    tree_->setHeaderHidden(true);
    tree_->setMinimumWidth(250);
    SetControlId(tree_, kRightsTree, QStringLiteral("rightsTree"), QStringLiteral("权限"));

    auto* listLabel = new QLabel(QStringLiteral("用户列表"), this);
    grid_ = new ListGrid({QStringLiteral("序号"), QStringLiteral("登录名"),
                          QStringLiteral("真实姓名"), QStringLiteral("联系电话")},
                         {40, 120, 120, 150}, 18, this);
    SetControlId(grid_, kUserList, QStringLiteral("userList"), listLabel->text());
    listLabel->setBuddy(grid_);

    loginName_ =
        Field(kLoginName, QStringLiteral("loginNameEdit"), QStringLiteral("登录名："), this);
    fullName_ =
        Field(kFullName, QStringLiteral("fullNameEdit"), QStringLiteral("真实姓名："), this);
    telephone_ =
        Field(kTelephone, QStringLiteral("telephoneEdit"), QStringLiteral("联系电话："), this);
    reset_ = new QCheckBox(QStringLiteral("重置登录密码"), this);
    SetControlId(reset_, kResetPassword, QStringLiteral("resetPasswordCheck"), reset_->text());
    password_ =
        Field(kNewPassword, QStringLiteral("newPasswordEdit"), QStringLiteral("新密码："), this);
    again_ = Field(kNewPasswordAgain, QStringLiteral("newPasswordAgainEdit"),
                   QStringLiteral("验证新密码："), this);
    password_->setEchoMode(QLineEdit::Password);
    again_->setEchoMode(QLineEdit::Password);

    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->addRow(QStringLiteral("登录名："), loginName_);
    form->addRow(QStringLiteral("真实姓名："), fullName_);
    form->addRow(QStringLiteral("联系电话："), telephone_);
    form->addRow(QString(), reset_);
    form->addRow(QStringLiteral("新密码："), password_);
    form->addRow(QStringLiteral("验证新密码："), again_);

    auto* addButton =
        CommandButton(QStringLiteral("添加"), kAdd, QStringLiteral("addButton"), this);
    auto* deleteButton =
        CommandButton(QStringLiteral("删除"), kDelete, QStringLiteral("deleteButton"), this);
    auto* modifyButton =
        CommandButton(QStringLiteral("修改"), kModify, QStringLiteral("modifyButton"), this);
    auto* closeButton =
        CommandButton(QStringLiteral("关闭"), kClose, QStringLiteral("closeButton"), this);
    // Enter closes the window like "关闭".
    auto* okButton = new QPushButton(QStringLiteral("确定"), this);
    SetControlId(okButton, kOk, QStringLiteral("okButton"), okButton->text());
    okButton->setDefault(true);
    okButton->hide();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(addButton);
    buttons->addWidget(deleteButton);
    buttons->addWidget(modifyButton);
    buttons->addSpacing(16);
    buttons->addWidget(closeButton);

    auto* left = new QVBoxLayout;
    left->addWidget(caption_);
    left->addWidget(tree_, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(listLabel);
    right->addWidget(grid_, 1);
    right->addLayout(form);
    auto* columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addSpacing(8);
    columns->addLayout(right, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns, 1);
    layout->addLayout(buttons);
    resize(760, 560);

    // The focus row is the chosen user, whether a click or the keyboard moved it.
    connect(grid_, &QTableWidget::currentCellChanged, this, [this](int row) { chooseUser(row); });
    // Every tick or untick of 重置登录密码 passes through applyReset, which keeps resetPassword_ and the
    // password boxes in step.
    connect(reset_, &QCheckBox::toggled, this, &CUserRightsDlg::applyReset);
    connect(addButton, &QPushButton::clicked, this, &CUserRightsDlg::add);
    connect(deleteButton, &QPushButton::clicked, this, &CUserRightsDlg::remove);
    connect(modifyButton, &QPushButton::clicked, this, &CUserRightsDlg::modify);
    // Closing commits nothing. Each command button has already called users_ when it was pressed,
    // so only edits in the boxes that were never sent are lost.
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);

    fillTree();
    // The checkbox starts unticked and toggled fires only on a change, so the password boxes are
    // disabled here directly. The tree is built before the list is filled, so any chosen row finds
    // items to tick.
    applyReset(false);
    fillUserList();
}

void CUserRightsDlg::fillTree() {
    // items is indexed like AllRights(), so ParentPosition's result picks an item made earlier in
    // this loop. The stored position is i + 1, so the 0 that toInt gives for an item without data
    // matches no right.
    std::vector<QTreeWidgetItem*> items;
    for (size_t i = 0; i < AllRights().size(); ++i) {
        int parent = ParentPosition(i);
        auto* item =
            parent < 0 ? new QTreeWidgetItem(tree_) : new QTreeWidgetItem(items[size_t(parent)]);
        item->setText(0, QString::fromUtf8(AllRights()[i].label));
        item->setData(0, kRightPositionRole, int(i) + 1);
        item->setCheckState(0, Qt::Unchecked);
        // Each box stands for itself: a parent's box does not tick its children.
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        // The administrator right only shows the stored value: a click cannot toggle it.
        if (AllRights()[i].right != Right::Administrator) {
            flags |= Qt::ItemIsUserCheckable;
        }
        item->setFlags(flags);
        items.push_back(item);
    }
    tree_->topLevelItem(0)->setExpanded(true);
    tree_->expandAll();
}

// Walks every item, children included, and returns the first whose stored position is int(right) +
// 1, or nullptr if none has it. This finds the item for right only when right's numeric value
// equals its index in AllRights().
QTreeWidgetItem* CUserRightsDlg::rightItem(Right right) const {
    const int position = int(right) + 1;
    for (QTreeWidgetItemIterator it(tree_); *it; ++it) {
        if ((*it)->data(0, kRightPositionRole).toInt() == position) {
            return *it;
        }
    }
    return nullptr;
}

void CUserRightsDlg::fillUserList() {
    // Reloads users_ first and then replaces every grid row, so afterwards grid row i shows
    // users_.users()[i].
    users_.load();
    std::vector<QStringList> rows;
    for (const UserRow& user : users_.users()) {
        rows.push_back(RowTexts(user));
    }
    grid_->setRows(rows);
}

void CUserRightsDlg::chooseUser(int row) {
    // Row -1 arrives when the grid has no current cell; that row, and any row past the end of
    // users_.users(), is ignored and leaves the boxes and tree as they were.
    if (row < 0 || size_t(row) >= users_.users().size()) {
        return;
    }
    const UserRow& user = users_.users()[size_t(row)];
    loginName_->setText(ToQt(user.loginName));
    fullName_->setText(ToQt(user.fullName));
    telephone_->setText(ToQt(user.telephone));
    showRights(users_.rightsOf(size_t(row)));
    caption_->setText(Caption(user.loginName));
    caption_->setAccessibleName(caption_->text());
    // setChecked(false) emits toggled only if the box was ticked, so applyReset is called again to
    // clear and disable the password boxes in every case.
    reset_->setChecked(false);
    applyReset(false);
}

void CUserRightsDlg::showRights(const RightsSet& rights) {
    for (QTreeWidgetItemIterator it(tree_); *it; ++it) {
        int position = (*it)->data(0, kRightPositionRole).toInt();
        // The position is 1-based, hence the - 1; an item is ticked only when the stored value of
        // its right is exactly 1, and any other value shows unticked.
        Right right = AllRights()[size_t(position - 1)].right;
        (*it)->setCheckState(0, rights.value(right) == 1 ? Qt::Checked : Qt::Unchecked);
    }
}

// Starts from a default RightsSet and sets 1 for each ticked item, children as well as parents;
// unticked rights keep the default. The administrator item cannot be clicked, so its tick goes
// back as showRights set it.
RightsSet CUserRightsDlg::checkedRights() const {
    RightsSet rights;
    for (QTreeWidgetItemIterator it(tree_); *it; ++it) {
        if ((*it)->checkState(0) == Qt::Checked) {
            int position = (*it)->data(0, kRightPositionRole).toInt();
            rights.set(AllRights()[size_t(position - 1)].right, 1);
        }
    }
    return rights;
}

void CUserRightsDlg::applyReset(bool checked) {
    // resetPassword_ is the reset flag that modify sends. Unticking empties both boxes, so a
    // password typed earlier never travels with a later change.
    resetPassword_ = checked;
    if (!checked) {
        password_->clear();
        again_->clear();
    }
    password_->setEnabled(checked);
    again_->setEnabled(checked);
}

void CUserRightsDlg::add() {
    // On success the new user is read from the back of users_.users() and appended to the grid,
    // which keeps the rows aligned only if add puts the user at the end; the current row and the
    // boxes are left as they are.
    if (users_.add(FromQt(loginName_->text()), FromQt(fullName_->text()),
                   FromQt(telephone_->text()))) {
        const UserRow& user = users_.users().back();
        int row = grid_->appendRow(RowTexts(user));
        grid_->scrollToItem(grid_->item(row, 0));
    }
}

void CUserRightsDlg::remove() {
    int row = grid_->currentRow();
    // A refused or failed remove leaves the grid untouched, so the grid stays aligned with users_.
    if (row < 0 || !users_.remove(size_t(row))) {
        return;
    }
    grid_->removeRow(row);
    // The row above becomes the chosen user, with its own fields and rights, so that a
    // following "修改" never writes the deleted user's values into another account.
    int next = std::min(row > 0 ? row - 1 : 0, grid_->rowCount() - 1);
    // For example, with three rows, deleting row 0 gives min(0, 1) = 0 and deleting row 2 gives
    // min(1, 1) = 1. Deleting the only row gives min(0, -1) = -1, so no row is chosen and the
    // boxes keep the deleted user's texts.
    if (next >= 0) {
        grid_->setCurrentCell(next, 0);
        grid_->selectRow(next);
        chooseUser(next);
    }
}

void CUserRightsDlg::modify() {
    int row = grid_->currentRow();
    if (row < 0) {
        return;
    }
    // Gathers every box, the reset flag, both password texts and the ticked rights. The grid row
    // serves as the index into users_ because the two are kept aligned.
    UserChange change{FromQt(loginName_->text()),
                      FromQt(fullName_->text()),
                      FromQt(telephone_->text()),
                      resetPassword_,
                      FromQt(password_->text()),
                      FromQt(again_->text()),
                      checkedRights()};
    if (users_.change(size_t(row), change)) {
        // The row and the caption are refreshed from the stored user, not from the boxes, so they
        // show what users_ kept.
        const UserRow& user = users_.users()[size_t(row)];
        grid_->setRowTexts(row, RowTexts(user));
        caption_->setText(Caption(user.loginName));
        caption_->setAccessibleName(caption_->text());
        // A reset is done once: left ticked, the next change of this user's rights would
        // set the typed password again over one the operator has chosen since.
        reset_->setChecked(false);
    }
}

}  // namespace fotodesk::ui
