/*
 * Writes and reads the audit log table. Record adds one row with the connection's operator and
 * counter, and Fields builds its before and after texts. Find assembles a filtered query, widening
 * an operator filter with the rename history from OperatorRenames so that earlier names of the
 * same operator are found. Operators lists names for the viewer's filter, while Actions and
 * ViewerColumns are fixed lists built once, on first call.
 */
#include "AuditLog.h"

#include <set>

#include "OperatorRenames.h"
#include "data/Database.h"

namespace fotodesk {

const std::vector<std::string>& AuditLog::Actions() {
    static const std::vector<std::string> actions = {
        kOrderDeleted,    kPriceChanged,    kPriceAdded,    kPriceDeleted,    kCustomerRenamed,
        kCustomerDeleted, kDepositMovement, kWriteOff,      kRestore,         kOperatorAdded,
        kOperatorChanged, kOperatorDeleted, kRightsChanged, kOperatorRenamed,
    };
    return actions;
}

std::string AuditLog::Fields(std::initializer_list<std::pair<const char*, std::string>> fields) {
    std::string out;
    for (const auto& [name, value] : fields) {
        if (!out.empty()) {
            out += '\n';
        }
        out += name;
        out += '=';
        // Line breaks inside a value become blanks so each field keeps to one line: {"a", "x\ny"}
        // gives "a=x y".
        for (char c : value) {
            out += (c == '\n' || c == '\r') ? ' ' : c;
        }
    }
    return out;
}

long long AuditLog::Record(Database& db, const LocalDateTime& at, const std::string& action,
                           const std::string& object, const std::string& before,
                           const std::string& after) {
    const Actor& actor = db.actor();
    return db.insert("czrz", {{"sj", at.isoText()},
                              {"czy", actor.operatorName},
                              {"jqm", actor.counter},
                              {"dz", action},
                              {"dx", object},
                              {"qz", before},
                              {"hz", after}});
}

std::vector<AuditEntry> AuditLog::Find(Database& db, const AuditFilter& filter) {
    std::vector<AuditEntry> entries;
    // An absent table yields no entries instead of a failing query; Operators does the same.
    if (!db.hasTable("czrz")) {
        return entries;
    }
    std::string sql = "SELECT bh, sj, czy, jqm, dz, dx, qz, hz FROM czrz";
    SqlParams params;
    bool first = true;
    // The first condition gets WHERE and later ones AND. Parameters must be pushed in the same
    // order as their placeholders.
    auto append = [&](const char* condition) {
        sql += first ? " WHERE " : " AND ";
        sql += condition;
        first = false;
    };
    if (filter.dateRange) {
        append("sj BETWEEN ? AND ?");
        const LocalDateTime& from = filter.from;
        const LocalDateTime& to = filter.to;
        // The range covers whole days, from midnight of the first date to 23:59:59 of the last,
        // whatever times the filter holds.
        params.emplace_back(LocalDateTime{from.year, from.month, from.day, 0, 0, 0}.isoText());
        params.emplace_back(LocalDateTime{to.year, to.month, to.day, 23, 59, 59}.isoText());
    }
    if (!filter.operatorName.empty()) {
        // The rows written under the name, and those the operator who has it now wrote under
        // earlier names.
        const auto spans = OperatorRenames::Load(db).spans(filter.operatorName);
        // The parenthesis opened here is closed after Condition's text. With no spans, Condition
        // gives 1=0, so only the exact name matches.
        append("(czy = ? OR ");
        params.emplace_back(filter.operatorName);
        sql += OperatorRenames::Condition(spans, params) + ")";
    }
    if (!filter.action.empty()) {
        append("dz = ?");
        params.emplace_back(filter.action);
    }
    if (!filter.text.empty()) {
        // The pattern is bound whole, not put together for every row.
        append("(dx LIKE ? OR qz LIKE ? OR hz LIKE ?)");
        const std::string pattern = "%" + filter.text + "%";
        // The same pattern fills all three placeholders; % and _ typed in the text act as LIKE
        // wildcards.
        params.insert(params.end(), 3, pattern);
    }
    // Ordering by bh returns the oldest rows first.
    sql += " ORDER BY bh";
    db.scan(sql, params, [&](const RowCursor& row) {
        AuditEntry e;
        e.bh = std::stoll(std::string(row.text(0)));
        e.time = row.text(1);
        e.operatorName = row.text(2);
        e.counter = row.text(3);
        e.action = row.text(4);
        e.object = row.text(5);
        e.before = row.text(6);
        e.after = row.text(7);
        entries.push_back(std::move(e));
    });
    return entries;
}

const std::vector<XlsxSheet::Column>& AuditLog::ViewerColumns() {
    using Column = XlsxSheet::Column;
    // Nine columns: the running number and bh are numbers, everything between is text.
    static const std::vector<Column> columns = {Column::Number, Column::Text, Column::Text,
                                                Column::Text,   Column::Text, Column::Text,
                                                Column::Text,   Column::Text, Column::Number};
    return columns;
}

std::vector<std::string> AuditLog::Operators(Database& db) {
    if (!db.hasTable("czrz")) {
        return {};
    }
    std::set<std::string> names;
    // Null and empty names are left out. The set sorts the names and drops duplicates, including
    // between logged names and renamed operators' present names.
    db.scan("SELECT DISTINCT czy FROM czrz WHERE czy IS NOT NULL AND czy <> ''", {},
            [&](const RowCursor& row) { names.emplace(row.text(0)); });
    for (const std::string& name : OperatorRenames::Load(db).newNames()) {
        names.insert(name);
    }
    return {names.begin(), names.end()};
}

}  // namespace fotodesk
