/*
 * Checks each section of the sales report against a fixed set of orders. A fixture inserts orders
 * directly into lsdj and their lines through AddLine, then asks for 1 to 14 December 2026. The
 * results are compared with totals summed in cents by plain SQL, or with hand-worked figures. Each
 * fixture test runs on both database engines, taking the engine from the test parameter. Further
 * tests check how the sections lay out into workbook rows and the exported cells. Plain tests
 * cover the chart labels and the week and month buckets.
 */
#include <gtest/gtest.h>

#include <map>

#include "EngineTest.h"
#include "HistoryFixture.h"
#include "ScriptedPrompter.h"
#include "StoredSheet.h"
#include "TestDatabase.h"
#include "common/Money.h"
#include "history/SpreadsheetExport.h"
#include "report/ReportWorkbook.h"
#include "report/SalesReport.h"

namespace fotodesk {
namespace {

using testing::AddLine;
using testing::ServiceLine;
using testing::StoredLine;

// A small week of orders by two operators, paid in cash, from the deposit and on credit,
// with catalogue lines, an area line and a service the template does not know, and one
// order outside the period.
class SalesReportTest : public testing::EngineTest {
protected:
    void SetUp() override {
        // Arguments: number, customer, time, je, yh, xs, czy, zffs, ssje.
        order("A1", "张三", "2026-12-07 09:00:00", "30.00", "", "30", "甲", "现金结算", "30.00");
        AddLine(t.db(), "A1", ServiceLine("数码冲印", "5寸", "1.00", "10", "10.00"));
        AddLine(t.db(), "A1", ServiceLine("证件照", "一寸证件照", "20.00", "1", "20.00"));
        order("A2", "李四", "2026-12-07 15:30:00", "160.00", "10", "0", "乙", "欠款待销", "0.00");
        AddLine(t.db(), "A2", area("相纸", "2", "160.00"));
        order("A3", "张三", "2026-12-09 11:00:00", "50.00", "5", "45", "甲", "预存款结算", "45.00");
        AddLine(t.db(), "A3", ServiceLine("数码冲印", "6寸", "1.50", "20", "30.00"));
        AddLine(t.db(), "A3", ServiceLine("杂项", "装裱", "20.00", "1", "20.00"));
        order("A4", "guest", "2026-12-14 10:00:00", "12.50", "", "20", "甲", "现金结算", "12.50");
        AddLine(t.db(), "A4", ServiceLine("数码冲印", "8寸", "2.50", "5", "12.50"));
        // An order of an older version: no operator, payment or takings recorded.
        t.db().insert("lsdj", {{"dh", std::string("A5")},
                               {"khmc", std::string("李四")},
                               {"sj", std::string("2026-12-10 08:00:00")},
                               {"je", std::string("25")},
                               {"yh", std::string("")},
                               {"xs", std::string("20")}});
        AddLine(t.db(), "A5", ServiceLine("证件照", "二寸证件照", "25.00", "1", "25.00"));
        // Outside the period.
        order("B1", "张三", "2026-11-30 23:59:59", "999.00", "", "999", "甲", "现金结算", "999.00");
        AddLine(t.db(), "B1", ServiceLine("数码冲印", "5寸", "1.00", "999", "999.00"));

        request.from = {2026, 12, 1, 0, 0, 0};
        // Only the date counts: the test's own SQL ends at 23:59:59, and A4 at 10:00 on the 14th
        // is counted.
        request.to = {2026, 12, 14, 0, 0, 0};
    }

    void order(const char* dh, const char* customer, const char* at, const char* je, const char* yh,
               const char* xs, const char* by, const char* method, const char* taken) {
        t.db().insert("lsdj", {{"dh", std::string(dh)},
                               {"khmc", std::string(customer)},
                               {"sj", std::string(at)},
                               {"je", std::string(je)},
                               {"yh", std::string(yh)},
                               {"xs", std::string(xs)},
                               {"czy", std::string(by)},
                               {"zffs", std::string(method)},
                               {"ssje", std::string(taken)}});
    }

