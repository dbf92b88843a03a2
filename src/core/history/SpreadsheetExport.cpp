#include "SpreadsheetExport.h"

#include <optional>
#include <string>

#include "HistoryLines.h"
#include "XlsxSheet.h"
#include "common/DesktopOpen.h"
#include "common/Gbk.h"
#include "common/NumberText.h"

namespace fotodesk {
namespace {

using SheetRow = std::vector<std::optional<std::string>>;

SheetRow HeaderRow(std::initializer_list<const char*> headers) {
    SheetRow row;
    for (const char* header : headers) {
        row.emplace_back(header);
    }
    return row;
}

const SheetRow& HistoryHeaders() {
    static const SheetRow headers =
        HeaderRow({"序号", "单号", "客户名称", "时间", "加工类型", "业务类别", "业务名称", "单位",
                   "长度", "宽度", "单价", "数量", "面积", "输出费", "制作费", "小计", "备注"});
    return headers;
}

const SheetRow& OrderListHeaders() {
    // The production fee is headed "相册制作费" in the sheet, unlike on screen.
    static const SheetRow headers =
        HeaderRow({"序号", "加工类型", "业务类别", "业务名称", "单位", "长度", "宽度", "单价",
                   "数量", "面积", "输出费", "相册制作费", "小计", "备注"});
    return headers;
}

using Column = XlsxSheet::Column;

// 序号 单号 客户名称 时间 加工类型 业务类别 业务名称 单位 长度 宽度 单价 数量 面积 输出费 制作费
// 小计 备注
const std::vector<Column> kHistoryColumns = {
    Column::Number, Column::Text,  Column::Text,   Column::Text,   Column::Text,  Column::Text,
    Column::Text,   Column::Text,  Column::Number, Column::Number, Column::Money, Column::Number,
    Column::Area,   Column::Money, Column::Money,  Column::Money,  Column::Text};

// 序号 加工类型 业务类别 业务名称 单位 长度 宽度 单价 数量 面积 输出费 相册制作费 小计 备注
const std::vector<Column> kOrderListColumns = {
    Column::Number, Column::Text,   Column::Text,  Column::Text,   Column::Text,
    Column::Number, Column::Number, Column::Money, Column::Number, Column::Area,
    Column::Money,  Column::Money,  Column::Money, Column::Text};

}  // namespace

std::string SpreadsheetExport::DoneQuestion(const std::filesystem::path& file) {
    return "数据已成功导出到Excel表格：\n" + ReadableName(file.string()) + "\n是否现在编辑查看？";
}

SpreadsheetExport::SpreadsheetExport(const std::filesystem::path& dataFolder, Prompter& prompter,
                                     FileOpener open)
    : proposed_(dataFolder / kFileName),
      file_(proposed_),
      prompter_(prompter),
      open_(std::move(open)) {}

bool SpreadsheetExport::chooseFile() {
    if (!choose_) {
        return true;
    }
    std::optional<std::filesystem::path> chosen = choose_(proposed_);
    if (!chosen || chosen->empty()) {
        return false;
    }
    file_ = *chosen;
    return true;
}

bool SpreadsheetExport::exportOrders(Database& db, const std::vector<HistoryOrder>& orders) {
    if (!chooseFile()) {
        return false;
    }
    XlsxSheet sheet(file_);
    sheet.setColumns(kHistoryColumns);
    if (!sheet.open() || !sheet.writeRow(0, HistoryHeaders())) {
        return finish(false, sheet.error());
    }
    int sheetRow = 1;
    long long lineNumber = 0;
    SheetRow row(HistoryHeaders().size());
    for (const HistoryOrder& order : orders) {
        std::vector<OrderLine> lines;
        try {
            // NULL columns read as empty texts and so leave their cells empty.
            lines = LoadOrderLines(db, order[HistoryOrder::kOrder]);
        } catch (const DbError& e) {
            prompter_.tell(kTitleApplication,
                           e.description().empty() ? e.messageText() : e.description());
            continue;
        }
        for (const OrderLine& line : lines) {
            row[0] = FormatInt(++lineNumber);
            row[1] = order[HistoryOrder::kOrder];
            row[2] = order[HistoryOrder::kCustomer];
            row[3] = order[HistoryOrder::kTime];
            for (size_t c = OrderLine::kProcessingType; c < OrderLine::kColumnCount; ++c) {
                row[c + 3] = line.cells[c];
            }
            if (!sheet.writeRow(sheetRow++, row)) {
                return finish(false, sheet.error());
            }
        }
    }
    bool saved = sheet.save();
    return finish(saved, sheet.error());
}

bool SpreadsheetExport::exportOrderLines(const std::vector<OrderLine>& lines) {
    if (!chooseFile()) {
        return false;
    }
    XlsxSheet sheet(file_);
    sheet.setColumns(kOrderListColumns);
    if (!sheet.open() || !sheet.writeRow(0, OrderListHeaders())) {
        return finish(false, sheet.error());
    }
    int sheetRow = 1;
    SheetRow row(OrderLine::kColumnCount);
    for (const OrderLine& line : lines) {
        for (size_t c = 0; c < OrderLine::kColumnCount; ++c) {
            row[c] = line.cells[c];
        }
        if (!sheet.writeRow(sheetRow++, row)) {
            return finish(false, sheet.error());
        }
    }
    bool saved = sheet.save();
    return finish(saved, sheet.error());
}

bool SpreadsheetExport::exportRows(const std::vector<std::vector<std::string>>& rows,
                                   const std::vector<XlsxSheet::Column>& columns) {
    return exportRows(rows, std::vector<std::vector<XlsxSheet::Column>>(rows.size(), columns));
}

bool SpreadsheetExport::exportRows(const std::vector<std::vector<std::string>>& rows,
                                   const std::vector<std::vector<XlsxSheet::Column>>& rowColumns) {
    if (!chooseFile()) {
        return false;
    }
    XlsxSheet sheet(file_);
    if (!sheet.open()) {
        return finish(false, sheet.error());
    }
    for (size_t r = 0; r < rows.size(); ++r) {
        sheet.setColumns(r < rowColumns.size() ? rowColumns[r] : std::vector<XlsxSheet::Column>{});
        SheetRow row(rows[r].begin(), rows[r].end());
        if (!sheet.writeRow(static_cast<int>(r), row)) {
            return finish(false, sheet.error());
        }
    }
    bool saved = sheet.save();
    return finish(saved, sheet.error());
}

bool SpreadsheetExport::finish(bool written, const std::string& error) {
    if (!written) {
        std::string text = kCannotCreateMessage;
        if (!error.empty()) {
            text += "\n" + error;
        }
        prompter_.tell(kTitleApplication, text);
        return false;
    }
    if (prompter_.ask(kTitleHint, DoneQuestion(file_)) && open_ && !open_(file_)) {
        prompter_.tell(kTitleHint, CannotOpenWithDesktopMessage(file_));
    }
    return true;
}

}  // namespace fotodesk
