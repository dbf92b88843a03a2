#include "Catalogue.h"

#include "common/NumberText.h"
#include "common/Prompter.h"
#include "data/Database.h"

namespace fotodesk {

const std::string& Catalogue::priceOwner() const {
    static const std::string kTemplate = kTemplateCustomer;
    return customerHasOwnPrices_ ? currentCustomer_ : kTemplate;
}

CustomerPricing Catalogue::RefreshCustomerPricing() {
    CustomerPricing pricing;
    try {
        customerHasOwnPrices_ =
            !db_.query("select 1 from ywkd where kh=? limit 1", {currentCustomer_}).empty();
        pricing.customerHasOwnPrices = customerHasOwnPrices_;
        if (!customerHasOwnPrices_) {
            return pricing;
        }
        Rows info = db_.query("select tel from custominfo where kh=? limit 1", {currentCustomer_});
        if (!info.empty() && info.front().get("tel")) {
            pricing.telephone = *info.front().get("tel");
        }
    } catch (const DbError& e) {
        prompter_.tell(kTitleApplication, e.messageText());
    }
    return pricing;
}

void Catalogue::LoadCatalogue(const std::string& type) {
    services_.clear();
    categories_.assign(1, kChooseCategory);
    try {
        Rows rows = db_.query(
            "select ywlb from ywkd where ywlx=? and kh=? group by ywlb order by min(rowid)",
            {type, priceOwner()});
        for (auto row : rows) {
            if (const Cell& category = row.at(0)) {
                categories_.push_back(*category);
            }
        }
    } catch (const DbError& e) {
        prompter_.tell(kTitleApplication, e.messageText());
    }
    appendServices("select ywlb,yw,dw,tsj,dj from ywkd where ywlx=? and kh=? order by ywlb,yw",
                   type);
}

void Catalogue::FilterByCategory(const std::string& category) {
    services_.clear();
    // The category name alone decides, so a name used under two types lists both.
    appendServices("select ywlb,yw,dw,tsj,dj from ywkd where ywlb=? and kh=? order by rowid",
                   category);
}

void Catalogue::appendServices(const char* sql, const std::string& key) {
    try {
        Rows rows = db_.query(sql, {key, priceOwner()});
        services_.reserve(rows.size());
        for (auto row : rows) {
            // 序号 counts the header row, so the first service is 1.
            services_.push_back({FormatInt(static_cast<long long>(services_.size()) + 1),
                                 row.at(0).value_or(""), row.at(1).value_or(""),
                                 row.at(2).value_or(""), row.at(3).value_or(""),
                                 row.at(4).value_or("")});
        }
    } catch (const DbError& e) {
        prompter_.tell(kTitleApplication, e.messageText());
    }
}

}  // namespace fotodesk
