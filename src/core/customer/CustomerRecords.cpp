#include "CustomerRecords.h"

#include "CustomerText.h"

#include "DepositLedger.h"
#include "MnemonicCode.h"
#include "OrderDebt.h"
#include "audit/AuditLog.h"
#include "common/Clock.h"
#include "common/Prompter.h"
#include "data/Database.h"

namespace fotodesk {
namespace {

// The template customer's rows are the shop's price lists and the walk-in customer stands
// for every customer without a record; neither is a customer of the file. The walk-in
// customer is reserved under the name the screen shows for it too, which the counter takes
// for the walk-in customer.
bool IsReserved(const std::string& name) {
    return name == kTemplateCustomer || name == kWalkInCustomer || name == kWalkInCustomerShown;
}

// Every row that refers to a customer by name: table and column.
constexpr std::pair<const char*, const char*> kCustomerKeys[] = {
    {"ywkd", "kh"}, {"pmj", "kh"}, {"yck", "kh"}, {"lsdj", "khmc"}, {"hxjl", "kh"},
};

}  // namespace

std::string CustomerRecords::ReservedNameMessage(const std::string& name) {
    return "[" + name + "]是系统保留的客户名，不能添加、删除或改名，其他客户也不能改用此名称。";
}

namespace {

// A customer record as audit text.
std::string AuditFields(const CustomerFields& fields) {
    return AuditLog::Fields({{"客户名称", fields.name},
                             {"电话", fields.tel},
                             {"负责人", fields.person},
                             {"地址", fields.address},
                             {"QQ", fields.qq},
                             {"助记码", fields.code}});
}

}  // namespace

std::string CustomerRecords::NameHasDepositsMessage(const std::string& name) {
    return "客户名[" + name + "]下还存有以前的预存款记录，不能改用此名称，请重新输入！";
}

std::string CustomerRecords::DeleteRefusedMessage(const std::string& name, Money balance,
                                                  Money debt) {
    return "客户[" + name + "]的预存款余额为" + balance.text() + "，欠款为" + debt.text() +
           "，不能删除。请先退还预存款并核销欠款。";
}

CustomerRecords::CustomerRecords(Database& db, Prompter& prompter, const RightsSet& rights,
                                 const Clock& clock)
    : db_(db), clock_(clock), prompter_(db, prompter), rights_(rights) {}

bool CustomerRecords::allowed(Right right) const {
    return CheckRight(rights_, right, prompter_);
}

void CustomerRecords::appendRow(const CustomerFields& fields) {
    // The running number counts the grid's rows before this one, header included, and is
    // never renumbered, so deleted rows leave gaps.
    rows_.push_back({static_cast<int>(rows_.size()) + 1, fields});
}

void CustomerRecords::fill(const std::string& sql, const std::vector<std::string>& values) {
    rows_.clear();
    SqlParams params(values.begin(), values.end());
    db_.scan(sql, params, [&](const RowCursor& row) {
        CustomerFields fields;
        fields.assign(row);
        appendRow(fields);
    });
}

void CustomerRecords::load() {
    try {
        fill(std::string("select ") + CustomerFields::kSelectList +
                 " from custominfo order by rowid",
             {});
    } catch (const DbError& e) {
        prompter_.tell(kTitleApplication, e.messageText());
    }
}

int CustomerRecords::add(CustomerFields& boxes) {
    if (!allowed(Right::AddCustomer)) {
        return -1;
    }
    boxes.code = MakeMnemonicCode(boxes.name);
    if (boxes.name.empty()) {
        return -1;
    }
    if (IsReserved(boxes.name)) {
        prompter_.tell(kTitleHint, ReservedNameMessage(boxes.name));
        return -1;
    }
    try {
        Database::Transaction unit(db_);
        if (!db_.query("SELECT 1 FROM custominfo where kh=? limit 1", {boxes.name}).empty()) {
            prompter_.tell(kTitleHint, kDuplicateMessage);
            return -1;
        }
        db_.insert("custominfo", {{"kh", boxes.name},
                                  {"tel", boxes.tel},
                                  {"fzr", boxes.person},
                                  {"dz", boxes.address},
                                  {"QQ", boxes.qq},
                                  {"zjm", boxes.code}});
        db_.execute(
            "Insert into ywkd(ywlx,ywlb,yw,dw,dj,tsj,kh) select ywlx,ywlb,yw,dw,dj,tsj,? "
            "from ywkd where kh=? order by rowid",
            {boxes.name, std::string(kTemplateCustomer)});
        db_.execute(
            "Insert into pmj(jglx,jg,tsj,kh) select jglx,jg,tsj,? from pmj where kh=? "
            "order by rowid",
            {boxes.name, std::string(kTemplateCustomer)});
        unit.commit();
    } catch (const DbError& e) {
        prompter_.tell(kTitleApplication, e.messageText());
        return -1;
    }
    appendRow(boxes);
    return static_cast<int>(rows_.size()) - 1;
}

bool CustomerRecords::remove(int row) {
    if (!allowed(Right::DeleteCustomer)) {
        return false;
    }
    if (row < 0 || row >= static_cast<int>(rows_.size())) {
        return false;
    }
    const std::string name = rows_[static_cast<size_t>(row)].fields.name;
    if (IsReserved(name)) {
        prompter_.tell(kTitleHint, ReservedNameMessage(name));
        return false;
    }
    if (!prompter_.ask(kTitleConfirm, kDeleteQuestion)) {
        return false;
    }
    try {
        Database::Transaction unit(db_);
        // Read under the unit's write lock: a booking at another workstation cannot slip in
        // between the check and the delete. A customer's money must be settled first, or its
        // movements and orders would stay behind with nobody to settle them.
        const Money balance = db_.hasTable("yck") ? DepositLedger(db_).balance(name) : Money();
        const Money debt = CustomerDebt(db_, name);
        if (!balance.isZero() || !debt.isZero()) {
            prompter_.tell(kTitleHint, DeleteRefusedMessage(name, balance, -debt));
            return false;
        }
        db_.execute("delete from custominfo where kh=?", {name});
        db_.execute("delete from ywkd where kh=?", {name});
        db_.execute("delete from pmj where kh=?", {name});
        AuditLog::Record(db_, clock_.now(), AuditLog::kCustomerDeleted, name,
                         AuditFields(rows_[static_cast<size_t>(row)].fields), "");
        unit.commit();
    } catch (const DbError& e) {
        prompter_.tell(kTitleApplication, e.description());
        return false;
    }
    rows_.erase(rows_.begin() + row);
    return true;
}

bool CustomerRecords::change(int row, const CustomerFields& boxes) {
    if (!allowed(Right::ChangeCustomer)) {
        return false;
    }
    if (boxes.name.empty() || row < 0 || row >= static_cast<int>(rows_.size())) {
        return false;
    }
    CustomerRow& target = rows_[static_cast<size_t>(row)];
    const std::string oldName = target.fields.name;
    const bool renamed = boxes.name != oldName;
    if (renamed && (IsReserved(oldName) || IsReserved(boxes.name))) {
        prompter_.tell(kTitleHint, ReservedNameMessage(IsReserved(oldName) ? oldName : boxes.name));
        return false;
    }
    try {
        Database::Transaction unit(db_);
        if (renamed) {
            // Two customers under one name would share one ledger and one list of debts.
            if (!db_.query("SELECT 1 FROM custominfo where kh=? limit 1", {boxes.name}).empty()) {
                prompter_.tell(kTitleHint, kDuplicateMessage);
                return false;
            }
            // Movements left by a deleted customer of that name would interleave with this
            // customer's, and the latest of them decides the balance.
            if (db_.hasTable("yck") &&
                !db_.query("SELECT 1 FROM yck where kh=? limit 1", {boxes.name}).empty()) {
                prompter_.tell(kTitleHint, NameHasDepositsMessage(boxes.name));
                return false;
            }
        }
        db_.execute(
            "update custominfo set kh=?,tel=?,fzr=?,dz=?,QQ=?,zjm=? where kh=?",
            {boxes.name, boxes.tel, boxes.person, boxes.address, boxes.qq, boxes.code, oldName});
        if (renamed) {
            for (const auto& [table, column] : kCustomerKeys) {
                // The deposit and write-off tables exist once the first one is booked.
                if (db_.hasTable(table)) {
                    db_.execute(std::string("update ") + table + " set " + column + "=? where " +
                                    column + "=?",
                                {boxes.name, oldName});
                }
            }
            AuditLog::Record(db_, clock_.now(), AuditLog::kCustomerRenamed, oldName,
                             AuditFields(target.fields), AuditFields(boxes));
        }
        unit.commit();
    } catch (const DbError& e) {
        prompter_.tell(kTitleApplication, e.messageText());
        return false;
    }
    if (boxes.name != oldName) {
        renames_.emplace_back(oldName, boxes.name);
    }
    target.fields = boxes;
    prompter_.tell(kTitleApplication, kChangedMessage);
    return true;
}

void CustomerRecords::filter(const CustomerFields& boxes) {
    const std::pair<const char*, const std::string*> columns[] = {
        {"kh", &boxes.name},    {"tel", &boxes.tel}, {"fzr", &boxes.person},
        {"dz", &boxes.address}, {"QQ", &boxes.qq},   {"zjm", &boxes.code},
    };
    std::string sql = std::string("select ") + CustomerFields::kSelectList + " from custominfo";
    std::vector<std::string> values;
    for (const auto& [column, text] : columns) {
        if (text->empty()) {
            continue;
        }
        sql += values.empty() ? " where " : " and ";
        // A typed '%' or '_' matches itself, as in the customer search.
        sql += ContainsClause(column);
        values.push_back(ContainsPattern(*text));
    }
    sql += " order by rowid";
    try {
        fill(sql, values);
    } catch (const DbError& e) {
        rows_.clear();
        prompter_.tell(kTitleApplication, e.description());
    }
}

}  // namespace fotodesk