    // Only type, quantity and subtotal vary between area lines; every other cell is fixed.
    static StoredLine area(const char* type, const char* quantity, const char* subtotal) {
        return {type,     "",       "", "平方米", "100",    "100",       "80",
                quantity, "2.0000", "", "",       subtotal, std::nullopt};
    }

    // Independent sums per key: the test reads every row (key, amount[, amount taken off]) and
    // adds in cents itself.
    std::map<std::string, Money> sums(const std::string& sql) {
        // Binds the period as the two parameters. A third column, when selected, is subtracted.
        // NULL reads as "", and rows with the same key add up.
        std::map<std::string, Money> out;
        const Rows rows = t.db().query(
            sql, {std::string("2026-12-01 00:00:00"), std::string("2026-12-14 23:59:59")});
        for (auto row : rows) {
            Money amount = Money::Read(row.at(1).value_or(""));
            if (rows.columns().size() > 2) {
                amount -= Money::Read(row.at(2).value_or(""));
            }
            out[row.at(0).value_or("")] += amount;
        }
        return out;
    }

    // Pairs labels with values by index; a repeated label keeps its last value.
    static std::map<std::string, Money> shown(const ReportSection& s) {
        std::map<std::string, Money> out;
        for (size_t i = 0; i < s.labels.size(); ++i) {
            out[s.labels[i]] = s.values[i];
        }
        return out;
    }

