#pragma once

#include <QDialog>
#include <string>

#include "users/UserAdministration.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace fotodesk {
class Database;
class Prompter;
}  // namespace fotodesk

namespace fotodesk::ui {

class ListGrid;

// "权限设置": the operator accounts, their passwords and their rights.
class CUserRightsDlg : public QDialog {
    Q_OBJECT
public:
    enum ControlIds {
        kTreeCaption = 1025,
        kRightsTree = 1037,
        kUserList = 1009,
        kLoginName = 1010,
        kFullName = 1013,
        kTelephone = 1014,
        kResetPassword = 1018,
        kNewPassword = 1015,
        kNewPasswordAgain = 1027,
        kAdd = 1005,
        kDelete = 1006,
        kModify = 1007,
        kClose = 2,
        kOk = 1,
    };
    // Each tree item carries the position (1 to kRightCount) of its right in this role.
    static constexpr int kRightPositionRole = Qt::UserRole;

    // loggedInName: the operator who opened the window.
    CUserRightsDlg(Database& db, Prompter& prompter, const std::string& loggedInName,
                   QWidget* parent = nullptr);

    QTreeWidgetItem* rightItem(Right right) const;

private:
    void fillTree();
    void fillUserList();
    void chooseUser(int row);
    void showRights(const RightsSet& rights);
    RightsSet checkedRights() const;
    // Follows 重置登录密码: the password boxes are enabled while it is ticked and emptied
    // when it is not.
    void applyReset(bool checked);
    void add();
    void remove();
    void modify();

    UserAdministration users_;
    QLabel* caption_;
    QTreeWidget* tree_;
    ListGrid* grid_;
    QLineEdit* loginName_;
    QLineEdit* fullName_;
    QLineEdit* telephone_;
    QCheckBox* reset_;
    QLineEdit* password_;
    QLineEdit* again_;
    // Whether 重置登录密码 is ticked, as its change signal last said.
    bool resetPassword_ = false;
};

}  // namespace fotodesk::ui
