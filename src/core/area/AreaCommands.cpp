/*
 * Implements the measure and scan commands on top of the core's image measuring and folder
 * scanner, each in two steps. The entry that takes a vector of words parses them as a command line
 * and answers a parse error or help through cli::AnswerErrorOrHelp. It then hands the parsed line
 * to the second entry, which the registered command programs call directly. Measure prints one
 * tab-separated line per path. Scan gathers the data folder's rules and template prices, runs a
 * FolderScanner whose measured callback feeds ScanResults, and prints the rows and totals. All
 * output goes to the given streams.
 */
#include "AreaCommands.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>

#include "AreaPriceTable.h"
#include "FolderScanner.h"
#include "MeasureImage.h"
#include "ScanResults.h"
#include "ScanRuleSet.h"
#include "common/CommandLine.h"
#include "common/DataFolder.h"
#include "common/NumberText.h"
#include "data/Database.h"
#include "data/DbError.h"
#include "data/ShopDatabase.h"

namespace fotodesk {
namespace {

// Up to six significant digits with trailing zeros dropped, so 300.0 prints as 300 and 72.0001 as
// 72.0001.
std::string Decimal(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

// Parses the arguments of one command as the command line after its name.
cli::CommandLine ParseCommand(const char* command, std::vector<std::string> args) {
    // The command name is put in front so that the parser sees the words as they follow the
    // command's name.
    args.insert(args.begin(), command);
    return cli::Parse(args);
}

// Why a path cannot be measured, for the files that are not there or cannot be opened;
// empty for a file that can be read (it may still not be an image).
std::string Unreadable(const std::string& path) {
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    // A failed status call leaves a status that does not read as existing, so a path that cannot
    // be examined is also reported as missing.
    if (!std::filesystem::exists(status)) {
        return "there is no file " + path;
    }
    if (std::filesystem::is_directory(status)) {
        return path + " is a folder";
    }
    // errno is read straight after access fails, before another call can change it.
    if (::access(path.c_str(), R_OK) != 0) {
        return "cannot read " + path + ": " + std::strerror(errno);
    }
    // The file is there and readable, so its failure lies in its content and no reason is printed.
    return "";
}

}  // namespace

int RunMeasureCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                      const ImageMeasurer& imageLibrary) {
    // Every argument is a path, even one that starts with a dash.
    std::vector<std::string> paths = args;
    // The leading "--" ends option parsing, so a path such as "-photo.jpg" is taken as an operand.
    paths.insert(paths.begin(), "--");
    const cli::CommandLine line = ParseCommand("measure", std::move(paths));
    if (auto exitCode = cli::AnswerErrorOrHelp(line, out, err)) {
        return *exitCode;
    }
    return RunMeasureCommand(line, out, err, imageLibrary);
}

int RunMeasureCommand(const cli::CommandLine& line, std::ostream& out, std::ostream& err,
                      const ImageMeasurer& imageLibrary) {
    // The status turns to 1 at the first failed file, but the loop goes on so that every path
    // still gets its line.
    int status = 0;
    for (const std::string& path : line.operands) {
        Measurement m = MeasureImage(path, imageLibrary);
        const ImageSize& s = m.size;
        // The line is printed for a failed file too, with whatever size the measurement holds.
        out << path << '\t' << s.pixelWidth << '\t' << s.pixelHeight << '\t'
            << Decimal(s.xResolution) << '\t' << Decimal(s.yResolution) << '\t'
            << (s.resolutionUnit == ImageSize::ResolutionUnit::kPerInch ? "in" : "cm") << '\t'
            << FormatArea(s.lengthCm) << '\t' << FormatArea(s.widthCm) << '\t'
            << FormatFixed(s.areaM2, 6) << '\t' << (m.ok ? "ok" : "failed") << '\n';
        if (!m.ok) {
            status = 1;
            if (std::string reason = Unreadable(path); !reason.empty()) {
                err << "fotodesk measure: " << reason << "\n";
            }
        }
    }
    return status;
}

int RunScanCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   const ImageMeasurer& imageLibrary) {
    const cli::CommandLine line = ParseCommand("scan", args);
    if (auto exitCode = cli::AnswerErrorOrHelp(line, out, err)) {
        return *exitCode;
    }
    return RunScanCommand(line, out, err, imageLibrary);
}

