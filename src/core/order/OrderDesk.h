#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Catalogue.h"
#include "CounterFields.h"
#include "CustomerPanel.h"
#include "OrderSheet.h"
#include "Settlement.h"
#include "print/ReceiptData.h"

namespace fotodesk {

class Clock;
class Database;
class Prompter;
class ReceiptPrinter;
class RightsSet;

// Everything the main window's order taking holds and does, without widgets: the catalogue,
// the order sheet, the cash desk fields, the customer panel and settlement. The window shows
// this state and forwards each event to one call here.
class OrderDesk {
public:
    static constexpr const char* kPrintFailedMessage = "小票打印失败：";

    OrderDesk(Database& db, Prompter& prompter, Clock& clock);

    Catalogue& catalogue() { return catalogue_; }
    const Catalogue& catalogue() const { return catalogue_; }
    OrderSheet& sheet() { return sheet_; }
    const OrderSheet& sheet() const { return sheet_; }
    CounterFields& counter() { return counter_; }
    const CounterFields& counter() const { return counter_; }
    Settlement& settlement() { return settlement_; }

    const std::string& currentCustomer() const { return catalogue_.currentCustomer(); }
    bool customerHasOwnPrices() const { return catalogue_.customerHasOwnPrices(); }
    const std::string& currentBusinessType() const { return currentBusinessType_; }
    // The names the customer box offers: "guest" first.
    const std::vector<std::string>& customerNames() const { return customerNames_; }

    // Start of the window before the login: customer box, order number, "guest", "数码",
    // price choice and catalogue. The balance follows the login with ShowDepositBalance.
    void Start();

    // Customer panel.
    void FillCustomerBox();
    void ShowDepositBalance();
    void ShowTotalDebt();

    // Selection of a customer in the box, or the name returned by "查找": clears the order,
    // resets the business type to "数码", empties the telephone, reloads prices and
    // catalogue and shows the balance and debt of that customer.
    void ChangeCustomer(const std::string& name);

    // Typing into the customer box: the text is the customer name that saving stores, and the
    // panel shows the customer it names. A name on file shows its own telephone, prices,
    // balance and debt; the walk-in customer and a name without a record show no telephone
    // and no figures. A telephone typed for a name without a record stays while the name is
    // corrected. The order on screen stays. True when the panel or the catalogue changed.
    bool SetCustomerText(std::string text);

    // Business type buttons: the customer box's text becomes the current customer (without a
    // new price choice) and the type's catalogue is loaded.
    void SelectBusinessType(const std::string& type);
    void SelectCategory(const std::string& category) {
        serviceSearch_.clear();
        catalogue_.FilterByCategory(category);
    }
    // The catalogue search box: the matching services of every type; an empty text lists the
    // current type again. Any other load of the catalogue ends the search.
    void SearchServices(const std::string& text);
    const std::string& serviceSearch() const { return serviceSearch_; }

    // Double-click on a service row: the order line added or raised, nothing when the row
    // does not exist.
    std::optional<size_t> AddService(size_t serviceRow);

    // After the service price list dialog: the catalogue of the current type again.
    void AfterServicePrices();
    // After the customer records dialog: the box refilled with its text kept (or following
    // the renames made there, so the order on screen goes to the customer and not to a name
    // nobody has any more), prices, catalogue, balance and debt of that name; the order stays.
    void AfterCustomerRecords(const std::vector<std::pair<std::string, std::string>>& renames = {});

    // An in-place edit of a cell and "修改" of the current line: a number that does not pass
    // the rule of typed amounts is refused with a message and changes nothing.
    bool EditCell(size_t row, int column, const std::string& text);
    bool ModifyCurrentLine(const LineEditTexts& texts);

    // "清空": an empty order, without a discount.
    void ClearOrder() { sheet_.ClearOrder(); }

    // Whether lines are on screen that no save has stored; leaving would lose them.
    bool hasUnsavedLines() const { return sheet_.lineCount() > 0; }

    // Payment box change.
    void SetPaymentMethod(PaymentMethod method) { settlement_.SetPaymentMethod(method); }

    // "保存": settlement; after a commit the debt is refreshed, the receipt printed when asked
    // (printer may be null; a cash sale's receipt says so, for the cash drawer), the order
    // cleared, the payment method back to cash and a new number taken. True when stored. An
    // earlier save of the order whose commit answer was lost is looked up first, and finishes
    // the same way when found stored.
    bool SaveOrder(const RightsSet& rights, ReceiptPrinter* printer);

    // "只打印小票": prints the order on screen; nothing is stored or cleared.
    bool PrintOnly(const RightsSet& rights, ReceiptPrinter& printer);

    // The receipt of the order on screen as of the last save or print-only time.
    ReceiptData MakeReceipt() const;

private:
    void printReceipt(ReceiptPrinter& printer, const ReceiptData& receipt);
    // Prices, telephone and catalogue (of the current business type) of the customer.
    void loadCustomer(const std::string& name);

    Prompter& prompter_;
    Catalogue catalogue_;
    OrderSheet sheet_;
    CounterFields counter_;
    CustomerPanel customerPanel_;
    Settlement settlement_;
    std::string currentBusinessType_ = kBusinessTypes[0];
    std::vector<std::string> customerNames_;
    std::string serviceSearch_;
    // Whether the current customer has a record; the walk-in customer never has.
    bool customerOnFile_ = false;
    // The name in the customer box could not be looked up (the server connection broke): the
    // counter still shows the customer before it, and the save looks the name up first.
    bool customerUnchecked_ = false;
};

}  // namespace fotodesk
