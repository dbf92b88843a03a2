#include "Catalogue.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <numeric>

#include "common/NaturalOrder.h"
#include "common/NumberText.h"
#include "common/Prompter.h"
#include "customer/MnemonicCode.h"
#include "data/Database.h"

namespace fotodesk {

namespace {

// The order of a category or a service name in the list: an empty one first, then the names
// as a person orders them, numbers by their value (5寸 before 10寸), the same on both engines.
bool ListedBefore(const Cell& a, const Cell& b) {
    if (!a || !b) {
        return !a && b;
    }
    return NaturalLess(*a, *b);
}

}  // namespace

const std::string& Catalogue::priceOwner() const {
    static const std::string kTemplate = kTemplateCustomer;
    return customerHasOwnPrices_ ? currentCustomer_ : kTemplate;
}

CustomerPricing Catalogue::RefreshCustomerPricing() {
    CustomerPricing pricing;
    try {
        // One statement, one round trip to a server: whether the customer has price rows of
        // its own, and its telephone. The price rows are looked up as "the first owner at or
        // after this name" in the owner index and compared here: a server's cached plan for
        // "kh=? limit 1" expects a hit early in a whole-table scan (the few owners hold
        // thousands of rows each) and reads every row for a customer who has none.
        Rows found = db_.query(
            "select (select kh from ywkd where kh>=? order by kh limit 1),"
            " (select tel from custominfo where kh=? limit 1),"
            " (select 1 from custominfo where kh=? limit 1)",
            {currentCustomer_, currentCustomer_, currentCustomer_});
        customerHasOwnPrices_ = !found.empty() && found.front().at(0) == currentCustomer_;
        pricing.customerHasOwnPrices = customerHasOwnPrices_;
        pricing.customerOnFile = !found.empty() && found.front().at(2).has_value();
        if (customerHasOwnPrices_ && found.front().at(1)) {
            pricing.telephone = *found.front().at(1);
        }
    } catch (const DbError& e) {
        customerHasOwnPrices_ = false;
        prompter_.tell(kTitleApplication, e.messageText());
    }
    return pricing;
}

void Catalogue::LoadCatalogue(const std::string& type) {
    services_.clear();
    categories_.assign(1, kChooseCategory);
    try {
        // The services and their categories come from one statement: each category is listed
        // at the place its first row was added, the services by category and name. The
        // services are sorted here rather than by the engine: the same byte order on both
        // engines (an empty category or name first), ties in the order the rows were added,
        // and no sort on a shared server for every customer change.
        Rows rows = db_.query("select ywlb,yw,dw,tsj,dj,rowid from ywkd where ywlx=? and kh=?",
                              {type, priceOwner()});
        std::vector<long long> rowIds(rows.size());
        std::map<std::string, long long> firstRows;
        for (size_t i = 0; i < rows.size(); ++i) {
            const std::string rowText = rows[i].at(5).value_or("");
            std::from_chars(rowText.data(), rowText.data() + rowText.size(), rowIds[i]);
            if (const Cell& category = rows[i].at(0)) {
                auto [it, added] = firstRows.emplace(*category, rowIds[i]);
                if (!added && rowIds[i] < it->second) {
                    it->second = rowIds[i];
                }
            }
        }
        std::vector<std::pair<long long, std::string>> ordered;
        ordered.reserve(firstRows.size());
        for (const auto& [category, rowId] : firstRows) {
            ordered.emplace_back(rowId, category);
        }
        std::sort(ordered.begin(), ordered.end());
        for (auto& [rowId, category] : ordered) {
            categories_.push_back(std::move(category));
        }
        std::vector<size_t> order(rows.size());
        std::iota(order.begin(), order.end(), size_t{0});
        std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            if (ListedBefore(rows[a].at(0), rows[b].at(0))) {
                return true;
            }
            if (ListedBefore(rows[b].at(0), rows[a].at(0))) {
                return false;
            }
            if (ListedBefore(rows[a].at(1), rows[b].at(1))) {
                return true;
            }
            if (ListedBefore(rows[b].at(1), rows[a].at(1))) {
                return false;
            }
            return rowIds[a] < rowIds[b];
        });
        services_.reserve(order.size());
        for (size_t i : order) {
            appendService(rows[i]);
        }
    } catch (const DbError& e) {
        prompter_.tell(kTitleApplication, e.messageText());
    }
}

void Catalogue::FilterByCategory(const std::string& category) {
    services_.clear();
    try {
        // The category name alone decides, so a name used under two types lists both.
        // Its services by name, numbers by their value, as the whole list has them.
        Rows rows =
            db_.query("select ywlb,yw,dw,tsj,dj from ywkd where ywlb=? and kh=? order by rowid",
                      {category, priceOwner()});
        std::vector<size_t> order(rows.size());
        std::iota(order.begin(), order.end(), size_t{0});
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            return ListedBefore(rows[a].at(1), rows[b].at(1));
        });
        services_.reserve(order.size());
        for (size_t i : order) {
            appendService(rows[i]);
        }
    } catch (const DbError& e) {
        prompter_.tell(kTitleApplication, e.messageText());
    }
}

namespace {

std::string AsciiLower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = char(c - 'A' + 'a');
        }
    }
    return text;
}

}  // namespace

const std::string& Catalogue::initialsOf(const std::string& name) {
    auto it = initials_.find(name);
    if (it == initials_.end()) {
        it = initials_.emplace(name, MakeMnemonicCode(name)).first;
    }
    return it->second;
}

void Catalogue::Search(const std::string& text) {
    services_.clear();
    const std::string wanted = AsciiLower(text);
    try {
        Rows rows = db_.query("select ywlb,yw,dw,tsj,dj from ywkd where kh=? order by rowid",
                              {priceOwner()});
        for (auto row : rows) {
            const std::string category = AsciiLower(row.at(0).value_or(""));
            const std::string name = row.at(1).value_or("");
            if (AsciiLower(name).find(wanted) != std::string::npos ||
                category.find(wanted) != std::string::npos ||
                initialsOf(name).starts_with(wanted)) {
                appendService(row);
            }
        }
    } catch (const DbError& e) {
        prompter_.tell(kTitleApplication, e.messageText());
    }
}

void Catalogue::appendService(const Rows::Row& row) {
    // 序号 counts the header row, so the first service is 1.
    services_.push_back({FormatInt(static_cast<long long>(services_.size()) + 1),
                         row.at(0).value_or(""), row.at(1).value_or(""), row.at(2).value_or(""),
                         row.at(3).value_or(""), row.at(4).value_or("")});
}

}  // namespace fotodesk
