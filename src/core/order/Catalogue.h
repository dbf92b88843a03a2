#pragma once

#include <array>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/ShopNames.h"
#include "data/Rows.h"

namespace fotodesk {

class Database;
class Prompter;

// One row of the service list: 序号, 业务类别, 业务名称, 单位, 特殊价, 单价. NULL columns are
// empty.
struct ServiceRow {
    std::string number;        // 序号: 1 for the first row
    std::string category;      // ywlb
    std::string service;       // yw
    std::string unit;          // dw
    std::string specialPrice;  // tsj: the price an order line is billed at
    std::string doorPrice;     // dj: shown for reference only
};

// What RefreshCustomerPricing found for the customer.
struct CustomerPricing {
    bool customerHasOwnPrices = false;
    // Whether the customer has a record in the customer file.
    bool customerOnFile = false;
    // The telephone to put into the telephone box; none leaves the box as it is.
    std::optional<std::string> telephone;
};

// The price catalogue of the order desk: which customer's price rows are used (its own or the
// template's), the categories of one business type and the services listed.
class Catalogue {
public:
    Catalogue(Database& db, Prompter& prompter) : db_(db), prompter_(prompter) {}

    // The customer the catalogue is loaded for. Setting it does not recompute the price choice.
    const std::string& currentCustomer() const { return currentCustomer_; }
    void setCurrentCustomer(std::string customer) { currentCustomer_ = std::move(customer); }

    // True when the current customer has service rows of its own; otherwise the template
    // customer supplies prices, for services and area prices alike.
    bool customerHasOwnPrices() const { return customerHasOwnPrices_; }

    // Recomputes customerHasOwnPrices for the current customer and finds the telephone to
    // show (only for a customer with own rows and a stored telephone). A database error
    // shows its message text and leaves the flag false.
    CustomerPricing RefreshCustomerPricing();

    // Fills the categories ("请选择..." first) and the services of a business type, ordered by
    // category and service. A database error shows its message text; what was read stays.
    void LoadCatalogue(const std::string& type);

    // Lists the services of one category name, in the database's order and across business
    // types; "请选择..." lists nothing.
    void FilterByCategory(const std::string& category);

    // Lists the services of every business type whose name or category contains the typed
    // text (ASCII letters in any case), or whose name's pinyin initials begin with it
    // ("zjz" finds 证件照), in the database's order. A database error shows its message text.
    void Search(const std::string& text);

    const std::vector<std::string>& categories() const { return categories_; }
    const std::vector<ServiceRow>& services() const { return services_; }

private:
    const std::string& priceOwner() const;
    void appendService(const Rows::Row& row);

    // The pinyin initials of a service name, computed once per name.
    const std::string& initialsOf(const std::string& name);

    Database& db_;
    Prompter& prompter_;
    std::unordered_map<std::string, std::string> initials_;
    std::string currentCustomer_ = kWalkInCustomer;
    bool customerHasOwnPrices_ = false;
    std::vector<std::string> categories_{kChooseCategory};
    std::vector<ServiceRow> services_;
};

}  // namespace fotodesk
