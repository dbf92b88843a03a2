#pragma once

#include <QDialog>
#include <string>

#include "customer/DebtWriteOff.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTableWidget;

namespace fotodesk::ui {

// The debt write-off of one customer: tick the orders that owe money and pay them in cash or
// from the prepaid deposit; the write-offs made are listed below.
class CDebtDlg : public QDialog {
    Q_OBJECT
public:
    enum ControlIds {
        kCustomer = 1025,
        kDebtGrid = 1095,
        kTickAll = 1018,
        kCash = 1000,
        kDeposit = 1001,
        kBalance = 1024,
        kHandler = 1010,
        kTotal = 1020,
        kAmount = 1011,
        kRemark = 1013,
        kWriteOff = 1005,
        kHistoryGrid = 1096,
    };

    CDebtDlg(Database& db, Prompter& prompter, const Clock& clock, const std::string& customer,
             const std::string& loginName, QWidget* parent = nullptr);

private:
    void showDebts();
    void showHistory();
    void showTicks();
    void cellClicked(int row, int column);
    void writeOff();

    DebtWriteOff debts_;
    QTableWidget* debtGrid_;
    QTableWidget* historyGrid_;
    QCheckBox* tickAll_;
    QRadioButton* cash_;
    QRadioButton* deposit_;
    QLabel* balance_;
    QLabel* total_;
    QLineEdit* handler_;
    QLineEdit* amount_;
    QLineEdit* remark_;
};

}  // namespace fotodesk::ui
