#pragma once

#include <QDialog>
#include <string>
#include <vector>

class QComboBox;
class QLineEdit;

namespace fotodesk::ui {

// The login dialog: the operator picks or types a user name and types the password.
// "确定" keeps both texts; "取消" leaves both empty.
class CLoginDlg : public QDialog {
    Q_OBJECT
public:
    enum ControlIds { kBanner = 1025, kUserName = 1011, kPassword = 1010, kOk = 1, kCancel = 2 };

    CLoginDlg(const std::vector<std::string>& loginNames, const std::string& adminInitialPassword,
              QWidget* parent = nullptr);

    std::string loginName() const { return loginName_; }
    std::string password() const { return password_; }

private:
    void acceptInput();

    QComboBox* userBox_;
    QLineEdit* passwordEdit_;
    std::string loginName_;
    std::string password_;
};

}  // namespace fotodesk::ui
