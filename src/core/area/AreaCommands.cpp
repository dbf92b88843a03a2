#include "AreaCommands.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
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
#include "data/ShopDatabase.h"

namespace fotodesk {
namespace {

constexpr const char* kMeasureUsage = "Usage: fotodesk measure PATH...\n";
constexpr const char* kScanUsage =
    "Usage: fotodesk scan DIR [--subfolders] [--merge path|all] [--type TYPE] [--price PRICE]\n"
    "                         [--data-dir DIR]\n";

// Whether the whole text is a decimal number (a price given on the command line).
bool ReadStrictDecimal(const std::string& text) {
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size() && errno == 0 && std::isfinite(value);
}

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
    if (parsed.price && !ReadStrictDecimal(*parsed.price)) {
        return "--price needs a number, not " + *parsed.price;
    }
    return parsed.folder.empty() ? "scan needs a folder" : "";
}

// Why a path cannot be measured, for the files that are not there or cannot be opened;
// empty for a file that can be read (it may still not be an image).
std::string Unreadable(const std::string& path) {
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (!std::filesystem::exists(status)) {
        return "there is no file " + path;
    }
    if (std::filesystem::is_directory(status)) {
        return path + " is a folder";
    }
    if (::access(path.c_str(), R_OK) != 0) {
        return "cannot read " + path + ": " + std::strerror(errno);
    }
    return "";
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
            if (std::string reason = Unreadable(path); !reason.empty()) {
                err << "fotodesk measure: " << reason << "\n";
            }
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
    std::error_code ec;
    if (!std::filesystem::is_directory(parsed.folder, ec)) {
        err << "fotodesk scan: there is no folder " << parsed.folder << "\n";
        return 1;
    }
    std::filesystem::directory_iterator listing(parsed.folder, ec);
    if (ec) {
        err << "fotodesk scan: cannot read the folder " << parsed.folder << ": " << ec.message()
            << "\n";
        return 1;
    }

    FolderScanJob job;
    job.folder = parsed.folder;
    job.includeSubfolders = parsed.subfolders;
    job.rules = ScanRuleSet::LoadForScan(data);
    try {
        // The template's prices, as the scan dialog has them for a customer without its own.
        auto db = ShopDatabase::Open(data);
        job.prices = AreaPriceTable::Load(*db, "", false);
        std::vector<std::string> types = job.prices.processingTypes();
        if (parsed.type && std::find(types.begin(), types.end(), *parsed.type) == types.end()) {
            err << "fotodesk scan: there is no processing type " << *parsed.type
                << " in the price list\n";
            return 2;
        }
        job.defaultProcessingType = parsed.type.value_or(types.empty() ? "" : types.front());
        std::optional<std::string> price =
            parsed.price ? parsed.price
                         : AreaPriceTable::PriceOf(*db, job.defaultProcessingType, "", false);
        job.defaultPrice = ReadDouble(price.value_or(""));
    } catch (const DbError& e) {
        err << "fotodesk scan: cannot read the prices of "
            << (ShopDatabase::ServerOf(data).empty() ? data.database().string()
                                                     : std::string("the server"))
            << ": " << e.description() << "\n";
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
