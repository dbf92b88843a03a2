#include "XlsxSheet.h"

#include <sys/stat.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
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
    if (error == ENOENT || error == ENOTDIR) {
        return "文件夹不存在。";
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
        sheet_ = nullptr;
        aligned_ = nullptr;
        numberFormats_.clear();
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

std::optional<double> XlsxSheet::PlainNumber(const std::string& text) {
    size_t at = text.empty() || text[0] != '-' ? 0 : 1;
    int digits = 0;
    int points = 0;
    bool digitBeforePoint = false;
    bool digitAfterPoint = false;
    for (size_t i = at; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '.') {
            ++points;
        } else if (std::isdigit(c)) {
            ++digits;
            (points == 0 ? digitBeforePoint : digitAfterPoint) = true;
        } else {
            return std::nullopt;
        }
    }
    // "5." and ".5" are not how the program writes numbers; they stay as typed.
    if (points > 1 || !digitBeforePoint || (points == 1 && !digitAfterPoint) || digits > 15) {
        return std::nullopt;
    }
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

lxw_format* XlsxSheet::formatFor(Column kind, bool aligned) {
    if (kind == Column::Text) {
        return aligned ? aligned_ : nullptr;
    }
    lxw_format*& format = numberFormats_[{kind, aligned}];
    if (format == nullptr) {
        format = workbook_add_format(workbook_);
        if (format == nullptr) {
            return nullptr;
        }
        if (kind == Column::Money) {
            format_set_num_format(format, "0.00");
        } else if (kind == Column::Area) {
            format_set_num_format(format, "0.0000");
        }
        if (aligned) {
            format_set_align(format, LXW_ALIGN_LEFT);
            format_set_align(format, LXW_ALIGN_VERTICAL_TOP);
        }
    }
    return format;
}

bool XlsxSheet::writeRow(int row, const std::vector<std::optional<std::string>>& cells) {
    if (sheet_ == nullptr) {
        return false;
    }
    int columns = std::max(static_cast<int>(cells.size()), kAlignedColumns);
    for (int col = 0; col < columns; ++col) {
        const bool aligned = col < kAlignedColumns;
        lxw_format* format = aligned ? aligned_ : nullptr;
        const std::optional<std::string>* cell =
            col < static_cast<int>(cells.size()) ? &cells[static_cast<size_t>(col)] : nullptr;
        const Column kind = col < static_cast<int>(columns_.size())
                                ? columns_[static_cast<size_t>(col)]
                                : Column::Text;
        const std::optional<double> number =
            kind != Column::Text && cell != nullptr && *cell ? PlainNumber(**cell) : std::nullopt;
        lxw_error rc = LXW_NO_ERROR;
        if (number) {
            rc = worksheet_write_number(sheet_, static_cast<lxw_row_t>(row),
                                        static_cast<lxw_col_t>(col), *number,
                                        formatFor(kind, aligned));
        } else if (cell != nullptr && *cell && !(*cell)->empty()) {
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
    numberFormats_.clear();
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
