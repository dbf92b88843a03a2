#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "common/Clock.h"
#include "common/ShopNames.h"

namespace fotodesk {

class Database;
class Prompter;
class Rows;

// One service as the price list shows and edits it.
struct ServiceEntry {
    std::string category;  // ywlb
    std::string name;      // yw
    std::string unit;      // dw
    std::string price;     // dj, as typed
};

// One row of the list: its number and the template row it shows.
struct ServicePriceRow {
    std::string number;  // 序号: the number it got when it was added to the list
    std::string type;    // ywlx
    ServiceEntry entry;
};

// The shop's template service list (the rows of 系统默认 in ywkd), one service type at a
// time. Every addition, change and deletion reaches every customer's copy in the same
// transaction, and the rows held here change only after the database did.
class ServicePriceList {
public:
    static constexpr const char* kDuplicateMessage = "已有此业务，请重新输入！";
    // The caption of the price box, which names it in a refusal.
    static constexpr const char* kPriceCaption = "门市价";
    static constexpr const char* kDeleteQuestion =
        "确定删除当前选中记录吗？所有客户都将删除这项业务。";
    static constexpr const char* kChangedMessage = "修改成功！";

    ServicePriceList(Database& db, Prompter& prompter, const Clock& clock = WallClock())
        : db_(db), prompter_(prompter), clock_(clock) {}

    // Makes the type current and lists all its template services with its categories.
    void loadType(const std::string& type);

    // Lists the services of one category of the current type; nothing lists nothing (the
    // filter's "请选择..." entry).
    void filterByCategory(const std::optional<std::string>& category);

    const std::string& currentType() const { return type_; }
    const std::vector<std::string>& categories() const { return categories_; }
    const std::vector<ServicePriceRow>& rows() const { return rows_; }

    // Adds the service to the template and to every customer at the door price, stored in
    // its half-width form. False when a field is empty (silently), or after a message (also
    // for a price that is not an amount of money). The new row is the last one.
    bool add(const ServiceEntry& entry);

    // Deletes the service of the row from the template and every customer, after asking.
    bool remove(size_t row);

    // Changes the service of the row for the template and every customer; every customer's
    // own price goes back to the new door price. Checked as add() checks.
    bool change(size_t row, const ServiceEntry& entry);

private:
    // The entry with its price in half-width form; nothing, silently when a field is empty
    // and after a message when the price is not an amount of money.
    std::optional<ServiceEntry> checkInput(const ServiceEntry& entry);
    bool templateHas(const std::string& category, const std::string& name);
    // Lists the services read, by category and then name, numbers by their value.
    void appendSorted(const Rows& services);
    void appendRow(ServiceEntry entry);

    Database& db_;
    Prompter& prompter_;
    const Clock& clock_;
    std::string type_ = kBusinessTypes[0];
    std::vector<std::string> categories_;
    std::vector<ServicePriceRow> rows_;
};

}  // namespace fotodesk
