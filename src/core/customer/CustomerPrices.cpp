/*
 * Shows and changes one customer's special prices, held in rows_ and read from ywkd for services
 * or pmj for areas. loadServiceType, loadCategory and setMode each refill rows_ through listRows.
 * The operator's ticks and typed prices stay in memory only. bulkAdjust and save each build a list
 * of pairs, a row index into the current rows_ and a price text. storeSpecialPrices writes that
 * list in one transaction and updates the listed cells only after the commit, so rows_ must not be
 * reloaded between building the list and storing it.
 */
#include "CustomerPrices.h"

#include "CustomerText.h"
#include "audit/AuditLog.h"
#include "common/AmountInput.h"
#include "common/Clock.h"
#include "common/NumberText.h"
#include "common/Prompter.h"
#include "data/Database.h"

namespace fotodesk {

CustomerPrices::CustomerPrices(Database& db, Prompter& prompter, std::string customer,
                               const Clock& clock)
    : db_(db), prompter_(prompter), clock_(clock), customer_(std::move(customer)) {}

std::string CustomerPrices::DiscountedPrice(float basePrice, float discount) {
    // Single-precision values multiplied in extended precision with the single-precision
    // constant nearest 0.01, so 1.5 less 1 % is 1.4849999… and shows 1.48. Special prices
    // already stored were computed this way; a new adjustment gives the same price for the
    // same base price and discount, so the lists stay consistent.
    const float factor = 100.0f - discount;
    const float hundredth = 0.01f;
    const long double product =
        static_cast<long double>(basePrice) * factor * static_cast<long double>(hundredth);
    return FormatMoney(static_cast<double>(product));
}

// rows_ is emptied first, so a query that fails leaves an empty grid and the database's message.
void CustomerPrices::listRows(const std::string& sql, const std::vector<std::string>& values) {
    rows_.clear();
    try {
        SqlParams params(values.begin(), values.end());
        const Rows result = db_.query(sql, params);
        for (const auto& row : result) {
            PriceRow price;
            // The number is the row's 1-based position in this listing, not its rowid.
            price.rowId = std::stoll(row.text("rowid"));
            price.number = static_cast<int>(rows_.size()) + 1;
            // Column 0 is rowid, so the cells begin at column 1 and a NULL becomes empty text.
            // With services, cell 4 is dj and cell 5 is tsj, which basePriceCell and
            // specialPriceCell rely on.
            for (size_t c = 1; c < result.columns().size(); ++c) {
                price.cells.push_back(row.at(c).value_or(std::string()));
            }
            rows_.push_back(std::move(price));
        }
    } catch (const DbError& e) {
        prompter_.tell(kTitleApplication, e.messageText());
    }
}

void CustomerPrices::loadServiceType(const std::string& type) {
    mode_ = Mode::Services;
    serviceType_ = type;
    categories_ = {kChooseCategory};
    try {
        // Categories come from the customer's own rows, with NULL categories skipped. Grouping
        // with order by min(rowid) lists each category once, in the order it first appears.
        const Rows result = db_.query(
            "select ywlb from ywkd where ywlx=? and kh=? and ywlb is not null group by ywlb "
            "order by min(rowid)",
            {type, customer_});
        for (const auto& row : result) {
            categories_.push_back(row.text("ywlb"));
        }
    } catch (const DbError& e) {
        prompter_.tell(kTitleApplication, e.messageText());
    }
    listRows("select rowid,ywlx,ywlb,yw,dw,dj,tsj from ywkd where ywlx=? and kh=? order by rowid",
             {type, customer_});
}

void CustomerPrices::loadCategory(const std::string& category) {
    // The placeholder item names no category, so the grid is emptied without a query.
    if (category == kChooseCategory) {
        rows_.clear();
        return;
    }
    listRows(
        "select rowid,ywlx,ywlb,yw,dw,dj,tsj from ywkd where ywlx=? and ywlb=? and kh=? "
        "order by rowid",
        {serviceType_, category, customer_});
}

void CustomerPrices::setMode(Mode mode) {
    if (mode == Mode::Services) {
        // Returning to services always restarts at the first business type, and the chosen
        // category is dropped.
        loadServiceType(kBusinessTypes[0]);
        return;
    }
    mode_ = Mode::Areas;
    categories_.clear();
    listRows("select rowid,jglx,jg,tsj from pmj where kh=? order by rowid", {customer_});
}

void CustomerPrices::toggleTick(size_t row) {
    if (row < rows_.size()) {
        rows_[row].ticked = !rows_[row].ticked;
    }
}

void CustomerPrices::tickAll(bool ticked) {
    for (PriceRow& row : rows_) {
        row.ticked = ticked;
    }
}

void CustomerPrices::setSpecialPrice(size_t row, const std::string& text) {
    // Only a text that differs marks the row typed, so retyping the listed price leaves it to be
    // stored as it stands.
    if (row < rows_.size() && rows_[row].cells[specialPriceCell()] != text) {
        rows_[row].cells[specialPriceCell()] = text;
        rows_[row].typed = true;
    }
}

std::string CustomerPrices::refusedLine(size_t row, const std::string& text) const {
    // The name shown is cell 2 (yw) for a service and cell 0 for an area price.
    const std::string& name = rows_[row].cells[mode_ == Mode::Services ? 2 : 0];
    return std::to_string(rows_[row].number) + " " + name + "：" + text + "\n";
}

bool CustomerPrices::storeSpecialPrices(
    const std::vector<std::pair<size_t, std::string>>& changes) {
    const char* sql = mode_ == Mode::Services ? "update ywkd set tsj=? where rowid=?"
                                              : "update pmj set tsj=? where rowid=?";
    try {
        Database::Transaction unit(db_);
        const char* table = mode_ == Mode::Services ? "ywkd" : "pmj";
        const LocalDateTime now = clock_.now();
        for (const auto& [row, text] : changes) {
            const long long rowId = static_cast<long long>(rows_[row].rowId);
            // The old price is read before the update so that the audit can record it. If another
            // workstation deleted the row, the update changes nothing and no audit entry is
            // written.
            const Rows old =
                db_.query(std::string("select tsj from ") + table + " where rowid=?", {rowId});
            const std::string before = old.empty() ? std::string() : old.front().text("tsj");
            db_.execute(sql, {text, rowId});
            // Saving sends every row; only a price that differs is a change.
            if (!old.empty() && before != text) {
                const std::string& name = rows_[row].cells[mode_ == Mode::Services ? 2 : 0];
                AuditLog::Record(db_, now, AuditLog::kPriceChanged, customer_ + "/" + name,
                                 AuditLog::Fields({{"特殊价", before}}),
                                 AuditLog::Fields({{"特殊价", text}}));
            }
        }
        // Until this commit, an error undoes every update and audit entry of the call.
        unit.commit();
    } catch (const DbError& e) {
        prompter_.tell(kTitleHint,
                       e.shownInstead(FillPlaceholder(kStoreFailedMessage, "%s", e.messageText())));
        return false;
    }
    // The cells and typed flags change only after the commit. After a failure the typed prices
    // stay marked, so the next save checks and sends them again.
    for (const auto& [row, text] : changes) {
        rows_[row].cells[specialPriceCell()] = text;
        rows_[row].typed = false;
    }
    prompter_.tell(kTitleApplication, kAdjustedMessage);
    return true;
}

bool CustomerPrices::bulkAdjust(const std::string& discountText) {
    if (discountText.empty()) {
        return false;
    }
    const auto discount = ReadDiscount(discountText);
    if (!discount) {
        prompter_.tell(kTitleHint, kBadDiscountMessage);
        return false;
    }
    // A discount of 120 would give a factor of -20 and a negative special price.
    if (*discount > 100) {
        prompter_.tell(kTitleHint, kDiscountAbove100Message);
        return false;
    }
    std::vector<std::pair<size_t, std::string>> changes;
    std::string unreadable;
    // Every ticked row is checked before anything is stored. One unreadable base price refuses the
    // whole adjustment, and rows that are not ticked are never sent.
    for (size_t i = 0; i < rows_.size(); ++i) {
        if (!rows_[i].ticked) {
            continue;
        }
        const std::string& base = rows_[i].cells[basePriceCell()];
        const auto value = ReadSinglePrice(base);
        if (!value) {
            unreadable += refusedLine(i, base);
            continue;
        }
        changes.emplace_back(i, DiscountedPrice(*value, *discount));
    }
    if (!unreadable.empty()) {
        prompter_.tell(kTitleHint, FillPlaceholder(kBadBasePriceMessage, "%s", unreadable));
        return false;
    }
    return storeSpecialPrices(changes);
}

bool CustomerPrices::save() {
    std::vector<std::pair<size_t, std::string>> changes;
    std::string refused;
    for (size_t i = 0; i < rows_.size(); ++i) {
        const std::string& text = rows_[i].cells[specialPriceCell()];
        // A row that was not typed is sent with its listed text, so save writes every row.
        // storeSpecialPrices audits only the prices that actually differ.
        if (!rows_[i].typed) {
            changes.emplace_back(i, text);
            continue;
        }
        // Every reader takes an unreadable price for 0, so "abc" would bill the service free.
        const auto price = CheckAmountInput(text, AmountKind::Money);
        if (!price) {
            refused += refusedLine(i, text);
            continue;
        }
        // The checked amount replaces the typed text, so its normalised form is what gets stored
        // and shown.
        changes.emplace_back(i, *price);
    }
    if (!refused.empty()) {
        prompter_.tell(kTitleHint, AmountRefusedMessage(kSpecialPriceCaption, AmountKind::Money) +
                                       "\n" + refused);
        return false;
    }
    return storeSpecialPrices(changes);
}

}  // namespace fotodesk
