#include "CustomerRecords.h"

#include "CustomerText.h"

#include "MnemonicCode.h"
#include "common/Prompter.h"
#include "data/Database.h"

namespace fotodesk {

CustomerRecords::CustomerRecords(Database& db, Prompter& prompter, const RightsSet& rights)
    : db_(db), prompter_(prompter), rights_(rights) {}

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
    if (!prompter_.ask(kTitleConfirm, kDeleteQuestion)) {
        return false;
    }
    const std::string name = rows_[static_cast<size_t>(row)].fields.name;
    try {
        Database::Transaction unit(db_);
        db_.execute("delete from custominfo where kh=?", {name});
        db_.execute("delete from ywkd where kh=?", {name});
        db_.execute("delete from pmj where kh=?", {name});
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
    try {
        // Orders, deposits and write-offs keep the old name; only the customer row and its
        // price lists move.
        Database::Transaction unit(db_);
        db_.execute(
            "update custominfo set kh=?,tel=?,fzr=?,dz=?,QQ=?,zjm=? where kh=?",
            {boxes.name, boxes.tel, boxes.person, boxes.address, boxes.qq, boxes.code, oldName});
        db_.execute("update ywkd set kh=? where kh=?", {boxes.name, oldName});
        db_.execute("update pmj set kh=? where kh=?", {boxes.name, oldName});
        unit.commit();
    } catch (const DbError& e) {
        prompter_.tell(kTitleApplication, e.messageText());
        return false;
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
        values.push_back(EscapeLike(*text));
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
