#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "HistoryOrder.h"
#include "XlsxSheet.h"
#include "common/Prompter.h"
#include "data/Database.h"
#include "order/OrderLine.h"

namespace fotodesk {

// Writes orders to a spreadsheet, by default test.xls in the data folder, replacing the
// previous export, then offers to open it. Money, quantities, areas and lengths are stored as
// numbers so the sheet can sum them; order numbers, names and telephones stay texts.
class SpreadsheetExport {
public:
    static constexpr const char* kFileName = "test.xls";
    static constexpr const char* kCannotCreateMessage = "无法创建Excel应用！";

    // The question after a successful export; it names the file written.
    static std::string DoneQuestion(const std::filesystem::path& file);

    // Opens a file with the desktop's application for it; false when none could be started.
    using FileOpener = std::function<bool(const std::filesystem::path&)>;

    // Asks the operator where to save, proposing a file; nothing when the operator cancels.
    using FileChooser =
        std::function<std::optional<std::filesystem::path>(const std::filesystem::path& proposed)>;

    SpreadsheetExport(const std::filesystem::path& dataFolder, Prompter& prompter, FileOpener open);

    // The file written; the chooser's answer once it has been asked.
    const std::filesystem::path& file() const { return file_; }

    // With a chooser, each export first asks for the file, proposing the data folder's
    // test.xls; a cancelled choice exports nothing and says nothing.
    void setFileChooser(FileChooser choose) { choose_ = std::move(choose); }

    // Every listed order with all its stored lines, one sheet row per line. An order whose
    // lines cannot be read is reported and skipped. True when the file was written.
    bool exportOrders(Database& db, const std::vector<HistoryOrder>& orders);

    // The lines of the order on screen, all fourteen columns as the order list shows them.
    bool exportOrderLines(const std::vector<OrderLine>& lines);

    // Rows of texts, every row's columns of the kinds given (text beyond them): a cell of a
    // number column that reads as a plain number is stored as a number, any other stays text.
    bool exportRows(const std::vector<std::vector<std::string>>& rows,
                    const std::vector<XlsxSheet::Column>& columns = {});

    // Rows of texts, each row with the kinds of its own columns (rowColumns[i] for rows[i];
    // text where none are given), for a sheet of several tables such as a report.
    bool exportRows(const std::vector<std::vector<std::string>>& rows,
                    const std::vector<std::vector<XlsxSheet::Column>>& rowColumns);

private:
    // False when the operator cancelled the file choice.
    bool chooseFile();
    bool finish(bool written, const std::string& error);

    std::filesystem::path proposed_;
    std::filesystem::path file_;
    FileChooser choose_;
    Prompter& prompter_;
    FileOpener open_;
};

}  // namespace fotodesk
