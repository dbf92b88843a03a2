/*
 * Writes order history test data into a Database: each StoredOrder becomes one lsdj row with its
 * fields under the same column names, and each StoredLine becomes one djmx row keyed by the order
 * number. Value turns unset fields into std::monostate, ServiceLine fills a StoredLine for a
 * catalogue service, and Granting builds a RightsSet.
 */
#pragma once

#include <array>
#include <initializer_list>
#include <optional>
#include <string>

#include "data/Database.h"
#include "users/RightsSet.h"

namespace fotodesk::testing {

// Stored orders for the order history tests, written the way order saving writes them.
struct StoredOrder {
    std::string dh;
    std::optional<std::string> khmc;
    std::optional<std::string> lxdh;
    std::optional<std::string> sj;
    std::optional<std::string> je;
    std::optional<std::string> yh;
    std::optional<std::string> xs;
    std::optional<std::string> bz;
};

inline SqlValue Value(const std::optional<std::string>& text) {
    if (text) {
        return *text;
    }
    // An unset text becomes std::monostate rather than an empty string, so a missing value stays
    // distinct from "".
    return std::monostate{};
}

inline void AddOrder(Database& db, const StoredOrder& o) {
    db.insert("lsdj", {{"dh", o.dh},
                       {"khmc", Value(o.khmc)},
                       {"lxdh", Value(o.lxdh)},
                       {"sj", Value(o.sj)},
                       {"je", Value(o.je)},
                       {"yh", Value(o.yh)},
                       {"xs", Value(o.xs)},
                       {"bz", Value(o.bz)}});
}

// The thirteen stored columns of a line, ywlx to bz.
using StoredLine = std::array<std::optional<std::string>, 13>;

inline void AddLine(Database& db, const std::string& dh, const StoredLine& l) {
    // Matches StoredLine's order: entry i goes to column kColumns[i], so reordering either array
    // shifts values into the wrong columns.
    static const char* const kColumns[] = {"ywlx",       "ywlb", "ywmc", "dw", "cd",
                                           "hd",         "dj",   "sl",   "mj", "shuchufei",
                                           "xiangcefei", "xj",   "bz"};
    std::vector<std::pair<std::string, SqlValue>> values{{"dh", dh}};
    for (size_t i = 0; i < l.size(); ++i) {
        values.emplace_back(kColumns[i], Value(l[i]));
    }
    db.insert("djmx", values);
}

// A catalogue line: category, service, unit, price, quantity, subtotal.
inline StoredLine ServiceLine(const char* category, const char* service, const char* price,
                              const char* quantity, const char* subtotal) {
    // Through kColumns, category lands in ywlb, service in ywmc, price in dj, quantity in sl and
    // subtotal in xj; the other columns get "" and bz stays unset.
    return {"",       category, service, "张", "",       "",          price,
            quantity, "",       "",      "",   subtotal, std::nullopt};
}

// An operator with exactly these rights.
inline RightsSet Granting(std::initializer_list<Right> granted) {
    RightsSet rights;
    for (Right r : granted) {
        // A right listed twice is just set to 1 again.
        rights.set(r, 1);
    }
    return rights;
}

}  // namespace fotodesk::testing
