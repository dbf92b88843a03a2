#include "AreaCommands.h"

#include <atomic>
#include <cstdio>
#include <optional>

#include "AreaPriceTable.h"
#include "FolderScanner.h"
#include "MeasureImage.h"
#include "ScanResults.h"
#include "ScanRuleSet.h"
#include "common/DataFolder.h"
#include "common/NumberText.h"
#include "data/Database.h"
#include "data/DbError.h"

namespace fotodesk {
namespace {

constexpr const char* kMeasureUsage = "Usage: fotodesk measure PATH...\n";
constexpr const char* kScanUsage =
    "Usage: fotodesk scan DIR [--subfolders] [--merge path|all] [--type TYPE] [--price PRICE]\n"
    "                         [--data-dir DIR]\n";

std::string Decimal(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

struct ScanArguments {
    std::string folder;
    bool subfolders = false;
    ScanMergeMode merge = ScanMergeMode::kNone;
    std::optional<std::string> type;
    std::optional<std::string> price;
    std::optional<std::string> dataDir;
};

// Parses the scan arguments; an error text when they are wrong.
std::string ParseScan(const std::vector<std::string>& args, ScanArguments& parsed) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        auto value = [&](std::optional<std::string>& into) -> bool {
            if (i + 1 >= args.size()) {
                return false;
            }
            into = args[++i];
            return true;
        };
        if (arg == "--subfolders") {
            parsed.subfolders = true;
        } else if (arg == "--merge") {
            std::optional<std::string> mode;
            if (!value(mode) || (*mode != "path" && *mode != "all")) {
                return "--merge needs path or all";
            }
            parsed.merge = *mode == "path" ? ScanMergeMode::kSameFolder : ScanMergeMode::kAll;
        } else if (arg == "--type") {
            if (!value(parsed.type)) {
                return "--type needs a processing type";
            }
        } else if (arg == "--price") {
            if (!value(parsed.price)) {
                return "--price needs a price per square metre";
            }
        } else if (arg == "--data-dir") {
            if (!value(parsed.dataDir)) {
                return "--data-dir needs a folder";
            }
        } else if (arg.rfind("--", 0) == 0 || !parsed.folder.empty()) {
            return "unknown argument: " + arg;
        } else {
            parsed.folder = arg;
        }
    }
    return parsed.folder.empty() ? "scan needs a folder" : "";
}

}  // namespace

int RunMeasureCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty()) {
        err << kMeasureUsage;
        return 2;
    }
    int status = 0;
    for (const std::string& path : args) {
        Measurement m = MeasureImage(path);
        const ImageSize& s = m.size;
        out << path << '\t' << s.pixelWidth << '\t' << s.pixelHeight << '\t'
            << Decimal(s.xResolution) << '\t' << Decimal(s.yResolution) << '\t'
            << (s.resolutionUnit == ImageSize::ResolutionUnit::kPerInch ? "in" : "cm") << '\t'
            << FormatArea(s.lengthCm) << '\t' << FormatArea(s.widthCm) << '\t'
            << FormatFixed(s.areaM2, 6) << '\t' << (m.ok ? "ok" : "failed") << '\n';
        if (!m.ok) {
            status = 1;
        }
    }
    return status;
}

int RunScanCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    ScanArguments parsed;
    std::string error = ParseScan(args, parsed);
    if (!error.empty()) {
        err << "fotodesk scan: " << error << "\n" << kScanUsage;
        return 2;
    }
    DataFolder data(ResolveDataFolder(parsed.dataDir, ExecutableFolder()));

    FolderScanJob job;
    job.folder = parsed.folder;
    job.includeSubfolders = parsed.subfolders;
    job.rules = ScanRuleSet::LoadForScan(data);
    try {
        // The template's prices, as the scan dialog has them for a customer without its own.
        auto db = Database::open(data.database());
        job.prices = AreaPriceTable::Load(*db, "", false);
        std::vector<std::string> types = job.prices.processingTypes();
        job.defaultProcessingType = parsed.type.value_or(types.empty() ? "" : types.front());
        std::optional<std::string> price =
            parsed.price ? parsed.price
                         : AreaPriceTable::PriceOf(*db, job.defaultProcessingType, "", false);
        job.defaultPrice = ReadDouble(price.value_or(""));
    } catch (const DbError& e) {
        err << "fotodesk scan: cannot read the prices of " << data.database().string() << ": "
            << e.description() << "\n";
        return 1;
    }

    ScanResults results;
    std::atomic<bool> stop{false};
    FolderScanner scanner(
        job, {nullptr, [&](const ScannedFile& file) { results.add(file, parsed.merge); }, nullptr});
    scanner.run(stop);
    results.finish();

    out << "序号\t加工类型\t长度\t宽度\t单价\t数量\t面积\t小计\t备注\n";
    for (const ScanRow& row : results.rows()) {
        for (int c = ScanRow::kNumber; c <= ScanRow::kRemark; ++c) {
            out << row.cells[size_t(c)] << (c == ScanRow::kRemark ? '\n' : '\t');
        }
    }
    const ScanTotals& totals = results.totals();
    out << "总数量：" << totals.quantity << "\t总面积：" << totals.area << "\t总金额："
        << totals.amount << '\n';
    return 0;
}

}  // namespace fotodesk
