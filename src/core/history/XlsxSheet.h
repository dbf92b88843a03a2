#pragma once

#include <filesystem>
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
    explicit XlsxSheet(std::filesystem::path target);
    ~XlsxSheet();
    XlsxSheet(const XlsxSheet&) = delete;
    XlsxSheet& operator=(const XlsxSheet&) = delete;

    // Checks the target and starts the workbook; false with error() set when it cannot be
    // written (the target is a folder or read-only, the folder is not writable).
    bool open();

    // Writes one row (0 for the first) of text cells; an absent cell is left empty. Columns A
    // to O are aligned left and top, also where they are empty. False with error() set when
    // the sheet cannot take the row.
    bool writeRow(int row, const std::vector<std::optional<std::string>>& cells);

    // Finishes the workbook and puts it in place of the target.
    bool save();

    const std::string& error() const { return error_; }

    // Columns A to O carry the alignment.
    static constexpr int kAlignedColumns = 15;

private:
    void discard();

    std::filesystem::path target_;
    std::filesystem::path temp_;
    lxw_workbook* workbook_ = nullptr;
    lxw_worksheet* sheet_ = nullptr;
    lxw_format* aligned_ = nullptr;
    std::string error_;
};

}  // namespace fotodesk
