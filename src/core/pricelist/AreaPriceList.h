#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/Clock.h"
#include "common/ShopNames.h"

namespace fotodesk {

class Database;
class Prompter;

// One row of the per-square-metre list.
struct AreaPriceRow {
    std::string number;  // 序号: the number it got when it was added to the list
    std::string type;    // jglx: processing type or paper
    std::string price;   // jg: door price per square metre, as typed
};

// The shop's template per-square-metre list (the rows of 系统默认 in pmj). Every addition,
// change and deletion reaches every customer's copy in the same transaction, and the rows
// held here change only after the database did.
class AreaPriceList {
public:
    static constexpr const char* kDuplicateMessage = "已有此加工类型，请重新输入！";
    // The caption of the price box, which names it in a refusal.
    static constexpr const char* kPriceCaption = "平米价";
    static constexpr const char* kDeleteQuestion = "确定删除当前选中记录吗？";
    static constexpr const char* kChangedMessage = "修改成功！";

    AreaPriceList(Database& db, Prompter& prompter, const Clock& clock = WallClock())
        : db_(db), prompter_(prompter), clock_(clock) {}

    // Reads the processing types and the list rows of the template.
    void load();

    // The processing types offered for typing, as read by load().
    const std::vector<std::string>& types() const { return types_; }
    const std::vector<AreaPriceRow>& rows() const { return rows_; }

    // Adds the type to the template and to every customer at the door price, stored in its
    // half-width form. False when a field is empty (silently), or after a message (also for
    // a price that is not an amount of money). The new row is the last one.
    bool add(const std::string& type, const std::string& price);

    // Deletes the type of the row from the template and every customer, after asking.
    bool remove(size_t row);

    // Renames and reprices the type of the row for the template and every customer; every
    // customer's own price goes back to the new door price. Checked as add() checks.
    bool change(size_t row, const std::string& type, const std::string& price);

private:
    // The price in half-width form; nothing, silently when a field is empty and after a
    // message when the price is not an amount of money.
    std::optional<std::string> checkInput(const std::string& type, const std::string& price);
    bool templateHas(const std::string& type);
    void appendRow(const std::string& type, const std::string& price);

    Database& db_;
    Prompter& prompter_;
    const Clock& clock_;
    std::vector<std::string> types_;
    std::vector<AreaPriceRow> rows_;
};

}  // namespace fotodesk
