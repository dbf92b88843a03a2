/*
 * Declares the service price dialog. Its grid rows and list_.rows() share one order, and its two
 * category boxes differ only by the prompt at the head of filter_.
 */
#pragma once

#include <QDialog>

#include "common/BusinessTypeRadio.h"
#include "pricelist/ServicePriceList.h"

class QButtonGroup;
class QComboBox;
class QLineEdit;

namespace fotodesk {
class Database;
class Prompter;
}  // namespace fotodesk

namespace fotodesk::ui {

class ListGrid;

// "业务定价设置": edits the shop's template service list; every change reaches every customer.
class CServicePriceDlg : public QDialog {
    Q_OBJECT
public:
    enum ControlIds {
        // The four radio ids follow kFirstBusinessTypeRadio by offsets 0 to 3.
        kDigital = kFirstBusinessTypeRadio,
        kPhotography = kFirstBusinessTypeRadio + 1,
        kRetail = kFirstBusinessTypeRadio + 2,
        kProduction = kFirstBusinessTypeRadio + 3,
        kCategoryFilter = 1011,
        kCategory = 1012,
        kServiceName = 1010,
        kUnit = 1013,
        kPrice = 1015,
        kList = 1009,
        kAdd = 1005,
        kDelete = 1016,
        kModify = 1017,
    };

    CServicePriceDlg(Database& db, Prompter& prompter, QWidget* parent = nullptr);

private:
    void chooseType(int index);
    void chooseFilter(int index);
    void showRows();
    void copyRowToFields(int row);
    ServiceEntry fields() const;
    QStringList rowTexts(const ServicePriceRow& row) const;
    void add();
    void remove();
    void modify();

    ServicePriceList list_;
    QButtonGroup* types_;
    // The category prompt, then each category of the loaded type; an index k above 0 stands for
    // category k-1.
    QComboBox* filter_;
    // Each category of the loaded type, with no prompt, so its index is the category's own.
    QComboBox* category_;
    QLineEdit* name_;
    QLineEdit* unit_;
    QLineEdit* price_;
    ListGrid* grid_;
};

}  // namespace fotodesk::ui