int RunScanCommand(const cli::CommandLine& parsed, std::ostream& out, std::ostream& err,
                   const ImageMeasurer& imageLibrary) {
    const std::string& folder = parsed.operand();
    // Any merge text other than path or all, or none given, means no merging.
    const ScanMergeMode merge = parsed.merge == "path"  ? ScanMergeMode::kSameFolder
                                : parsed.merge == "all" ? ScanMergeMode::kAll
                                                        : ScanMergeMode::kNone;
    // The data folder comes from --data-dir when it is given, otherwise from the executable's
    // folder.
    DataFolder data(ResolveDataFolder(parsed.dataDir, ExecutableFolder()));
    std::error_code ec;
    // With an error code, is_directory returns false instead of throwing, so a missing path and
    // one that cannot be examined get the same message.
    if (!std::filesystem::is_directory(folder, ec)) {
        err << "fotodesk scan: there is no folder " << folder << "\n";
        return 1;
    }
    // Opening the folder here checks that it can be listed before any settings or database work is
    // done.
    std::filesystem::directory_iterator listing(folder, ec);
    if (ec) {
        err << "fotodesk scan: cannot read the folder " << folder << ": " << ec.message() << "\n";
        return 1;
    }

    // Settings that cannot be read are named, so that a bill made with the defaults is not
    // taken for one made with the shop's rules.
    for (const auto& file : {data.backupSettings(), data.scanRules(), data.appSettings()}) {
        // These messages are warnings only: the scan goes on with whatever the loaders give.
        if (auto message = RefusedSettingsFileMessage(file)) {
            err << "fotodesk scan: " << *message << "\n";
        }
    }

    FolderScanJob job;
    job.folder = folder;
    job.includeSubfolders = parsed.subfolders;
    job.rules = ScanRuleSet::LoadForScan(data);
    job.imageLibrary = imageLibrary;
    try {
        // The template's prices, as the scan dialog has them for a customer without its own.
        auto db = ShopDatabase::Open(data);
        // An empty customer with no prices of its own selects the template's price list.
        job.prices = AreaPriceTable::Load(*db, "", false);
        std::vector<std::string> types = job.prices.processingTypes();
        if (parsed.type && std::find(types.begin(), types.end(), *parsed.type) == types.end()) {
            err << "fotodesk scan: there is no processing type " << *parsed.type
                << " in the price list\n";
            // A processing type missing from the price list is a usage error, hence 2.
            return 2;
        }
        // Without --type, the first type of the price list is the default; when the list is empty,
        // the default type is empty text.
        job.defaultProcessingType = parsed.type.value_or(types.empty() ? "" : types.front());
        // A --price from the command line wins over the stored price of the default type; with
        // neither, ReadDouble is given empty text.
        std::optional<std::string> price =
            parsed.price ? parsed.price
                         : AreaPriceTable::PriceOf(*db, job.defaultProcessingType, "", false);
        job.defaultPrice = ReadDouble(price.value_or(""));
    } catch (const DbError& e) {
        // The message names the local database file, unless a server is configured, in which case
        // it only says the server.
        err << "fotodesk scan: cannot read the prices of "
            << (ShopDatabase::ServerOf(data).empty() ? data.database().string()
                                                     : std::string("the server"))
            << ": " << e.description() << "\n";
        return 1;
    }

    ScanResults results;
    std::atomic<bool> stop{false};
    FolderScanner scanner(
        job, {nullptr, [&](const ScannedFile& file) { results.add(file, merge); }, nullptr});
    scanner.run(stop);
    // The results are finished after the walk and before their rows and totals are read.
    results.finish();

    out << "序号\t加工类型\t长度\t宽度\t单价\t数量\t面积\t小计\t备注\n";
    for (const ScanRow& row : results.rows()) {
        // Cells are printed in column order from kNumber to kRemark, tab-separated, with a newline
        // after the remark.
        for (int c = ScanRow::kNumber; c <= ScanRow::kRemark; ++c) {
            out << row.cells[size_t(c)] << (c == ScanRow::kRemark ? '\n' : '\t');
        }
    }
    const ScanTotals& totals = results.totals();
    out << "总数量：" << totals.quantity << "\t总面积：" << totals.area << "\t总金额："
        << totals.amount << '\n';
    // The result of run and the failed files do not change the exit code here.
    return 0;
}

}  // namespace fotodesk
