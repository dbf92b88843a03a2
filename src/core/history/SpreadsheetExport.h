#pragma once

#include <filesystem>
#include <functional>
#include <vector>

#include "HistoryOrder.h"
#include "common/Prompter.h"
#include "data/Database.h"
#include "order/OrderLine.h"

namespace fotodesk {

// Writes orders to the spreadsheet test.xls in the data folder, replacing the previous
// export, then offers to open it.
class SpreadsheetExport {
public:
    static constexpr const char* kFileName = "test.xls";
    static constexpr const char* kCannotCreateMessage = "无法创建Excel应用！";
    static constexpr const char* kDoneQuestion = "数据已成功导出到Excel表格！是否现在编辑查看？";

    // Opens a file with the desktop's application for it; false when none could be started.
    using FileOpener = std::function<bool(const std::filesystem::path&)>;

    SpreadsheetExport(const std::filesystem::path& dataFolder, Prompter& prompter, FileOpener open);

    const std::filesystem::path& file() const { return file_; }

    // Every listed order with all its stored lines, one sheet row per line. An order whose
    // lines cannot be read is reported and skipped. True when the file was written.
    bool exportOrders(Database& db, const std::vector<HistoryOrder>& orders);

    // The lines of the order on screen, all fourteen columns as the order list shows them.
    bool exportOrderLines(const std::vector<OrderLine>& lines);

    // Rows of texts as they are (a report's tables).
    bool exportRows(const std::vector<std::vector<std::string>>& rows);

private:
    bool finish(bool written, const std::string& error);

    std::filesystem::path file_;
    Prompter& prompter_;
    FileOpener open_;
};

}  // namespace fotodesk
