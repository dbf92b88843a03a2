#include "XlsxSheet.h"

#include <sys/stat.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace fotodesk {
namespace {

std::string ReasonText(int error) {
    if (error == EACCES || error == EPERM || error == EROFS) {
        return "没有写入权限。";
    }
    if (error == ENOSPC) {
        return "磁盘空间不足。";
    }
    return std::strerror(error);
}

}  // namespace

XlsxSheet::XlsxSheet(std::filesystem::path target) : target_(std::move(target)) {}

XlsxSheet::~XlsxSheet() {
    discard();
}

void XlsxSheet::discard() {
    if (workbook_ != nullptr) {
        // Closing is the only way to free a workbook; its output goes to the temporary file,
        // which is removed below.
        workbook_close(workbook_);
        workbook_ = nullptr;
    }
    if (!temp_.empty()) {
        std::error_code ec;
        std::filesystem::remove(temp_, ec);
        temp_.clear();
    }
}

bool XlsxSheet::open() {
    std::error_code ec;
    if (std::filesystem::is_directory(target_, ec)) {
        error_ = "无法写入 " + target_.string() + "：同名的文件夹已存在。";
        return false;
    }
    // A file the operator made read-only stays as it is, whoever runs the program.
    std::filesystem::file_status status = std::filesystem::status(target_, ec);
    const auto writeBits = std::filesystem::perms::owner_write |
                           std::filesystem::perms::group_write |
                           std::filesystem::perms::others_write;
    if (std::filesystem::exists(status) &&
        ((status.permissions() & writeBits) == std::filesystem::perms::none ||
         access(target_.c_str(), W_OK) != 0)) {
        error_ = "无法写入 " + target_.string() + "：文件是只读的。";
        return false;
    }
    std::string pattern =
        (target_.parent_path() / ("." + target_.filename().string() + ".XXXXXX")).string();
    int fd = mkstemp(pattern.data());
    if (fd < 0) {
        error_ = "无法写入 " + target_.parent_path().string() + "：" + ReasonText(errno);
        return false;
    }
    // Readable by others like any document the operator saves.
    fchmod(fd, 0644);
    close(fd);
    temp_ = pattern;
    workbook_ = workbook_new(temp_.c_str());
    if (workbook_ != nullptr) {
        sheet_ = workbook_add_worksheet(workbook_, nullptr);
        aligned_ = workbook_add_format(workbook_);
    }
    if (sheet_ == nullptr || aligned_ == nullptr) {
        error_ = "无法创建工作簿。";
        discard();
        return false;
    }
    format_set_align(aligned_, LXW_ALIGN_LEFT);
    format_set_align(aligned_, LXW_ALIGN_VERTICAL_TOP);
    return true;
}

bool XlsxSheet::writeRow(int row, const std::vector<std::optional<std::string>>& cells) {
    if (sheet_ == nullptr) {
        return false;
    }
    int columns = std::max(static_cast<int>(cells.size()), kAlignedColumns);
    for (int col = 0; col < columns; ++col) {
        lxw_format* format = col < kAlignedColumns ? aligned_ : nullptr;
        const std::optional<std::string>* cell =
            col < static_cast<int>(cells.size()) ? &cells[static_cast<size_t>(col)] : nullptr;
        lxw_error rc = LXW_NO_ERROR;
        if (cell != nullptr && *cell && !(*cell)->empty()) {
            rc = worksheet_write_string(sheet_, static_cast<lxw_row_t>(row),
                                        static_cast<lxw_col_t>(col), (*cell)->c_str(), format);
        } else if (format != nullptr) {
            rc = worksheet_write_blank(sheet_, static_cast<lxw_row_t>(row),
                                       static_cast<lxw_col_t>(col), format);
        }
        if (rc != LXW_NO_ERROR) {
            error_ =
                std::string("第") + std::to_string(row + 1) + "行无法写入：" + lxw_strerror(rc);
            return false;
        }
    }
    return true;
}

bool XlsxSheet::save() {
    if (workbook_ == nullptr) {
        return false;
    }
    lxw_error rc = workbook_close(workbook_);
    workbook_ = nullptr;
    sheet_ = nullptr;
    aligned_ = nullptr;
    if (rc != LXW_NO_ERROR) {
        error_ = std::string("无法保存工作簿：") + lxw_strerror(rc);
        discard();
        return false;
    }
    if (std::rename(temp_.c_str(), target_.c_str()) != 0) {
        error_ = "无法写入 " + target_.string() + "：" + ReasonText(errno);
        discard();
        return false;
    }
    temp_.clear();
    return true;
}

}  // namespace fotodesk
