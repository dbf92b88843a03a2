#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fotodesk {

// One value read from the database: absent for NULL, else its text.
using Cell = std::optional<std::string>;

// The materialised result of a query: column names and rows of cells.
class Rows {
public:
    class Row {
    public:
        Row(const Rows& rows, size_t index) : rows_(&rows), index_(index) {}
        // The named column of this row; throws DbError when the result has no such column.
        const Cell& get(std::string_view column) const;
        // The text of the column, empty for NULL.
        std::string text(std::string_view column) const;
        const Cell& at(size_t columnIndex) const;

    private:
        const Rows* rows_;
        size_t index_;
    };

    class Iterator {
    public:
        Iterator(const Rows& rows, size_t index) : rows_(&rows), index_(index) {}
        Row operator*() const { return Row(*rows_, index_); }
        Iterator& operator++() {
            ++index_;
            return *this;
        }
        bool operator!=(const Iterator& other) const { return index_ != other.index_; }

    private:
        const Rows* rows_;
        size_t index_;
    };

    Rows() = default;
    explicit Rows(std::vector<std::string> columns) : columns_(std::move(columns)) {}

    const std::vector<std::string>& columns() const { return columns_; }
    size_t size() const { return cells_.size() / (columns_.empty() ? 1 : columns_.size()); }
    bool empty() const { return cells_.empty(); }
    Row operator[](size_t row) const { return Row(*this, row); }
    Row front() const { return Row(*this, 0); }
    Row back() const { return Row(*this, size() - 1); }
    Iterator begin() const { return Iterator(*this, 0); }
    Iterator end() const { return Iterator(*this, size()); }

    // Index of the named column (names compare without case); throws DbError when missing.
    size_t columnIndex(std::string_view column) const;
    bool hasColumn(std::string_view column) const;

    void appendCell(Cell cell) { cells_.push_back(std::move(cell)); }

private:
    friend class Row;
    std::vector<std::string> columns_;
    std::vector<Cell> cells_;  // row-major
};

}  // namespace fotodesk
