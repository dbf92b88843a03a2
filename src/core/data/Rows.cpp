/*
 * Finds cells of a materialised result by column name or position. A name matches when its length
 * is equal and strncasecmp finds no difference, so "KH" finds "kh" but not "kh2"; the first match
 * wins.
 */
#include "Rows.h"

#include <strings.h>

#include "DbError.h"

namespace fotodesk {

size_t Rows::columnIndex(std::string_view column) const {
    for (size_t i = 0; i < columns_.size(); ++i) {
        if (columns_[i].size() == column.size() &&
            strncasecmp(columns_[i].data(), column.data(), column.size()) == 0) {
            return i;
        }
    }
    throw DbError(DbError::kColumnNotFound, "no such column in the result: " + std::string(column));
}

bool Rows::hasColumn(std::string_view column) const {
    for (const std::string& name : columns_) {
        if (name.size() == column.size() &&
            strncasecmp(name.data(), column.data(), column.size()) == 0) {
            return true;
        }
    }
    return false;
}

const Cell& Rows::Row::get(std::string_view column) const {
    return at(rows_->columnIndex(column));
}

const Cell& Rows::Row::at(size_t columnIndex) const {
    // Cells are kept row after row: with 3 columns, row 2, column 1 is cell 2*3+1 = 7.
    return rows_->cells_[index_ * rows_->columns_.size() + columnIndex];
}

std::string Rows::Row::text(std::string_view column) const {
    const Cell& cell = get(column);
    // NULL reads as empty text, the same as a stored empty string.
    return cell ? *cell : std::string();
}

}  // namespace fotodesk
