#include "OrderDesk.h"

#include <exception>

#include "OrderReceipt.h"
#include "ReceiptPrinter.h"
#include "common/Prompter.h"

namespace fotodesk {

OrderDesk::OrderDesk(Database& db, Prompter& prompter, Clock& clock)
    : prompter_(prompter),
      catalogue_(db, prompter),
      customerPanel_(db, prompter),
      settlement_(db, prompter, clock, sheet_, counter_) {}

void OrderDesk::Start() {
    FillCustomerBox();
    settlement_.NewOrderNumber();
    counter_.customerText = kWalkInCustomer;
    currentBusinessType_ = kBusinessTypes[0];
    loadCustomer(kWalkInCustomer);
}

void OrderDesk::loadCustomer(const std::string& name) {
    catalogue_.setCurrentCustomer(name);
    const CustomerPricing pricing = catalogue_.RefreshCustomerPricing();
    if (pricing.telephone) {
        counter_.telephone = *pricing.telephone;
    }
    customerOnFile_ = pricing.customerOnFile && name != kWalkInCustomer;
    serviceSearch_.clear();
    catalogue_.LoadCatalogue(currentBusinessType_);
}

bool OrderDesk::SetCustomerText(std::string text) {
    counter_.customerText = std::move(text);
    const std::string& name = counter_.customerText;
    if (name == currentCustomer()) {
        return false;
    }
    bool onFile = false;
    if (name != kWalkInCustomer) {
        const std::optional<bool> found = customerPanel_.IsOnFile(name);
        if (!found) {
            // The server could not say (and the operator was told): the counter stays with the
            // customer it had, and the name is looked up again before the order is saved.
            customerUnchecked_ = true;
            return false;
        }
        onFile = *found;
    }
    customerUnchecked_ = false;
    if (!onFile && !customerOnFile_) {
        // From one name without a record to another: the same template prices and no figures,
        // and a telephone typed for the stranger stays.
        catalogue_.setCurrentCustomer(name);
        return false;
    }
    counter_.telephone.clear();
    loadCustomer(name);
    ShowDepositBalance();
    ShowTotalDebt();
    return true;
}

void OrderDesk::FillCustomerBox() {
    customerNames_ = customerPanel_.FillCustomerBox();
}

// The walk-in customer and a name without a record have no account: their figures are "0",
// whatever orders or movements happen to carry that name.
void OrderDesk::ShowDepositBalance() {
    counter_.depositBalance =
        customerOnFile_ ? customerPanel_.ShowDepositBalance(currentCustomer()) : "0";
}

void OrderDesk::ShowTotalDebt() {
    counter_.totalDebt = customerOnFile_ ? customerPanel_.ShowTotalDebt(currentCustomer()) : "0";
}

void OrderDesk::ChangeCustomer(const std::string& name) {
    customerUnchecked_ = false;
    sheet_.ClearOrder();
    counter_.telephone.clear();
    counter_.customerText = name;
    currentBusinessType_ = kBusinessTypes[0];
    loadCustomer(name);
    ShowDepositBalance();
    ShowTotalDebt();
}

void OrderDesk::SelectBusinessType(const std::string& type) {
    catalogue_.setCurrentCustomer(counter_.customerText);
    currentBusinessType_ = type;
    serviceSearch_.clear();
    catalogue_.LoadCatalogue(type);
}

void OrderDesk::SearchServices(const std::string& text) {
    serviceSearch_ = text;
    if (text.empty()) {
        catalogue_.LoadCatalogue(currentBusinessType_);
    } else {
        catalogue_.Search(text);
    }
}

std::optional<size_t> OrderDesk::AddService(size_t serviceRow) {
    if (serviceRow >= catalogue_.services().size()) {
        return std::nullopt;
    }
    return sheet_.AddCatalogueLine(catalogue_.services()[serviceRow]);
}

bool OrderDesk::EditCell(size_t row, int column, const std::string& text) {
    EditResult result = sheet_.CommitCellEdit(row, column, text);
    if (!result.refusal.empty()) {
        prompter_.tell(kTitleHint, result.refusal);
    }
    return result.applied;
}

bool OrderDesk::ModifyCurrentLine(const LineEditTexts& texts) {
    EditResult result = sheet_.ModifyCurrentLine(texts);
    if (!result.refusal.empty()) {
        prompter_.tell(kTitleHint, result.refusal);
    }
    return result.applied;
}

void OrderDesk::AfterServicePrices() {
    catalogue_.setCurrentCustomer(counter_.customerText);
    serviceSearch_.clear();
    catalogue_.LoadCatalogue(currentBusinessType_);
}

void OrderDesk::AfterCustomerRecords(
    const std::vector<std::pair<std::string, std::string>>& renames) {
    std::string name = counter_.customerText;
    for (const auto& [from, to] : renames) {
        if (name == from) {
            name = to;
        }
    }
    counter_.customerText = name;
    FillCustomerBox();
    loadCustomer(name);
    ShowDepositBalance();
    ShowTotalDebt();
}

bool OrderDesk::SaveOrder(const RightsSet& rights, ReceiptPrinter* printer) {
    // A name typed while the server was away is looked up before it is saved.
    if (customerUnchecked_) {
        SetCustomerText(counter_.customerText);
        if (customerUnchecked_) {
            return false;  // still no answer; the operator was told
        }
    }
    // A save whose commit answer was lost is looked up first: a repeat never stores it twice.
    const auto earlier = settlement_.CheckEarlierSave(rights, currentCustomer());
    if (earlier == Settlement::EarlierSave::Stop) {
        return false;
    }
    if (earlier != Settlement::EarlierSave::Stored &&
        !settlement_.SaveOrder(rights, currentCustomer())) {
        return false;
    }
    ShowTotalDebt();
    if (counter_.printReceipt && printer) {
        ReceiptData receipt = MakeReceipt();
        receipt.cashSale = counter_.paymentMethod == PaymentMethod::Cash;
        printReceipt(*printer, receipt);
    }
    sheet_.ClearOrder();
    // Every order starts in cash: a deposit or credit chosen for one customer must not carry
    // over to the next.
    SetPaymentMethod(PaymentMethod::Cash);
    settlement_.NewOrderNumber();
    return true;
}

bool OrderDesk::PrintOnly(const RightsSet& rights, ReceiptPrinter& printer) {
    if (!settlement_.PrintOnly(rights)) {
        return false;
    }
    printReceipt(printer, MakeReceipt());
    return true;
}

ReceiptData OrderDesk::MakeReceipt() const {
    return MakeOrderReceipt(sheet_, counter_, settlement_.orderTime());
}

void OrderDesk::printReceipt(ReceiptPrinter& printer, const ReceiptData& receipt) {
    try {
        printer.print(receipt);
    } catch (const std::exception& e) {
        // The order is stored before printing; the operator reprints it from the history.
        prompter_.tell(kTitleHint, std::string(kPrintFailedMessage) + e.what());
    }
}

}  // namespace fotodesk
