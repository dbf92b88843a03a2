#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/Clock.h"
#include "common/ShopNames.h"

namespace fotodesk {

class Database;
class Prompter;

// The special prices of one customer behind the customer prices window: the listed price
// rows (service prices of one type and category, or area prices), their ticks, the bulk
// adjustment by a discount and the saving of typed prices.
class CustomerPrices {
public:
    enum class Mode { Services, Areas };

    static constexpr const char* kAdjustedMessage = "调价成功！";
    static constexpr const char* kBadDiscountMessage = "折扣必须是一个数字，请重新输入！";
    static constexpr const char* kDiscountAbove100Message =
        "折扣不能大于100，否则特殊价将成为负数，请重新输入！";
    static constexpr const char* kBadBasePriceMessage =
        "以下选中业务的价格不是数字，无法批量调价，请先修改价格：\n%s";
    static constexpr const char* kStoreFailedMessage = "调价保存失败，所有价格均未修改：\n%s";
    // The caption of the special price column, which names it in a refusal.
    static constexpr const char* kSpecialPriceCaption = "特殊价";

    // One listed price row. The cells hold the texts the grid shows after the number and the
    // tick: ywlx, ywlb, yw, dw, dj, tsj for services; jglx, jg, tsj for areas.
    struct PriceRow {
        int64_t rowId = 0;
        int number = 0;
        bool ticked = false;
        // The special price was typed since the row was listed or stored.
        bool typed = false;
        std::vector<std::string> cells;
    };

    CustomerPrices(Database& db, Prompter& prompter, std::string customer,
                   const Clock& clock = WallClock());

    Mode mode() const { return mode_; }
    const std::string& serviceType() const { return serviceType_; }
    const std::vector<std::string>& categories() const { return categories_; }
    const std::vector<PriceRow>& rows() const { return rows_; }

    // Index into a row's cells of the base price and of the special price in the mode.
    size_t basePriceCell() const { return mode_ == Mode::Services ? 4 : 1; }
    size_t specialPriceCell() const { return mode_ == Mode::Services ? 5 : 2; }

    // Lists the service prices of a type and fills the categories ("请选择..." first).
    void loadServiceType(const std::string& type);
    // Lists the services of the current type in a category; "请选择..." lists nothing.
    void loadCategory(const std::string& category);
    // Service mode with "数码", or area mode with every area price row of the customer.
    void setMode(Mode mode);

    void toggleTick(size_t row);
    void tickAll(bool ticked);

    // A price typed into the grid; stored by save().
    void setSpecialPrice(size_t row, const std::string& text);

    // Sets the special price of every ticked row to its base price less the discount, with the
    // single-precision arithmetic that the stored special prices were computed with, and
    // stores them together.
    // An empty discount does nothing; a discount or ticked base price that is not a number
    // refuses the whole adjustment.
    bool bulkAdjust(const std::string& discountText);

    // Stores the special price of every listed row in one unit of work: a typed price in its
    // half-width form, the others as they are. When a typed price is not an amount of money
    // nothing is stored, and the operator is told which rows to correct.
    bool save();

    // v × (100 − d) × 0.01 as the bulk adjustment computes it, formatted "%.2f".
    static std::string DiscountedPrice(float basePrice, float discount);

private:
    void listRows(const std::string& sql, const std::vector<std::string>& values);
    // "序号 name：text" of a row for a refusal: the service, or the paper of an area price.
    std::string refusedLine(size_t row, const std::string& text) const;
    bool storeSpecialPrices(const std::vector<std::pair<size_t, std::string>>& changes);

    Database& db_;
    Prompter& prompter_;
    const Clock& clock_;
    std::string customer_;
    Mode mode_ = Mode::Services;
    std::string serviceType_ = kBusinessTypes[0];
    std::vector<std::string> categories_;
    std::vector<PriceRow> rows_;
};

}  // namespace fotodesk
