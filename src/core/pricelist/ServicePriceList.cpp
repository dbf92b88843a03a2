/*
 * Keeps the in-memory view of one service type's template rows in table ywkd in step with the
 * database. loadType picks the type (ywlx) that every later call works on and reads its categories
 * and rows; filterByCategory narrows the rows to one category, and both pass the rows through
 * appendSorted. add, change and remove check the input or ask for confirmation, write the template
 * row, every customer's copy and an audit entry in one transaction, and update rows_ only after
 * the commit; a DbError is shown to the operator.
 */
#include "ServicePriceList.h"

#include <algorithm>

#include "audit/AuditLog.h"
#include "common/AmountInput.h"
#include "common/Clock.h"
#include "common/NaturalOrder.h"
#include "common/NumberText.h"
#include "common/Prompter.h"
#include "data/Database.h"

namespace fotodesk {

// type_ is set before the queries, so later calls work on this type even if a query fails.
void ServicePriceList::loadType(const std::string& type) {
    type_ = type;
    rows_.clear();
    categories_.clear();
    try {
        Rows categories = db_.query(
            "select ywlb from ywkd where ywlx=? and kh=? and ywlb is not null "
            "group by ywlb order by min(rowid)",
            {type_, std::string(kTemplateCustomer)});
        for (auto row : categories) {
            categories_.push_back(row.text("ywlb"));
        }
        Rows services = db_.query("select * from ywkd where ywlx=? and kh=? order by rowid",
                                  {type_, std::string(kTemplateCustomer)});
        appendSorted(services);
    } catch (const DbError& e) {
        prompter_.tell(kTitleApplication, e.description());
    }
}

void ServicePriceList::filterByCategory(const std::optional<std::string>& category) {
    rows_.clear();
    // An absent category leaves the list empty rather than showing every row; categories_ is left
    // as it was.
    if (!category) {
        return;
    }
    try {
        Rows services =
            db_.query("select * from ywkd where ywlx=? and ywlb=? and kh=? order by rowid",
                      {type_, *category, std::string(kTemplateCustomer)});
        appendSorted(services);
    } catch (const DbError& e) {
        prompter_.tell(kTitleApplication, e.description());
    }
}

void ServicePriceList::appendSorted(const Rows& services) {
    // Entries are collected and sorted before any is appended, so the numbers follow the sorted
    // order; both callers clear rows_ first, so numbering starts at 1.
    std::vector<ServiceEntry> entries;
    for (auto row : services) {
        entries.push_back({row.text("ywlb"), row.text("yw"), row.text("dw"), row.text("dj")});
    }
    // By category, then name, with the numbers in them by value: 5寸 before 10寸. Sorted
    // here rather than by the database, whose text order differs between the engines.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const ServiceEntry& a, const ServiceEntry& b) {
                         // Equal categories fall through to the name, so names are compared only
                         // within one category.
                         if (a.category != b.category) {
                             return NaturalLess(a.category, b.category);
                         }
                         return NaturalLess(a.name, b.name);
                     });
    for (ServiceEntry& entry : entries) {
        appendRow(std::move(entry));
    }
}

void ServicePriceList::appendRow(ServiceEntry entry) {
    // The number counts the header row too, so the first row is 1; deletions leave gaps.
    rows_.push_back({FormatInt(static_cast<long long>(rows_.size()) + 1), type_, std::move(entry)});
}

std::optional<ServiceEntry> ServicePriceList::checkInput(const ServiceEntry& entry) {
    // Any empty field gives nothing without a message.
    if (entry.category.empty() || entry.name.empty() || entry.unit.empty() || entry.price.empty()) {
        return std::nullopt;
    }
    // Every reader takes an unreadable price for 0, so "1.5元" would bill the service free.
    const auto price = CheckAmountInput(entry.price, AmountKind::Money);
    if (!price) {
        prompter_.tell(kTitleHint, AmountRefusedMessage(kPriceCaption, AmountKind::Money));
        return std::nullopt;
    }
    // A copy carries the price as CheckAmountInput returned it, so everything written and shown
    // uses that form instead of the typed text.
    ServiceEntry checked = entry;
    checked.price = *price;
    return checked;
}

namespace {

// A template row in the audit log: "系统默认/type/category/name", and its fields.
std::string AuditObject(const std::string& type, const ServiceEntry& entry) {
    return std::string(kTemplateCustomer) + "/" + type + "/" + entry.category + "/" + entry.name;
}

std::string AuditFields(const ServiceEntry& entry) {
    return AuditLog::Fields({{"业务类别", entry.category},
                             {"业务名称", entry.name},
                             {"单位", entry.unit},
                             {"门市价", entry.price}});
}

}  // namespace