    // The engine comes from the test parameter.
    testing::TestDatabase t{GetParam()};
    ReportRequest request;
};

TEST_P(SalesReportTest, SalesPerDayWeekAndMonthAddUpToTheOrders) {
    const auto perDay = sums(
        "select substr(sj,1,10), je, yh from lsdj"
        " where sj >= ? and sj <= ?");
    ReportSection day = SalesReport::Sales(t.db(), request);
    // Every day of the period has its bar: the days with sales at their sums, the others at 0.
    std::map<std::string, Money> sold;
    // The SQL returns only days with orders, so zero bars are dropped before comparing.
    for (const auto& [label, amount] : shown(day)) {
        if (!amount.isZero()) {
            sold[label] = amount;
        }
    }
    EXPECT_EQ(sold, perDay);
    ASSERT_EQ(day.labels.size(), 14u);
    EXPECT_EQ(day.labels.front(), "2026-12-01");
    EXPECT_EQ(day.labels[7], "2026-12-08");
    EXPECT_EQ(day.values[7].text(), "0.00");
    EXPECT_EQ(day.rows[7], (std::vector<std::string>{"2026-12-08", "0", "0.00", "0.00"}));
    EXPECT_EQ(day.labels.back(), "2026-12-14");
    // 30 + 160 + 50 + 12.50 + 25 = 277.50 sold; less discounts of 10 + 5 gives 262.50.
    EXPECT_EQ(day.rows.back(), (std::vector<std::string>{"合计", "5", "277.50", "262.50"}));

    // The period's first days fall in the week that began on Monday 30 November.
    request.grouping = ReportGrouping::Week;
    // Bar values are net of discounts: the week from 7 December has 30 + 160 + 50 + 25 − 15 =
    // 250.00.
    ReportSection week = SalesReport::Sales(t.db(), request);
    EXPECT_EQ(week.labels,
              (std::vector<std::string>{"2026-11-30起", "2026-12-07起", "2026-12-14起"}));
    EXPECT_EQ(week.values[0].text(), "0.00");
    EXPECT_EQ(week.values[1].text(), "250.00");
    request.grouping = ReportGrouping::Month;
    EXPECT_EQ(SalesReport::Sales(t.db(), request).labels, std::vector<std::string>{"2026-12"});
}

TEST_P(SalesReportTest, TheTrendShowsQuietDaysAndKeepsAMistypedCenturyShort) {
    // A period without any sale: a zero bar a day.
    request.from = {2027, 2, 26, 0, 0, 0};
    request.to = {2027, 3, 2, 0, 0, 0};
    ReportSection quiet = SalesReport::Sales(t.db(), request);
    // 2027 is no leap year, so 28 February is followed by 1 March.
    EXPECT_EQ(quiet.labels, (std::vector<std::string>{"2027-02-26", "2027-02-27", "2027-02-28",
                                                      "2027-03-01", "2027-03-02"}));
    for (Money value : quiet.values) {
        EXPECT_TRUE(value.isZero());
    }
    EXPECT_EQ(quiet.rows.back(), (std::vector<std::string>{"合计", "0", "0.00", "0.00"}));

    // Ends the wrong way round: nothing.
    std::swap(request.from, request.to);
    EXPECT_TRUE(SalesReport::Sales(t.db(), request).labels.empty());

    // Centuries by day: filled only from the first to the last day with sales.
    request.from = {1900, 1, 1, 0, 0, 0};
    request.to = {2199, 12, 31, 0, 0, 0};
    ReportSection century = SalesReport::Sales(t.db(), request);
    EXPECT_EQ(century.labels.front(), "2026-11-30");
    EXPECT_EQ(century.labels.back(), "2026-12-14");
    EXPECT_EQ(century.labels.size(), 15u);
    EXPECT_EQ(century.rows.back(), (std::vector<std::string>{"合计", "6", "1276.50", "1261.50"}));
}

TEST_P(SalesReportTest, SharesByBusinessTypeAndCategoryFollowTheLines) {
    const auto categories = sums(
        "select case when coalesce(m.ywlx,'')<>'' then m.ywlx else m.ywlb end, m.xj"
        " from djmx m, lsdj o where o.dh = m.dh and o.sj >= ? and o.sj <= ?");
    EXPECT_EQ(shown(SalesReport::Categories(t.db(), request)), categories);

    const std::map<std::string, Money> types = {
        {"数码", Money::FromCents(5250)},
        {"照相", Money::FromCents(4500)},
        {SalesReport::kAreaBusiness, Money::FromCents(16000)},
        {SalesReport::kOtherBusiness, Money::FromCents(2000)},
    };
    const ReportSection section = SalesReport::BusinessTypes(t.db(), request);
    EXPECT_EQ(shown(section), types);
    // 160.00 / 277.50 = 57.66%, shown with one decimal.
    EXPECT_EQ(section.rows.front(), (std::vector<std::string>{"平米输出", "160.00", "57.7%"}));
    EXPECT_EQ(section.rows.back(), (std::vector<std::string>{"合计", "277.50", "100.0%"}));
}

TEST_P(SalesReportTest, TopServicesAndCustomersAreRankedByAmount) {
    request.top = 2;
    const ReportSection services = SalesReport::TopServices(t.db(), request);
    // 相纸 160.00 and 6寸 30.00 lead; area lines are named by their type, others by category-service.
    EXPECT_EQ(services.labels, (std::vector<std::string>{"相纸", "数码冲印-6寸"}));
    EXPECT_EQ(services.rows[1], (std::vector<std::string>{"数码冲印-6寸", "1", "20", "30.00"}));

    request.top = 10;
    // Net of discount per customer.
    auto customers = sums("select khmc, je, yh from lsdj where sj >= ? and sj <= ?");
    // The walk-in customer's orders are stored under "guest" and listed as "散客".
    customers["散客"] = customers.at("guest");
    customers.erase("guest");
    EXPECT_EQ(shown(SalesReport::TopCustomers(t.db(), request)), customers);
}

TEST_P(SalesReportTest, PaymentWaysSplitWhatTheOrdersTook) {
    // Cash: A1 30.00, A4 12.50, the older A5 its 20 received; deposit A3 45.00; credit A2
    // 150.00 and what A5 still owes, 5.00.
    const ReportSection payments = SalesReport::Payments(t.db(), request);
    // Labels are listed in this order.
    EXPECT_EQ(payments.labels, (std::vector<std::string>{"现金", "预存款", "欠款"}));
    EXPECT_EQ(payments.values[0].text(), "62.50");
    EXPECT_EQ(payments.values[1].text(), "45.00");
    EXPECT_EQ(payments.values[2].text(), "155.00");
}

TEST_P(SalesReportTest, DiscountsArePerOperator) {
    // Orders without an operator are grouped under '(未记录)', so the report must list them too, even
    // with no discount.
    const auto discounts = sums(
        "select coalesce(nullif(czy,''),'(未记录)'), yh from lsdj"
        " where sj >= ? and sj <= ?");
    std::map<std::string, Money> given;
    for (const auto& [who, amount] : discounts) {
        given[who] = amount;
    }
    EXPECT_EQ(shown(SalesReport::Discounts(t.db(), request)), given);
    EXPECT_EQ(SalesReport::Discounts(t.db(), request).rows.back(),
              (std::vector<std::string>{"合计", "2", "15.00"}));
}

TEST_P(SalesReportTest, TheWorkbookHoldsEveryTableUnderItsTitle) {
    const auto sections = SalesReport::Run(t.db(), request);
    const auto rows = ReportSheetRows(request, sections);
    // First row: the report title and the period.
    EXPECT_EQ(rows.front(), (std::vector<std::string>{"统计报表", "2026-12-01 到 2026-12-14"}));
    size_t titles = 0;
    for (const auto& row : rows) {
        if (row.size() == 1) {
            ++titles;
        }
    }
    EXPECT_EQ(titles, sections.size());
    EXPECT_EQ(
        rows.size(), 1 + [&] {
            size_t n = 0;
            for (const auto& s : sections) {
                n += 3 + s.rows.size();
            }
            return n;
        }());
}

// The exported workbook stores each table's amounts as numbers with two decimals and its
// counts as numbers, so the sheet sums them; labels, shares, titles and headers stay texts.
// The file is asked for first, proposing the data folder's test.xls; a cancel writes nothing.
TEST_P(SalesReportTest, TheWorkbookStoresAmountsAndCountsAsNumbers) {
    using Column = XlsxSheet::Column;
    const auto sections = SalesReport::Run(t.db(), request);
    testing::ScriptedPrompter prompter;
    SpreadsheetExport exporter(t.folder().path(), prompter, nullptr);
    std::vector<std::filesystem::path> proposed;
    std::optional<std::filesystem::path> answer;
    exporter.setFileChooser([&](const std::filesystem::path& offered) {
        proposed.push_back(offered);
        return answer;
    });
    // With the chooser answering nothing, the export is cancelled: it returns false and writes no
    // file.
    EXPECT_FALSE(ExportReport(exporter, request, sections));
    EXPECT_TRUE(prompter.finished()) << prompter.report();
    EXPECT_EQ(proposed, std::vector<std::filesystem::path>{t.folder() / "test.xls"});
    EXPECT_FALSE(std::filesystem::exists(t.folder() / "test.xls"));

    const std::filesystem::path chosen = t.folder() / "十二月报表.xls";
    answer = chosen;
    // After saving, the export asks the done question; the prompter answers no.
    prompter.expectAsk("提示", SpreadsheetExport::DoneQuestion(chosen), false);
    ASSERT_TRUE(ExportReport(exporter, request, sections));
    EXPECT_TRUE(prompter.finished()) << prompter.report();

    std::map<std::string, testing::StoredCell> cells = testing::ReadStoredCells(chosen);
    // One letter per column, so this covers columns A to Z only.
    const auto ref = [](size_t column, int row) {
        return std::string(1, static_cast<char>('A' + column)) + std::to_string(row);
    };
    EXPECT_EQ(cells["A1"].value, "统计报表");
    int row = 1;
    size_t numbers = 0;
    for (const ReportSection& section : sections) {
        SCOPED_TRACE(section.title);
        ASSERT_EQ(section.columns.size(), section.headers.size());
        // Skips the blank row before each title.
        row += 2;
        EXPECT_FALSE(cells[ref(0, row)].number);
        EXPECT_EQ(cells[ref(0, row)].value, section.title);
        ++row;
        for (size_t c = 0; c < section.headers.size(); ++c) {
            EXPECT_FALSE(cells[ref(c, row)].number);
            EXPECT_EQ(cells[ref(c, row)].value, section.headers[c]);
        }
        // Each amount column read back as numbers adds up to the total row shown.
        std::map<size_t, double> sums;
        for (const auto& texts : section.rows) {
            ++row;
            for (size_t c = 0; c < texts.size(); ++c) {
                SCOPED_TRACE(ref(c, row));
                const testing::StoredCell& cell = cells[ref(c, row)];
                const Column kind = section.columns[c];
                EXPECT_EQ(cell.number, kind != Column::Text);
                // Amounts carry the "0.00" format; counts and texts keep "General".
                EXPECT_EQ(cell.format, kind == Column::Money ? "0.00" : "General");
                if (cell.number) {
                    ++numbers;
                    EXPECT_DOUBLE_EQ(std::stod(cell.value), std::stod(texts[c]));
                    // The total row is left out of the sums it is compared against.
                    if (texts[0] != "合计") {
                        sums[c] += std::stod(cell.value);
                    }
                } else {
                    EXPECT_EQ(cell.value, texts[c]);
                }
            }
            if (texts[0] == "合计") {
                for (const auto& [c, sum] : sums) {
                    EXPECT_NEAR(sum, std::stod(cells[ref(c, row)].value), 0.001) << ref(c, row);
                }
            }
        }
    }
    EXPECT_GT(numbers, 0u);
    // Nothing follows the last table's last row.
    EXPECT_EQ(cells.count(ref(0, row + 1)), 0u);
}

FOTODESK_ON_BOTH_ENGINES(SalesReportTest);

// The year is dropped only when every label is a date or week in the same year. Months and names
// stay whole.
TEST(SalesReportBuckets, ChartLabelsLeaveOffTheYearTheyShare) {
    struct Case {
        std::vector<std::string> labels;
        std::vector<std::string> shown;
    } cases[] = {
        {{"2026-12-01", "2026-12-02"}, {"12-01", "12-02"}},
        {{"2026-11-30起", "2026-12-07起"}, {"11-30起", "12-07起"}},
        // Across a new year, months, and names keep their labels whole.
        {{"2026-12-31", "2027-01-01"}, {"2026-12-31", "2027-01-01"}},
        {{"2026-11", "2026-12"}, {"2026-11", "2026-12"}},
        {{"数码冲印-6寸", "相纸"}, {"数码冲印-6寸", "相纸"}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        ReportSection section;
        section.labels = c.labels;
        EXPECT_EQ(SalesReport::ChartLabels(section), c.shown);
    }
}

TEST(SalesReportBuckets, WeeksStartOnMonday) {
    EXPECT_EQ(SalesReport::BucketOf("2026-12-13", ReportGrouping::Week), "2026-12-07起");
    EXPECT_EQ(SalesReport::BucketOf("2026-12-14", ReportGrouping::Week), "2026-12-14起");
    // 1 January 2027 belongs to the week from Monday 28 December 2026.
    EXPECT_EQ(SalesReport::BucketOf("2027-01-01", ReportGrouping::Week), "2026-12-28起");
    EXPECT_EQ(SalesReport::BucketOf("2024-02-29", ReportGrouping::Month), "2024-02");
}

}  // namespace
}  // namespace fotodesk
