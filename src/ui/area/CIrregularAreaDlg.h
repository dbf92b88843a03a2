#pragma once

#include <QDialog>
#include <string>
#include <vector>

#include "order/OrderLine.h"

class QLineEdit;

namespace fotodesk {
class Database;
class Prompter;
}  // namespace fotodesk

namespace fotodesk::ui {

class AreaTypePicker;

// "不规则面积开单": prices one piece measured by hand. After exec(), lines() holds the one
// order line "确定" made (序号 empty), or nothing when a size or the quantity was empty.
class CIrregularAreaDlg : public QDialog {
    Q_OBJECT
public:
    enum ControlIds {
        kProcessingType = 1011,
        kPrice = 1020,
        kLength = 1013,
        kWidth = 1014,
        kQuantity = 1015,
        kRemark = 1027,
        kOk = 1,
        kCancel = 2
    };

    CIrregularAreaDlg(Database& db, Prompter& prompter, const std::string& customer,
                      bool customerHasOwnPrices, QWidget* parent = nullptr);

    const std::vector<OrderLine>& lines() const { return lines_; }

private:
    void confirm();

    Prompter& prompter_;
    std::vector<OrderLine> lines_;
    AreaTypePicker* typePicker_;
    QLineEdit* length_;
    QLineEdit* width_;
    QLineEdit* quantity_;
    QLineEdit* remark_;
};

}  // namespace fotodesk::ui
