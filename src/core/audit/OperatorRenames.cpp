#include "OperatorRenames.h"

#include <algorithm>
#include <map>

#include "AuditLog.h"

namespace fotodesk {
namespace {

// The tables whose column czy names the operator who wrote the row, apart from the audit log,
// with what the audit row of a rename calls their rows.
constexpr std::pair<const char*, const char*> kOperatorKeys[] = {
    {"lsdj", "订单"},
    {"yck", "预存款记录"},
    {"hxjl", "核销记录"},
    {"jbjz", "交班记录"},
};

// Whether the table is there with its who-column: the ledger tables are created when their
// first row is booked, and an older file may lack the column.
bool HasOperatorColumn(Database& db, const char* table) {
    if (!db.hasTable(table)) {
        return false;
    }
    const std::vector<std::string> columns = db.columnNames(table);
    return std::find(columns.begin(), columns.end(), db.storedName("czy")) != columns.end();
}

}  // namespace

OperatorRenames OperatorRenames::Load(Database& db) {
    OperatorRenames renames;
    if (!db.hasTable("czygm")) {
        return renames;
    }
    db.scan("SELECT rzbh, jm, xm FROM czygm ORDER BY rzbh, bh", {}, [&](const RowCursor& row) {
        renames.renames_.push_back({std::stoll("0" + std::string(row.text(0))),
                                    std::string(row.text(1)), std::string(row.text(2))});
    });
    return renames;
}

void OperatorRenames::Rename(Database& db, const LocalDateTime& at, const std::string& oldName,
                             const std::string& newName) {
    Database::Transaction unit(db);
    std::vector<std::pair<const char*, std::string>> carried;
    for (const auto& [table, label] : kOperatorKeys) {
        long long rows = 0;
        if (HasOperatorColumn(db, table)) {
            rows = db.execute(std::string("update ") + table + " set czy=? where czy=?",
                              {newName, oldName});
        }
        carried.emplace_back(label, std::to_string(rows));
    }
    std::string after = AuditLog::Fields({{"用户名", newName}});
    for (const auto& [label, rows] : carried) {
        after += "\n" + AuditLog::Fields({{label, rows}});
    }
    // Every audit row up to this one that carries the old name is the renamed operator's.
    const long long auditBh = AuditLog::Record(db, at, AuditLog::kOperatorRenamed, oldName,
                                               AuditLog::Fields({{"用户名", oldName}}), after);
    db.insert("czygm", {{"sj", at.isoText()}, {"jm", oldName}, {"xm", newName}, {"rzbh", auditBh}});
    unit.commit();
}

bool OperatorRenames::HasRecords(Database& db, const std::string& name) {
    for (const auto& [table, label] : kOperatorKeys) {
        if (HasOperatorColumn(db, table) &&
            !db.query(std::string("SELECT 1 FROM ") + table + " WHERE czy=? LIMIT 1", {name})
                 .empty()) {
            return true;
        }
    }
    return false;
}

std::vector<AuditNameSpan> OperatorRenames::spans(const std::string& presentName) const {
    // Walks back from now: each name the operator has had is open towards the past until the
    // rename that gave it; a name taken over from someone who was renamed away before is the
    // operator's only after that rename.
    std::vector<AuditNameSpan> spans;
    std::map<std::string, std::optional<long long>> open = {{presentName, std::nullopt}};
    for (auto it = renames_.rbegin(); it != renames_.rend(); ++it) {
        if (auto to = open.find(it->newName); to != open.end()) {
            spans.push_back({it->newName, it->auditBh, to->second});
            open.erase(to);
            open[it->oldName] = it->auditBh;
        } else if (auto from = open.find(it->oldName); from != open.end()) {
            spans.push_back({it->oldName, it->auditBh, from->second});
            open.erase(from);
        }
    }
    for (const auto& [name, upTo] : open) {
        spans.push_back({name, 0, upTo});
    }
    return spans;
}

std::string OperatorRenames::presentName(const std::string& name, long long bh) const {
    std::string present = name;
    for (const Stored& rename : renames_) {
        if (rename.auditBh >= bh && rename.oldName == present) {
            present = rename.newName;
        }
    }
    return present;
}

std::vector<std::string> OperatorRenames::newNames() const {
    std::vector<std::string> names;
    for (const Stored& rename : renames_) {
        names.push_back(rename.newName);
    }
    return names;
}

std::string OperatorRenames::Condition(const std::vector<AuditNameSpan>& spans, SqlParams& params) {
    if (spans.empty()) {
        return "1=0";
    }
    std::string sql = "(";
    for (size_t i = 0; i < spans.size(); ++i) {
        const AuditNameSpan& span = spans[i];
        sql += i == 0 ? "" : " OR ";
        sql += "(czy = ?";
        params.emplace_back(span.name);
        if (span.after > 0) {
            sql += " AND bh > ?";
            params.emplace_back(span.after);
        }
        if (span.upTo) {
            sql += " AND bh <= ?";
            params.emplace_back(*span.upTo);
        }
        sql += ")";
    }
    return sql + ")";
}

}  // namespace fotodesk
