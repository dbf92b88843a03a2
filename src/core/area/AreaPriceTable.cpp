/*
 * Reads the pmj price rows belonging to the owner that PriceOwner derives from a customer and its
 * flag. Load keeps them in memory as an AreaPriceTable, which the scan searches by processing
 * type. Load, PriceOf and TemplateProcessingTypes query the database on each call, while find and
 * processingTypes only walk the rows that Load returned, in their stored order.
 */
#include "AreaPriceTable.h"

#include "common/ShopNames.h"
#include "data/Database.h"

namespace fotodesk {
AreaPriceTable AreaPriceTable::Load(Database& db, const std::string& customer,
                                    bool customerHasOwnPrices, Query query) {
    // Grouping merges identical rows, and ordering by min(rowid) puts each group where its first
    // row was entered: two identical rows at rowid 3 and 9 give one row, placed at 3.
    const char* sql = query == Query::kScan ? "select jglx,jg,tsj,by1 from pmj where kh=? "
                                              "group by jglx,jg,tsj,by1 order by min(rowid)"
                                            : "select jglx,jg,tsj from pmj where kh=? "
                                              "group by jglx,jg,tsj order by min(rowid)";
    Rows rows = db.query(sql, {PriceOwner(customer, customerHasOwnPrices)});
    std::vector<Row> table;
    table.reserve(rows.size());
    for (Rows::Row row : rows) {
        // Only jglx and tsj are kept, whichever of the two queries filled the rows.
        table.push_back({row.get("jglx"), row.get("tsj")});
    }
    return AreaPriceTable(std::move(table));
}

std::optional<std::string> AreaPriceTable::PriceOf(Database& db, const std::string& processingType,
                                                   const std::string& customer,
                                                   bool customerHasOwnPrices) {
    Rows rows = db.query("select * from pmj where jglx=? and kh=? order by rowid",
                         {processingType, PriceOwner(customer, customerHasOwnPrices)});
    if (rows.empty()) {
        return std::nullopt;
    }
    // The first row in rowid order gives the price, even when the type has several rows.
    return rows.front().text("tsj");
}

std::vector<std::string> AreaPriceTable::TemplateProcessingTypes(Database& db) {
    std::vector<std::string> types;
    for (Rows::Row row :
         db.query("select jglx from pmj where kh=? order by rowid", {kTemplateCustomer})) {
        // Rows with a null jglx are skipped, so the list can be shorter than the row count.
        if (row.get("jglx")) {
            types.push_back(*row.get("jglx"));
        }
    }
    return types;
}

const AreaPriceTable::Row* AreaPriceTable::find(const std::string& processingType) const {
    for (const Row& row : rows_) {
        // The comparison is exact text equality; the first matching row wins.
        if (row.processingType && *row.processingType == processingType) {
            return &row;
        }
    }
    return nullptr;
}

std::vector<std::string> AreaPriceTable::processingTypes() const {
    std::vector<std::string> types;
    for (const Row& row : rows_) {
        if (row.processingType) {
            types.push_back(*row.processingType);
        }
    }
    return types;
}

}  // namespace fotodesk
