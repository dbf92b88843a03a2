#pragma once

#include <string>
#include <vector>

#include "CustomerFields.h"
#include "common/ShopNames.h"
#include "users/RightsSet.h"

namespace fotodesk {

class Database;
class Prompter;

// The customer file behind the customer records window: the listed customers and the
// commands add, change, delete and filter, each guarded by its right.
class CustomerRecords {
public:
    static constexpr const char* kDuplicateMessage = "此客户名已存在，请重新输入！";
    static constexpr const char* kDeleteQuestion = "确定删除当前选中客户吗？";
    static constexpr const char* kChangedMessage = "修改成功！";

    CustomerRecords(Database& db, Prompter& prompter, const RightsSet& rights);

    // Lists every customer; a database error is shown and leaves the rows read before it.
    void load();

    const std::vector<CustomerRow>& rows() const { return rows_; }

    // Tests a right; without it the operator is told so and false is returned.
    bool allowed(Right right) const;

    // Adds the customer in the boxes with its own copy of the template prices, all in one
    // unit of work. The boxes' code is replaced by the code generated from the name, also
    // when nothing is added. Returns the index of the new row, or -1.
    int add(CustomerFields& boxes);

    // Deletes the customer of the row with its price rows after the operator confirms.
    bool remove(int row);

    // Stores the boxes as the customer of the row, moving its price rows to the new name.
    bool change(int row, const CustomerFields& boxes);

    // Lists the customers whose every filled box text is part of the matching column.
    void filter(const CustomerFields& boxes);

private:
    void appendRow(const CustomerFields& fields);
    void fill(const std::string& sql, const std::vector<std::string>& values);

    Database& db_;
    Prompter& prompter_;
    RightsSet rights_;
    std::vector<CustomerRow> rows_;
};

}  // namespace fotodesk
