/*
 * Declares the password-change dialog, which holds a reference to the OperatorLogin it calls (so
 * that object must outlive it), a copy of the presented login name, and pointers to its three
 * password boxes.
 */
#pragma once

#include <QDialog>
#include <string>

class QLineEdit;

namespace fotodesk {
class OperatorLogin;
}

namespace fotodesk::ui {

// Changes the logged-in operator's own password.
class CChangePswDlg : public QDialog {
    Q_OBJECT
public:
    enum ControlIds {
        kLoginName = 1025,
        kOldPassword = 1010,
        kNewPassword = 1013,
        kNewAgain = 1014,
        kChange = 1,
        kCancel = 2
    };

    CChangePswDlg(OperatorLogin& login, const std::string& loginName, QWidget* parent = nullptr);

private:
    void change();

    OperatorLogin& login_;
    std::string loginName_;
    QLineEdit* oldEdit_;
    QLineEdit* newEdit_;
    QLineEdit* againEdit_;
};

}  // namespace fotodesk::ui
