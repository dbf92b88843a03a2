/*
 * Declares the square-metre price dialog, which keeps list_ and the grid's rows in the same order
 * so that a grid row number indexes list_.rows() directly.
 */
#pragma once

#include <QDialog>

#include "pricelist/AreaPriceList.h"

class QComboBox;
class QLineEdit;

namespace fotodesk {
class Database;
class Prompter;
}  // namespace fotodesk

namespace fotodesk::ui {

class ListGrid;

// "加工类型定价": edits the shop's template per-square-metre list; every change reaches every
// customer.
class CAreaPriceDlg : public QDialog {
    Q_OBJECT
public:
    // Ids handed to SetControlId with each control; they are fixed numbers, not a sequence.
    enum ControlIds {
        kType = 1011,
        kPrice = 1010,
        kList = 1009,
        kAdd = 1005,
        kDelete = 1016,
        kModify = 1006,
    };

    CAreaPriceDlg(Database& db, Prompter& prompter, QWidget* parent = nullptr);

private:
    void copyRowToFields(int row);
    QStringList rowTexts(const AreaPriceRow& row) const;
    void add();
    void remove();
    void modify();

    AreaPriceList list_;
    QComboBox* type_;
    QLineEdit* price_;
    ListGrid* grid_;
};

}  // namespace fotodesk::ui
