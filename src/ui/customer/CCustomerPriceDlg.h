#pragma once

#include <QDialog>
#include <string>

#include "customer/CustomerPrices.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QTableWidget;

namespace fotodesk::ui {

class AmountDelegate;
class SpecialPriceDelegate;

// The special prices of one customer: bulk adjustment by a discount over ticked rows, or
// prices typed into the grid, for the service prices or the area prices.
class CCustomerPriceDlg : public QDialog {
    Q_OBJECT
public:
    enum ControlIds {
        kCustomer = 1025,
        kServiceMode = 1026,
        kAreaMode = 1094,
        kDiscountLabel = 1092,
        kDiscount = 1010,
        kTickAll = 1018,
        kBulkAdjust = 1005,
        kSave = 1006,
        kTypeGroup = 1020,
        kFirstType = 1000,  // 1000 to 1003: 数码, 照相, 零售, 制作
        kCategory = 1011,
        kGrid = 1093,
    };

    CCustomerPriceDlg(Database& db, Prompter& prompter, const std::string& customer,
                      QWidget* parent = nullptr);

private:
    void setUpGridColumns();
    void showRows();
    void showCategories();
    void chooseType(int type);
    void chooseCategory(int index);
    void chooseMode(CustomerPrices::Mode mode);
    void cellClicked(int row, int column);
    void cellEdited(int row, int column);
    void tickAllToggled(bool on);
    void untickAll();

    CustomerPrices prices_;
    QRadioButton* serviceMode_;
    QRadioButton* areaMode_;
    QRadioButton* types_[4];
    QComboBox* category_;
    QLineEdit* discount_;
    QCheckBox* tickAll_;
    QTableWidget* grid_;
    SpecialPriceDelegate* specialPrice_;
    AmountDelegate* doorPrice_;
    bool filling_ = false;
};

}  // namespace fotodesk::ui
