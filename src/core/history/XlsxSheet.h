#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace fotodesk {

// One worksheet written to a spreadsheet file. The workbook is built under a temporary name
// beside the target and renamed over it when complete, so a failed export leaves the previous
// file as it was.
class XlsxSheet {
public:
    // What a column holds. A number column stores a cell that reads as a plain decimal
    // number as a number, so the sheet can sum it; any other text in it stays text.
    enum class Column {
        Text,
        Number,  // general number format: running numbers, lengths, quantities
        Money,   // shown with two decimals, "0.00"
        Area,    // shown with four decimals, "0.0000"
    };

    explicit XlsxSheet(std::filesystem::path target);
    ~XlsxSheet();
    XlsxSheet(const XlsxSheet&) = delete;
    XlsxSheet& operator=(const XlsxSheet&) = delete;

    // Checks the target and starts the workbook; false with error() set when it cannot be
    // written (the target is a folder or read-only, the folder is not writable).
    bool open();

    // The kinds of the columns from A on, for the rows written after; columns beyond the list
    // are text. A sheet of several tables sets the kinds of each table before its rows.
    void setColumns(std::vector<Column> columns) { columns_ = std::move(columns); }

    // The number a cell text stores in a number column: optional minus, digits, optional
    // decimal point with digits, at most 15 digits (what a sheet keeps exactly). Anything
    // else (blanks, signs, exponents, thousands separators) is not a number.
    static std::optional<double> PlainNumber(const std::string& text);

    // Writes one row (0 for the first) of cells, numbers by the column kinds; an absent cell is
    // left empty. Columns A to O are aligned left and top, also where they are empty. False with
    // error() set when the sheet cannot take the row.
    bool writeRow(int row, const std::vector<std::optional<std::string>>& cells);

    // Finishes the workbook and puts it in place of the target.
    bool save();

    const std::string& error() const { return error_; }

    // Columns A to O carry the alignment.
    static constexpr int kAlignedColumns = 15;

private:
    void discard();
    // The format of a cell of the kind, with or without the left/top alignment of A to O;
    // made on first use.
    lxw_format* formatFor(Column kind, bool aligned);

    std::filesystem::path target_;
    std::filesystem::path temp_;
    lxw_workbook* workbook_ = nullptr;
    lxw_worksheet* sheet_ = nullptr;
    lxw_format* aligned_ = nullptr;
    std::map<std::pair<Column, bool>, lxw_format*> numberFormats_;
    std::vector<Column> columns_;
    std::string error_;
};

}  // namespace fotodesk
