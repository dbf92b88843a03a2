#pragma once

#include <string>

#include "data/Database.h"

namespace fotodesk {

// The six texts of one customer as the customer boxes and grids show them; NULL is empty.
struct CustomerFields {
    std::string name;     // kh
    std::string tel;      // tel
    std::string person;   // fzr
    std::string address;  // dz
    std::string qq;       // QQ
    std::string code;     // zjm

    // The columns in the order assign reads them, for a select list.
    static constexpr const char* kSelectList = "kh,tel,fzr,dz,QQ,zjm";

    // Takes the texts of a row selected with kSelectList.
    void assign(const RowCursor& row) {
        name = row.text(0);
        tel = row.text(1);
        person = row.text(2);
        address = row.text(3);
        qq = row.text(4);
        code = row.text(5);
    }

    bool operator==(const CustomerFields&) const = default;
};

// One row of a customer grid: its running number and the customer.
struct CustomerRow {
    int number = 0;
    CustomerFields fields;
};

}  // namespace fotodesk
