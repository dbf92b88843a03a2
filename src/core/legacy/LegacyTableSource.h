#pragma once

#include <optional>
#include <string>
#include <vector>

namespace fotodesk {

// One cell of an Access table: nothing for NULL, else its text (dates already in the
// program's date-time text, numbers as the reader writes them).
using LegacyCell = std::optional<std::string>;

struct LegacyColumn {
    std::string name;
    std::string type;  // the Access type name ("Text", "DateTime", ...)
};

struct LegacyTable {
    std::string name;
    std::vector<LegacyColumn> columns;
    std::vector<std::vector<LegacyCell>> rows;  // each as long as columns, in file order
};

// Every user table of the file with the row count the file gives for it.
struct LegacyTableInfo {
    std::string name;
    long long rows = 0;
};

// The tables of an Access database file, as the import reads them. The libmdb reader and
// the tests feed the import through it.
class LegacyTableSource {
public:
    virtual ~LegacyTableSource() = default;

    // The file's format ("Jet 4 (Access 2000-2003)").
    virtual std::string format() const = 0;

    // Every user table with its row count, in the file's order.
    virtual std::vector<LegacyTableInfo> tables() const = 0;

    // The columns and rows of the named table (exact name as tables() gives it); nothing
    // when the file has no such table.
    virtual std::optional<LegacyTable> table(const std::string& name) const = 0;
};

// A source held in memory: what the reader process sent, or rows a test builds.
class MemoryTableSource final : public LegacyTableSource {
public:
    explicit MemoryTableSource(std::string format = "Jet 4 (Access 2000-2003)")
        : format_(std::move(format)) {}

    // Adds a table that is listed and readable; its count is its number of rows.
    void add(LegacyTable table);
    // Adds a table that is only listed, with the count the file gives.
    void list(std::string name, long long rows);

    std::string format() const override { return format_; }
    std::vector<LegacyTableInfo> tables() const override { return listed_; }
    std::optional<LegacyTable> table(const std::string& name) const override;

private:
    std::string format_;
    std::vector<LegacyTableInfo> listed_;
    std::vector<LegacyTable> tables_;
};

}  // namespace fotodesk
