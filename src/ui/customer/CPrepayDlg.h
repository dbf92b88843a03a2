#pragma once

#include <QDialog>
#include <functional>
#include <string>

#include "customer/PrepaidDeposits.h"

class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QTableWidget;

namespace fotodesk {
class Clock;
}

namespace fotodesk::ui {

// The prepaid deposit of one customer: top-ups and refunds, the movement history and the
// deposit receipt of the current row. A movement is booked at the moment of 保存; the date box
// only records the customer's own date beside it.
class CPrepayDlg : public QDialog {
    Q_OBJECT
public:
    enum ControlIds {
        kCustomer = 1025,
        kBalance = 1020,
        kDate = 1042,
        kKind = 1011,
        kAmountCaption = 1024,
        kAmount = 1010,
        kHandler = 1012,
        kRemark = 1013,
        kGrid = 1095,
        kSave = 1005,
        kPrint = 1006,
        kClose = 2,
    };

    using PrintDepositReceipt = std::function<void(const DepositReceiptData&)>;

    // The print function runs the print job for a receipt; the window only decides what the
    // receipt says.
    CPrepayDlg(Database& db, Prompter& prompter, const Clock& clock, const std::string& customer,
               const std::string& loginName, PrintDepositReceipt printReceipt,
               QWidget* parent = nullptr);

private:
    void kindChanged(int kind);
    void save();
    void print();
    static std::vector<std::string> cells(const PrepaidDeposits::Row& row);

    PrepaidDeposits deposits_;
    PrintDepositReceipt printReceipt_;
    QLabel* balance_;
    QDateTimeEdit* date_;
    QComboBox* kind_;
    QLabel* amountCaption_;
    QLineEdit* amount_;
    QLineEdit* handler_;
    QLineEdit* remark_;
    QTableWidget* grid_;
    bool dateGiven_ = false;  // the operator set 日期: it is the customer's date
};

}  // namespace fotodesk::ui
