#pragma once

#include <QGroupBox>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace fotodesk::ui {

// The group "收银台" at the right edge of the desk: order number, customer, totals,
// discount, deposit balance and debt, amount to receive, cash received, change, payment
// method and the save and print buttons. It shows texts and reports every change of a
// control's state, whoever made it (the operator, assistive technology, a script); texts set
// by the program report nothing.
class CashierPanel : public QGroupBox {
    Q_OBJECT
public:
    enum ControlIds {
        kOrderNumber = 1010,
        kReceived = 1014,
        kDiscountCheck = 1018,
        kPrintOnly = 1029,
        kTotalQuantity = 1030,
        kTotalArea = 1031,
        kTotalAmount = 1032,
        kReceivable = 1033,
        kChange = 1034,
        kDiscount = 1036,
        kPhone = 1037,
        kDepositBalance = 1038,
        kTotalDebt = 1039,
        kCustomer = 1040,
        kSave = 1041,
        kPaymentMethod = 1042,
        kPrintReceipt = 1043,
        kFindCustomer = 1099,
    };

    static constexpr int kComboItemHeight = 18;

    explicit CashierPanel(QWidget* parent = nullptr);

    void setOrderNumber(const QString& number);

    // The customer box: its items, its text (typed or chosen) and its selection. Names come
    // and go as stored; the box shows the walk-in customer as "散客", and 散客 typed or chosen
    // is the walk-in customer.
    void setCustomers(const std::vector<std::string>& names);
    void setCustomerText(const QString& name);
    void selectCustomer(int index);
    void setPhone(const QString& phone);

    void setTotals(const QString& quantity, const QString& area, const QString& amount);

    void setDiscountChecked(bool checked);
    void setDiscount(const QString& discount);
    void setDepositBalance(const QString& balance);
    void setTotalDebt(const QString& debt);

    void setReceivable(const QString& amount);
    void setReceived(const QString& amount);
    void setReceivedEnabled(bool enabled);
    void setChange(const QString& change);

    void setPaymentMethod(int index);
    void setPrintReceipt(bool print);

    // Keyboard: the focus into the customer box, 现收 or the payment box, text selected.
    void focusCustomer();
    void focusReceived();
    void focusPaymentMethod();

    // The large bold fonts and colours of 总金额, 应收 and 找零.
    void applyAmountFonts();
    // Items 18 pixels high in the customer and payment boxes.
    void applyItemHeights();

signals:
    void customerChosen(const QString& name);
    void findCustomerRequested();
    void discountToggled(bool checked);
    void discountEdited(const QString& text);
    void receivedEdited(const QString& text);
    void phoneEdited(const QString& text);
    void paymentMethodChosen(int index);
    void printReceiptToggled(bool checked);
    void customerTextEdited(const QString& text);
    void saveRequested();
    void printOnlyRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* orderNumber_;
    QComboBox* customer_;
    // The customer box's text as the operator last typed it, until a choice is made.
    QString typedCustomer_;
    QLineEdit* phone_;
    QLabel* totalQuantity_;
    QLabel* totalArea_;
    QLabel* totalAmount_;
    QCheckBox* discountCheck_;
    QLineEdit* discount_;
    QLabel* depositBalance_;
    QLabel* totalDebt_;
    QLabel* receivable_;
    QLineEdit* received_;
    QLabel* change_;
    QComboBox* paymentMethod_;
    QCheckBox* printReceipt_;
};

}  // namespace fotodesk::ui