// A duplicate is the same category and name within the current type, looked up among the template
// rows only.
bool ServicePriceList::templateHas(const std::string& category, const std::string& name) {
    return !db_.query("SELECT * FROM ywkd where ywlx=? and ywlb=? and yw=? and kh=?",
                      {type_, category, name, std::string(kTemplateCustomer)})
                .empty();
}

bool ServicePriceList::add(const ServiceEntry& typed) {
    const auto checked = checkInput(typed);
    if (!checked) {
        return false;
    }
    const ServiceEntry& entry = *checked;
    try {
        if (templateHas(entry.category, entry.name)) {
            prompter_.tell(kTitleHint, kDuplicateMessage);
            return false;
        }
        Database::Transaction unit(db_);
        db_.insert("ywkd", {{"kh", std::string(kTemplateCustomer)},
                            {"ywlx", type_},
                            {"ywlb", entry.category},
                            {"yw", entry.name},
                            {"dw", entry.unit},
                            {"dj", entry.price},
                            {"tsj", entry.price}});
        // Gives each customer in custominfo a row of the service, with dj and tsj both set to the
        // checked price.
        db_.execute(
            "Insert into ywkd(kh,ywlx,ywlb,yw,dw,dj,tsj) select kh,?,?,?,?,?,? from custominfo",
            {type_, entry.category, entry.name, entry.unit, entry.price, entry.price});
        AuditLog::Record(db_, clock_.now(), AuditLog::kPriceAdded, AuditObject(type_, entry), "",
                         AuditFields(entry));
        unit.commit();
    } catch (const DbError& e) {
        prompter_.tell(kTitleApplication, e.description());
        return false;
    }
    // The new row goes at the end, outside the sorted order, until the next load or filter.
    appendRow(entry);
    return true;
}

bool ServicePriceList::remove(size_t row) {
    if (row >= rows_.size()) {
        return false;
    }
    if (!prompter_.ask(kTitleConfirm, kDeleteQuestion)) {
        return false;
    }
    const ServicePriceRow& victim = rows_[row];
    try {
        Database::Transaction unit(db_);
        // Deletes by type, category and name with no kh condition, so the template row and every
        // customer's row go together; the count joins the audit fields on a new line.
        const long long deleted =
            db_.execute("delete from ywkd where ywlx=? and ywlb=? and yw=?",
                        {victim.type, victim.entry.category, victim.entry.name});
        AuditLog::Record(db_, clock_.now(), AuditLog::kPriceDeleted,
                         AuditObject(victim.type, victim.entry),
                         AuditFields(victim.entry) + "\n" +
                             AuditLog::Fields({{"价格行数", std::to_string(deleted)}}),
                         "");
        unit.commit();
    } catch (const DbError& e) {
        prompter_.tell(kTitleApplication, e.description());
        return false;
    }
    rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(row));
    return true;
}

bool ServicePriceList::change(size_t row, const ServiceEntry& typed) {
    if (row >= rows_.size()) {
        return false;
    }
    const auto checked = checkInput(typed);
    if (!checked) {
        return false;
    }
    const ServiceEntry& entry = *checked;
    ServicePriceRow& target = rows_[row];
    try {
        // Renaming onto another service of the type would merge the two for every customer.
        bool renamed = entry.category != target.entry.category || entry.name != target.entry.name;
        if (renamed && templateHas(entry.category, entry.name)) {
            prompter_.tell(kTitleHint, kDuplicateMessage);
            return false;
        }
        Database::Transaction unit(db_);
        // Keyed on the old type, category and name held in target, so the update reaches every
        // customer's copy and resets each tsj to the new price.
        db_.execute("update ywkd set ywlb=?,yw=?,dw=?,dj=?,tsj=? where ywlx=? and ywlb=? and yw=?",
                    {entry.category, entry.name, entry.unit, entry.price, entry.price, target.type,
                     target.entry.category, target.entry.name});
        // Old fields come from target before it is overwritten below.
        AuditLog::Record(db_, clock_.now(), AuditLog::kPriceChanged,
                         AuditObject(target.type, target.entry), AuditFields(target.entry),
                         AuditFields(entry));
        unit.commit();
    } catch (const DbError& e) {
        prompter_.tell(kTitleApplication, e.description());
        return false;
    }
    // The row keeps its place and number; rows_ is not sorted again after a rename.
    target.entry = entry;
    prompter_.tell(kTitleApplication, kChangedMessage);
    return true;
}

}  // namespace fotodesk
