/*
 * Keeps listed tables and readable tables in two vectors: tables() returns the list, and table()
 * searches the readable ones by exact name.
 */
#include "LegacyTableSource.h"

#include <algorithm>

namespace fotodesk {

void MemoryTableSource::add(LegacyTable table) {
    const bool listed = std::any_of(listed_.begin(), listed_.end(),
                                    [&](const LegacyTableInfo& t) { return t.name == table.name; });
    if (!listed) {
        listed_.push_back({table.name, static_cast<long long>(table.rows.size())});
    }
    tables_.push_back(std::move(table));
}

void MemoryTableSource::list(std::string name, long long rows) {
    listed_.push_back({std::move(name), rows});
}

// The first table with that exact name wins, and it is returned as a copy.
std::optional<LegacyTable> MemoryTableSource::table(const std::string& name) const {
    for (const LegacyTable& t : tables_) {
        if (t.name == name) {
            return t;
        }
    }
    return std::nullopt;
}

}  // namespace fotodesk
