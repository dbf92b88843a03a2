#pragma once

#include <string>
#include <vector>

#include "common/Clock.h"
#include "common/Money.h"
#include "history/XlsxSheet.h"

namespace fotodesk {

class Database;

// How the sales of a period are put into bars.
enum class ReportGrouping { Day, Week, Month };

// What the report view asks for: whole days from `from` to `to`.
struct ReportRequest {
    LocalDateTime from;  // only the date counts
    LocalDateTime to;    // only the date counts
    ReportGrouping grouping = ReportGrouping::Day;
    int top = 10;  // rows of the top services and customers
};

// One part of the report: its chart (bars over labels, or shares of a whole) and the table
// beside it, all as the view shows and the workbook stores them.
struct ReportSection {
    enum class Chart { Bars, Shares };

    std::string title;
    Chart chart = Chart::Bars;
    std::vector<std::string> labels;  // one per bar or slice
    std::vector<Money> values;        // what each bar or slice measures
    std::vector<std::string> headers;
    std::vector<std::vector<std::string>> rows;
    // What each column of the table holds, so the workbook stores amounts and counts as
    // numbers; labels and shares stay texts.
    std::vector<XlsxSheet::Column> columns;
};

// The sales report of a period over the stored orders: sales per day, week or month, shares
// by business type and by category, the top services and customers, the payment ways and the
// discounts per operator. Every figure is an SQL aggregate over the period's rows.
class SalesReport {
public:
    static constexpr const char* kSalesTitle = "销售趋势";
    static constexpr const char* kTypesTitle = "业务类型占比";
    static constexpr const char* kCategoriesTitle = "业务类别占比";
    static constexpr const char* kServicesTitle = "热销业务";
    static constexpr const char* kCustomersTitle = "主要客户";
    static constexpr const char* kPaymentsTitle = "收款方式";
    static constexpr const char* kDiscountsTitle = "操作员优惠";
    // Area lines carry their processing type and are one business of their own.
    static constexpr const char* kAreaBusiness = "平米输出";
    static constexpr const char* kOtherBusiness = "其他";
    static constexpr const char* kNoOperator = "(未记录)";

    // Runs every aggregate of the report. Throws DbError.
    static std::vector<ReportSection> Run(Database& db, const ReportRequest& request);

    // The three parts over the period's order lines (business types, categories, top
    // services), summed in one pass over the lines.
    struct LineParts {
        ReportSection types;
        ReportSection categories;
        ReportSection services;
    };
    static LineParts LinesOfPeriod(Database& db, const ReportRequest& request);

    // The parts one by one, for the tests and the benchmark. The sales trend has a bar for
    // every day, week or month of the period, at zero where nothing was sold.
    static ReportSection Sales(Database& db, const ReportRequest& request);
    static ReportSection BusinessTypes(Database& db, const ReportRequest& request);
    static ReportSection Categories(Database& db, const ReportRequest& request);
    static ReportSection TopServices(Database& db, const ReportRequest& request);
    static ReportSection TopCustomers(Database& db, const ReportRequest& request);
    static ReportSection Payments(Database& db, const ReportRequest& request);
    static ReportSection Discounts(Database& db, const ReportRequest& request);

    // The labels a chart sets under its bars: those of the section, with the year they all
    // share left off ("12-13" for "2026-12-13", "12-07起" for "2026-12-07起"), so a month of
    // days fits under its bars.
    static std::vector<std::string> ChartLabels(const ReportSection& section);

    // The label of the bar a day ("2026-12-13") falls in: the day itself, the Monday that
    // starts its week ("2026-12-07起"), or its month ("2026-12").
    static std::string BucketOf(const std::string& day, ReportGrouping grouping);
};

}  // namespace fotodesk
