#pragma once

#include <string>

#include "data/Rows.h"

namespace fotodesk {

// The six texts of one customer as the customer boxes and grids show them; NULL is empty.
struct CustomerFields {
    std::string name;     // kh
    std::string tel;      // tel
    std::string person;   // fzr
    std::string address;  // dz
    std::string qq;       // QQ
    std::string code;     // zjm

    static CustomerFields fromRow(const Rows::Row& row) {
        return {row.text("kh"), row.text("tel"), row.text("fzr"),
                row.text("dz"), row.text("QQ"),  row.text("zjm")};
    }

    bool operator==(const CustomerFields&) const = default;
};

// One row of a customer grid: its running number and the customer.
struct CustomerRow {
    int number = 0;
    CustomerFields fields;
};

}  // namespace fotodesk
