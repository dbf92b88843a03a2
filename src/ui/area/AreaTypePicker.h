#pragma once

#include <QWidget>
#include <string>

#include "area/AreaPriceTable.h"

class QComboBox;
class QLabel;

namespace fotodesk {
class Database;
class Prompter;
}  // namespace fotodesk

namespace fotodesk::ui {

// The processing type box (1011) with the price per square metre of the chosen type (1020),
// shared by the scan and irregular area dialogs. Choosing an entry looks its price up; a
// typed type keeps the price shown.
class AreaTypePicker : public QWidget {
    Q_OBJECT
public:
    enum ControlIds { kProcessingType = 1011, kPrice = 1020 };

    AreaTypePicker(Database& db, Prompter& prompter, std::string customer,
                   bool customerHasOwnPrices, AreaPriceTable::Query query,
                   const QString& initialPrice, QWidget* parent = nullptr);

    QString processingType() const;
    QString priceText() const;

private:
    void chooseType(int index);

    Database& db_;
    Prompter& prompter_;
    std::string customer_;
    bool customerHasOwnPrices_;
    QComboBox* type_;
    QLabel* price_;
};

}  // namespace fotodesk::ui
