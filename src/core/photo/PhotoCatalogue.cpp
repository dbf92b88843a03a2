/*
 * Reads the service price list from table ywkd, always filtered by the price customer fixed at
 * construction. It turns the result rows into strings or Service values. Each list keeps the order
 * in which its values first appear in the table, because the queries group the rows and sort the
 * groups by their lowest rowid.
 */
#include "PhotoCatalogue.h"

#include "common/ShopNames.h"
#include "data/Database.h"

namespace fotodesk {

namespace {

// Takes column 0 of each row and skips a cell that tests false (NULL, per the header), so the
// result can be shorter than the rows.
std::vector<std::string> FirstColumn(const Rows& rows) {
    std::vector<std::string> values;
    for (const Rows::Row row : rows) {
        if (const Cell& cell = row.at(0)) {
            values.push_back(*cell);
        }
    }
    return values;
}

}  // namespace

// PriceOwner picks priceCustomer_ once from the customer and the flag. Every query then binds it
// as kh.
PhotoCatalogue::PhotoCatalogue(Database& db, const std::string& customer, bool customerHasOwnPrices)
    : db_(db), priceCustomer_(PriceOwner(customer, customerHasOwnPrices)) {}

std::vector<std::string> PhotoCatalogue::types() {
    return FirstColumn(db_.query(
        "select ywlx from ywkd where kh=? group by ywlx order by min(rowid)", {priceCustomer_}));
}

std::vector<std::string> PhotoCatalogue::categories(const std::string& type) {
    return FirstColumn(
        db_.query("select ywlb from ywkd where ywlx=? and kh=? group by ywlb order by min(rowid)",
                  {type, priceCustomer_}));
}

std::vector<PhotoCatalogue::Service> PhotoCatalogue::services(const std::string& type,
                                                              const std::string& category) {
    // Grouping on all four columns lists one service twice when two of its rows differ in unit or
    // price. dj is grouped on but not returned.
    const Rows rows = db_.query(
        "select yw,dw,dj,tsj from ywkd where ywlx=? and ywlb=? and kh=? "
        "group by yw,dw,dj,tsj order by min(rowid)",
        {type, category, priceCustomer_});
    std::vector<Service> services;
    for (const Rows::Row row : rows) {
        services.push_back({row.text("yw"), row.text("dw"), row.text("tsj")});
    }
    return services;
}

std::optional<PhotoCatalogue::Service> PhotoCatalogue::service(const std::string& type,
                                                               const std::string& category,
                                                               const std::string& name) {
    // Sorting by rowid makes the first of several matching rows the one returned, the same row
    // whose group services() lists first.
    const Rows rows =
        db_.query("select * from ywkd where ywlx=? and ywlb=? and yw=? and kh=? order by rowid",
                  {type, category, name, priceCustomer_});
    if (rows.empty()) {
        return std::nullopt;
    }
    const Rows::Row row = rows.front();
    return Service{row.text("yw"), row.text("dw"), row.text("tsj")};
}

}  // namespace fotodesk
