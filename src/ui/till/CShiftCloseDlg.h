#pragma once

#include <QDialog>
#include <functional>

#include "till/ShiftClose.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace fotodesk::ui {

// The shift close window "交班结账": the figures of the shift since the operator's last close
// (or of a chosen day), the cash that should be in the drawer, the counted cash and its
// difference; closing stores the close and prints its slip.
class CShiftCloseDlg : public QDialog {
    Q_OBJECT
public:
    enum ControlIds {
        kOperator = 2001,
        kCurrentShift = 2002,
        kChosenDay = 2003,
        kDay = 2004,
        kPeriod = 2005,
        kFigures = 2006,
        kOpeningFloat = 2007,
        kExpected = 2008,
        kCounted = 2009,
        kDifference = 2010,
        kRemark = 2011,
        kClose = 2012,
        kPrintSlip = 2013,
        kLastClose = 2014,
        kCancel = 2,
    };

    // Prints the slip of a stored close (printer dialog first).
    using SlipPrinter = std::function<void(const ShiftCloseRecord&)>;

    CShiftCloseDlg(Database& db, Prompter& prompter, const Clock& clock, const Operator& loggedIn,
                   SlipPrinter printSlip, QWidget* parent = nullptr);

    const ShiftClose& shiftClose() const { return close_; }

private:
    void reload();
    void showFigures();
    void showCash();
    void operatorChosen(int index);
    void closeShift();
    void printSlip();

    Prompter& prompter_;
    const Clock& clock_;
    ShiftClose close_;
    SlipPrinter printSlip_;

    QComboBox* operator_ = nullptr;
    QRadioButton* currentShift_ = nullptr;
    QRadioButton* chosenDay_ = nullptr;
    QDateEdit* day_ = nullptr;
    QLabel* period_ = nullptr;
    QLabel* lastClose_ = nullptr;
    QTableWidget* figures_ = nullptr;
    QLineEdit* openingFloat_ = nullptr;
    QLabel* expected_ = nullptr;
    QLineEdit* counted_ = nullptr;
    QLabel* difference_ = nullptr;
    QLineEdit* remark_ = nullptr;
    QPushButton* closeButton_ = nullptr;
};

}  // namespace fotodesk::ui
