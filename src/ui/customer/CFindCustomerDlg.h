#pragma once

#include <QDialog>
#include <string>

#include "customer/CustomerSearch.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTableView;

namespace fotodesk::ui {

class CustomerTableModel;

// Finds a customer as the operator types and returns the chosen customer's name.
class CFindCustomerDlg : public QDialog {
    Q_OBJECT
public:
    enum ControlIds {
        kField = 1011,
        kText = 1010,
        kShowAll = 1018,
        kCount = 1025,
        kGrid = 1100,
        kChoose = 1,
        kCancel = 2,
    };

    CFindCustomerDlg(Database& db, Prompter& prompter, QWidget* parent = nullptr);
    ~CFindCustomerDlg() override;

    // The chosen customer's name; empty when nothing was chosen.
    const std::string& customerName() const { return result_; }

private:
    void search();
    void showAllChanged(bool on);
    void choose();

    CustomerSearch search_;
    CustomerTableModel* model_;
    QComboBox* field_;
    QLineEdit* text_;
    QCheckBox* showAll_;
    QLabel* count_;
    QTableView* grid_;
    std::string result_;
};

}  // namespace fotodesk::ui
