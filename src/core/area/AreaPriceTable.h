#pragma once

#include <optional>
#include <string>
#include <vector>

#include "data/Rows.h"

namespace fotodesk {

class Database;

// The per-square-metre price rows (pmj) that area billing uses: the customer's own rows when
// the customer has prices of its own, else those of the template customer "系统默认".
class AreaPriceTable {
public:
    struct Row {
        Cell processingType;  // jglx
        Cell price;           // tsj, per square metre
    };

    // Which list query fills the table: the scan's (with by1) or the irregular area's.
    enum class Query { kScan, kIrregular };

    AreaPriceTable() = default;
    explicit AreaPriceTable(std::vector<Row> rows) : rows_(std::move(rows)) {}

    // Throws DbError.
    static AreaPriceTable Load(Database& db, const std::string& customer, bool customerHasOwnPrices,
                               Query query = Query::kScan);

    // tsj of the first row of the processing type, for the price label beside a type list;
    // nothing when the type has no row. NULL reads as empty. Throws DbError.
    static std::optional<std::string> PriceOf(Database& db, const std::string& processingType,
                                              const std::string& customer,
                                              bool customerHasOwnPrices);

    // jglx of the template customer's rows, in query order, nulls skipped. Throws DbError.
    static std::vector<std::string> TemplateProcessingTypes(Database& db);

    const std::vector<Row>& rows() const { return rows_; }

    // The first row whose processing type equals the text exactly; rows without a type are
    // skipped.
    const Row* find(const std::string& processingType) const;

    // Processing types in table order, nulls skipped.
    std::vector<std::string> processingTypes() const;

private:
    std::vector<Row> rows_;
};

}  // namespace fotodesk
