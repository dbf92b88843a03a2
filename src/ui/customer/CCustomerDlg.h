#pragma once

#include <QDialog>
#include <functional>
#include <string>

#include "customer/CustomerRecords.h"
#include "customer/DepositReceipt.h"

class QLineEdit;
class QTableView;

namespace fotodesk {
class Clock;
}

namespace fotodesk::ui {

class CustomerTableModel;

// The customer file: lists, adds, changes, deletes and filters customers and opens the
// special prices, prepaid deposit and debt write-off of the customer in the current row.
class CCustomerDlg : public QDialog {
    Q_OBJECT
public:
    enum ControlIds {
        kName = 1010,
        kTelephone = 1013,
        kPerson = 1015,
        kAddress = 1027,
        kQq = 1028,
        kCode = 1035,
        kHint = 1025,
        kGrid = 1009,
        kAdd = 1005,
        kDelete = 1006,
        kChange = 1007,
        kPrices = 1008,
        kDeposit = 1012,
        kDebts = 1014,
        kFilter = 1011,
    };

    using PrintDepositReceipt = std::function<void(const DepositReceiptData&)>;

    CCustomerDlg(Database& db, Prompter& prompter, const Clock& clock, const RightsSet& rights,
                 const std::string& loginName, PrintDepositReceipt printReceipt,
                 QWidget* parent = nullptr);
    ~CCustomerDlg() override;

    // The grid's current data row, or -1.
    int currentRow() const;
    // The customers renamed while the window was open, oldest first: old name, new name.
    const std::vector<std::pair<std::string, std::string>>& renames() const {
        return records_.renames();
    }

private:
    CustomerFields boxes() const;
    void showBoxes(const CustomerFields& fields);
    void add();
    void remove();
    void change();
    void filter();
    void copyRowToBoxes();
    // The customer of the current row after testing the right, or nothing.
    std::optional<std::string> guardedCustomer(Right right);
    void openPrices();
    void openDeposit();
    void openDebts();

    Database& db_;
    Prompter& prompter_;
    const Clock& clock_;
    std::string loginName_;
    PrintDepositReceipt printReceipt_;
    CustomerRecords records_;
    CustomerTableModel* model_;
    QTableView* grid_;
    QLineEdit* edits_[6];
};

}  // namespace fotodesk::ui
