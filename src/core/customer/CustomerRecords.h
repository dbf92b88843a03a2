#pragma once

#include <string>
#include <vector>

#include "CustomerFields.h"
#include "common/Clock.h"
#include "common/Money.h"
#include "common/ShopNames.h"
#include "data/UnitPrompter.h"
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

    // The refusal to add, delete or rename a reserved customer, or to rename one to it.
    static std::string ReservedNameMessage(const std::string& name);
    // The refusal to rename a customer to a name whose deposit movements are still stored.
    static std::string NameHasDepositsMessage(const std::string& name);
    // The refusal to delete a customer who still has a deposit balance or a debt.
    static std::string DeleteRefusedMessage(const std::string& name, Money balance, Money debt);

    CustomerRecords(Database& db, Prompter& prompter, const RightsSet& rights,
                    const Clock& clock = WallClock());

    // Lists every customer; a database error is shown and leaves the rows read before it.
    void load();

    const std::vector<CustomerRow>& rows() const { return rows_; }

    // Tests a right; without it the operator is told so and false is returned.
    bool allowed(Right right) const;

    // Adds the customer in the boxes with its own copy of the template prices, all in one
    // unit of work. The boxes' code is replaced by the code generated from the name, also
    // when nothing is added. A reserved name is refused. Returns the index of the new row,
    // or -1.
    int add(CustomerFields& boxes);

    // Deletes the customer of the row with its price rows after the operator confirms. A
    // reserved customer, and one whose deposit balance or debt is not zero when the delete's
    // unit of work reads them, is refused.
    bool remove(int row);

    // Stores the boxes as the customer of the row. A new name is carried to every row that
    // refers to the customer (prices, deposit movements, orders, write-offs) in one unit of
    // work; it must not be reserved, nor another customer's, nor hold deposit movements of
    // its own.
    bool change(int row, const CustomerFields& boxes);

    // The renames made here, oldest first: old name, new name.
    const std::vector<std::pair<std::string, std::string>>& renames() const { return renames_; }

    // Lists the customers whose every filled box text is part of the matching column.
    void filter(const CustomerFields& boxes);

private:
    void appendRow(const CustomerFields& fields);
    void fill(const std::string& sql, const std::vector<std::string>& values);

    Database& db_;
    const Clock& clock_;
    mutable UnitPrompter prompter_;  // messages inside a unit wait for its end
    RightsSet rights_;
    std::vector<CustomerRow> rows_;
    std::vector<std::pair<std::string, std::string>> renames_;
};

}  // namespace fotodesk
