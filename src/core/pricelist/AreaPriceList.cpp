/*
 * Keeps the in-memory copy of the template per-square-metre list in step with table pmj. load
 * reads the jglx types and all template rows. add, change and remove first check the input or ask
 * for confirmation through the prompter, then write the template row, every customer's copy and an
 * audit entry inside one Database::Transaction, and touch rows_ only after the commit. A DbError
 * is shown to the operator and leaves rows_ as it was.
 */
#include "AreaPriceList.h"

#include "audit/AuditLog.h"
#include "common/AmountInput.h"
#include "common/Clock.h"
#include "common/NumberText.h"
#include "common/Prompter.h"
#include "data/Database.h"

namespace fotodesk {

// Both lists are cleared first, so a failed query leaves them empty or partly filled rather than
// holding an earlier load; types come in the order of each type's first row, not alphabetically.
void AreaPriceList::load() {
    types_.clear();
    rows_.clear();
    try {
        Rows types = db_.query(
            "select jglx from pmj where kh=? and jglx is not null group by jglx "
            "order by min(rowid)",
            {std::string(kTemplateCustomer)});
        for (auto row : types) {
            types_.push_back(row.text("jglx"));
        }
        Rows prices = db_.query("select * from pmj where kh=? order by rowid",
                                {std::string(kTemplateCustomer)});
        for (auto row : prices) {
            appendRow(row.text("jglx"), row.text("jg"));
        }
    } catch (const DbError& e) {
        prompter_.tell(kTitleApplication, e.description());
    }
}

void AreaPriceList::appendRow(const std::string& type, const std::string& price) {
    // The number counts the header row too, so the first row is 1; deletions leave gaps.
    rows_.push_back({FormatInt(static_cast<long long>(rows_.size()) + 1), type, price});
}

std::optional<std::string> AreaPriceList::checkInput(const std::string& type,
                                                     const std::string& price) {
    // An empty field gives nothing without a message.
    if (type.empty() || price.empty()) {
        return std::nullopt;
    }
    // Area billing takes an unreadable price for 0, so "三十" would print for free.
    auto checked = CheckAmountInput(price, AmountKind::Money);
    if (!checked) {
        prompter_.tell(kTitleHint, AmountRefusedMessage(kPriceCaption, AmountKind::Money));
    }
    return checked;
}

// Looks only at the template customer's rows, so a type present just for some customers does not
// count as a duplicate.
bool AreaPriceList::templateHas(const std::string& type) {
    return !db_.query("SELECT * FROM pmj where jglx=? and kh=?",
                      {type, std::string(kTemplateCustomer)})
                .empty();
}

bool AreaPriceList::add(const std::string& type, const std::string& typedPrice) {
    const auto checked = checkInput(type, typedPrice);
    if (!checked) {
        return false;
    }
    const std::string& price = *checked;
    try {
        // The duplicate check runs before the transaction; a DbError from it is caught below like
        // those of the writes.
        if (templateHas(type)) {
            prompter_.tell(kTitleHint, kDuplicateMessage);
            return false;
        }
        // Everything from here to commit belongs to one transaction; a DbError skips the commit.
        Database::Transaction unit(db_);
        db_.insert("pmj", {{"kh", std::string(kTemplateCustomer)},
                           {"jglx", type},
                           {"jg", price},
                           {"tsj", price}});
        // Gives each customer in custominfo a row of the type, with both jg and tsj set to the
        // checked price.
        db_.execute("Insert into pmj(kh,jglx,jg,tsj) select kh,?,?,? from custominfo",
                    {type, price, price});
        AuditLog::Record(db_, clock_.now(), AuditLog::kPriceAdded,
                         std::string(kTemplateCustomer) + "/" + type, "",
                         AuditLog::Fields({{"加工类型", type}, {"平米价", price}}));
        unit.commit();
    } catch (const DbError& e) {
        prompter_.tell(kTitleApplication, e.description());
        return false;
    }
    appendRow(type, price);
    return true;
}

bool AreaPriceList::remove(size_t row) {
    if (row >= rows_.size()) {
        return false;
    }
    if (!prompter_.ask(kTitleConfirm, kDeleteQuestion)) {
        return false;
    }
    // The reference stays usable because rows_ is not changed until the erase after the commit.
    const AreaPriceRow& victim = rows_[row];
    try {
        Database::Transaction unit(db_);
        // Deletes by type alone, with no kh condition, so the template row and every customer's
        // row go together; the number of rows deleted goes into the audit entry.
        const long long deleted = db_.execute("delete from pmj where jglx=?", {victim.type});
        AuditLog::Record(db_, clock_.now(), AuditLog::kPriceDeleted,
                         std::string(kTemplateCustomer) + "/" + victim.type,
                         AuditLog::Fields({{"加工类型", victim.type},
                                           {"平米价", victim.price},
                                           {"价格行数", std::to_string(deleted)}}),
                         "");
        unit.commit();
    } catch (const DbError& e) {
        prompter_.tell(kTitleApplication, e.description());
        return false;
    }
    rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(row));
    return true;
}

bool AreaPriceList::change(size_t row, const std::string& type, const std::string& typedPrice) {
    if (row >= rows_.size()) {
        return false;
    }
    const auto checked = checkInput(type, typedPrice);
    if (!checked) {
        return false;
    }
    const std::string& price = *checked;
    AreaPriceRow& target = rows_[row];
    try {
        // Renaming onto another type would merge the two for every customer.
        if (type != target.type && templateHas(type)) {
            prompter_.tell(kTitleHint, kDuplicateMessage);
            return false;
        }
        Database::Transaction unit(db_);
        // Matches the old type over all customers, so one statement renames and reprices every
        // copy and overwrites each tsj.
        db_.execute("update pmj set jglx=?,jg=?,tsj=? where jglx=?",
                    {type, price, price, target.type});
        // The old type and price are read from target before it is updated below.
        AuditLog::Record(db_, clock_.now(), AuditLog::kPriceChanged,
                         std::string(kTemplateCustomer) + "/" + target.type,
                         AuditLog::Fields({{"加工类型", target.type}, {"平米价", target.price}}),
                         AuditLog::Fields({{"加工类型", type}, {"平米价", price}}));
        unit.commit();
    } catch (const DbError& e) {
        prompter_.tell(kTitleApplication, e.description());
        return false;
    }
    // The row keeps its place and number in rows_.
    target.type = type;
    target.price = price;
    prompter_.tell(kTitleApplication, kChangedMessage);
    return true;
}

}  // namespace fotodesk
