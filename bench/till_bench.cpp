// The shift close and the sales report over years of orders: 200,000 orders with 1,000,000
// lines taken by two operators in cash, from the deposit and on credit, with deposit
// movements and write-offs. Times the figures of a day's shift, of a shift that covers the
// whole year, and each part of the report over a month and over the year, each against the
// sqlite3 command-line tool running equivalent SQL on the same file in the same run.
//
// Usage: till_bench [WORK_FOLDER]   (default: a new folder under /tmp)

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "BenchDatabase.h"
#include "BenchTiming.h"
#include "common/Money.h"
#include "data/Database.h"
#include "report/SalesReport.h"
#include "till/ShiftFigures.h"

using namespace fotodesk;
using namespace fotodesk::bench;

namespace {

constexpr int kOrders = 200000;
constexpr int kLinesPerOrder = 5;
constexpr int kCustomers = 3000;

const char* const kServices[][2] = {{"数码冲印", "6寸"},
                                    {"数码冲印", "5寸"},
                                    {"证件照", "一寸证件照"},
                                    {"艺术照", "个人写真"},
                                    {"文件处理", "照片修图"}};

// The year's orders by 甲 and 乙 in turn: every seventh on credit, every fifth paid from the
// deposit, the rest in cash; one line in ten is area work. Then a top-up and a write-off for
// every hundredth order.
void FillTill(Database& db) {
    Database::Transaction unit(db);
    // 365 days of seconds spread over the orders gives 31,536,000 / 200,000 = 157 after integer
    // division, so the last order lands at 157 × 199,999 seconds, just under a year after the
    // first.
    const long long step = 365LL * 86400 / kOrders;
    for (int i = 0; i < kOrders; ++i) {
        const std::string time = TimeText(i * step);
        // Adding 1,000,000,000 keeps the number ten digits wide (i = 42 gives "20231000000042"),
        // so order numbers stay unique and sort as text in the order they were written.
        const std::string dh = "2023" + std::to_string(1000000000 + i);
        const std::string by = i % 2 == 0 ? "甲" : "乙";
        // The seventh test comes first, so an order such as i = 35 is on credit rather than paid
        // from the deposit, and i = 0 is on credit.
        const char* method = i % 7 == 0 ? "欠款待销" : i % 5 == 0 ? "预存款结算" : "现金结算";
        const bool credit = i % 7 == 0;
        // The paid amount follows the discount: a credit order pays 0.00, one with the 6 discount
        // pays 50.00 = 56 − 6, and the rest pay 56.00.
        db.execute(
            "INSERT INTO lsdj(dh, khmc, lxdh, sj, je, yh, xs, bz, czy, jqm, zffs, ssje) "
            "VALUES(?,?,?,?,?,?,?,?,?,?,?,?)",
            {dh, CustomerName(i % kCustomers), std::string("13800000000"), time,
             std::string("56.00"), std::string(i % 3 == 0 ? "6" : ""),
             std::string(credit ? "0" : "60"), std::string(""), by, std::string("前台1"),
             std::string(method),
             std::string(credit       ? "0.00"
                         : i % 3 == 0 ? "50.00"
                                      : "56.00")});
        for (int l = 0; l < kLinesPerOrder; ++l) {
            // Five consecutive indexes modulo five give each order all five services once.
            const auto& service = kServices[(i + l) % 5];
            // Among five consecutive values of i + l at most one is a multiple of ten, so half the
            // orders carry one area line and the rest none: one line in ten overall.
            const bool area = (i + l) % 10 == 0;
            db.execute(
                "INSERT INTO djmx(dh, ywlx, ywlb, ywmc, dw, cd, hd, dj, sl, mj, xj) "
                "VALUES(?,?,?,?,?,?,?,?,?,?,?)",
                {dh, std::string(area ? "相纸" : ""), std::string(service[0]),
                 std::string(service[1]), std::string("张"), std::string(""), std::string(""),
                 std::string("1.40"), std::string("8"), std::string(""), std::string("11.20")});
        }
        // This gives 2,000 top-ups and 2,000 write-offs, spread over the year with the orders they
        // follow.
        if (i % 100 == 0) {
            db.execute("INSERT INTO yck(kh, sj, lx, je, ye, jsr, czy) VALUES(?,?,?,?,?,?,?)",
                       {CustomerName(i % kCustomers), time, std::string("充值"),
                        std::string("+100"), std::string("100.00"), by, by});
            db.execute("INSERT INTO hxjl(kh, sj, je, sje, jsr, czy, fs) VALUES(?,?,?,?,?,?,?)",
                       {CustomerName(i % kCustomers), time, std::string("56.00"), std::string("20"),
                        by, by, std::string("现金结算")});
        }
    }
    unit.commit();
}

// The best of several runs of the sqlite3 tool on the statements.
Timing Cli(const std::filesystem::path& db, const std::string& sql, int runs) {
    // Starting both figures huge lets the first run's timing replace them.
    Timing best{1e18, 1e18};
    for (int i = 0; i < runs; ++i) {
        const Timing t = RunSqliteCli(db, sql);
        best = {std::min(best.wall, t.wall), std::min(best.cpu, t.cpu)};
    }
    return best;
}

// Turns a text amount into integer cents as the program's money does: '56.00' gives 5600, while
// NULL gives 0 through COALESCE and an empty text casts to 0.0. ROUND keeps 0.29 × 100 = 28.999…
// from truncating to 28.
std::string Cents(const std::string& c) {
    return "CAST(ROUND(COALESCE(CAST(" + c + " AS REAL),0)*100) AS INTEGER)";
}

// The shift close's reads as plain aggregates for the tool.
std::string ShiftSql(const std::string& from, const std::string& to) {
    // The bounds compare as text, open below and closed above, so the whole-year shift, whose
    // start is empty, admits every row. The operator is fixed to 甲 to match the call at 172.
    const std::string where = " WHERE czy='甲' AND sj>'" + from + "' AND sj<='" + to + "'";
    // Four statements for the tool: the order count and totals by way of payment, the count of
    // their lines, deposit movements by kind, and write-offs by way.
    return "SELECT COUNT(*), SUM(" + Cents("je") + "), SUM(CASE WHEN zffs='现金结算' THEN " +
           Cents("ssje") + " ELSE 0 END), SUM(CASE WHEN zffs='预存款结算' THEN " + Cents("ssje") +
           " ELSE 0 END) FROM lsdj" + where +
           "; SELECT COUNT(*) FROM djmx WHERE dh IN (SELECT dh FROM lsdj" + where +
           "); SELECT lx, SUM(" + Cents("je") + ") FROM yck" + where +
           " GROUP BY lx; SELECT fs, SUM(" + Cents("sje") + ") FROM hxjl" + where + " GROUP BY fs;";
}

// The report's seven statements for the tool, over the period.
std::vector<std::string> ReportSql(const std::string& from, const std::string& to) {
    // BETWEEN includes both ends, unlike the shift's open start.
    const std::string period = " o.sj BETWEEN '" + from + "' AND '" + to + "'";
    // The amount due in cents: an order with discount "6" gives 5600 − 600 = 5000, and an empty
    // discount counts as 0.
    const std::string due = "(" + Cents("o.je") + "-" + Cents("o.yh") + ")";
    // Grouping ywkd by (ywlb, yw) yields at most one row per service, so the left join never
    // multiplies a line. MIN picks one ywlx where several exist.
    const std::string lines =
        " FROM lsdj o JOIN djmx m ON m.dh=o.dh LEFT JOIN (SELECT ywlb, yw, MIN(ywlx) AS ywlx "
        "FROM ywkd WHERE kh='系统默认' GROUP BY ywlb, yw) t ON t.ywlb=m.ywlb AND t.yw=m.ywmc "
        "WHERE" +
        period;
    // The order must match parts[] below, since the loop pairs sql[i] with parts[i] and reuses
    // sql[1] to sql[3] as the three line parts.
    return {
        "SELECT substr(o.sj,1,10) AS d, COUNT(*), SUM(" + Cents("o.je") + "), SUM(" + due +
            ") FROM lsdj o WHERE" + period + " GROUP BY d ORDER BY d;",
        "SELECT CASE WHEN COALESCE(m.ywlx,'')<>'' THEN '平米输出' ELSE COALESCE(t.ywlx,'其他') "
        "END AS b, SUM(" +
            Cents("m.xj") + ") AS a" + lines + " GROUP BY b ORDER BY a DESC;",
        "SELECT CASE WHEN COALESCE(m.ywlx,'')<>'' THEN m.ywlx ELSE COALESCE(m.ywlb,'') END AS c, "
        "SUM(" +
            Cents("m.xj") + ") AS a" + lines + " GROUP BY c ORDER BY a DESC;",
        "SELECT COALESCE(m.ywlb,'')||'-'||COALESCE(m.ywmc,'') AS s, COUNT(*), SUM(" +
            Cents("m.xj") + ") AS a FROM lsdj o JOIN djmx m ON m.dh=o.dh WHERE" + period +
            " GROUP BY s ORDER BY a DESC LIMIT 10;",
        "SELECT o.khmc, COUNT(*), SUM(" + due + ") AS a FROM lsdj o WHERE" + period +
            " GROUP BY o.khmc ORDER BY a DESC LIMIT 10;",
        "SELECT o.zffs, SUM(" + Cents("o.ssje") + "), SUM(" + due + "-" + Cents("o.ssje") +
            ") FROM lsdj o WHERE" + period + " GROUP BY o.zffs;",
        "SELECT o.czy, SUM(" + Cents("o.yh") + ") AS a FROM lsdj o WHERE" + period +
            " GROUP BY o.czy ORDER BY a DESC;",
    };
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path file = BenchDatabaseFile(argc, argv, "fotodesk-till-bench");
    // The filling happens only when the file is missing, so a reused work folder times the same
    // data without writing it again.
    if (!std::filesystem::exists(file)) {
        CreateBenchDatabase(file);
        auto db = Database::open(file);
        auto start = Stopwatch::now();
        FillTill(*db);
        std::printf("filled %d orders with %d lines in %.0f ms\n", kOrders,
                    kOrders * kLinesPerOrder, Millis(start));
    }
    // The handle used for filling ends with its block; all timings use this fresh one.
    auto db = Database::open(file);

    std::printf("%-34s %10s %10s %10s %10s %7s %7s %9s\n", "operation", "ours wall", "ours cpu",
                "cli wall", "cli cpu", "wall x", "cpu x", "target");
    // The ratio columns divide our time by the tool's, so values above 1 mean ours took longer.
    auto report = [](const std::string& what, Timing ours, Timing cli, double target) {
        std::printf("%-34s %10.2f %10.2f %10.2f %10.2f %7.2f %7.2f %9.0f\n", what.c_str(),
                    ours.wall, ours.cpu, cli.wall, cli.cpu, ours.wall / cli.wall,
                    ours.cpu / cli.cpu, target);
    };

    struct Shift {
        const char* name;
        ShiftPeriod period;
    };
    const Shift shifts[] = {
        {"shift close, one day", {"2023-06-15 00:00:00", "2023-06-15 23:59:59"}},
        {"shift close, the whole year", {"", "2023-12-31 23:59:59"}},
    };
    for (const Shift& shift : shifts) {
        ShiftFigures figures;
        // The figures are assigned inside the timed call, so the order count printed in the name
        // comes from the last run.
        Timing ours =
            Best(3, [&] { figures = ShiftFigures::Compute(*db, "甲", shift.period, Money()); });
        // Putting the order count in the label lets it be checked against the tool's COUNT(*).
        report(std::string(shift.name) + " (" + std::to_string(figures.orders) + ")", ours,
               Cli(file, ShiftSql(shift.period.from, shift.period.to), 3), 1000);
    }

    struct Period {
        const char* name;
        ReportRequest request;
        std::string from;
        std::string to;
    };
    const Period periods[] = {
        {"month",
         {{2023, 6, 1}, {2023, 6, 30}, ReportGrouping::Day, 10},
         "2023-06-01 00:00:00",
         "2023-06-30 23:59:59"},
        {"year",
         {{2023, 1, 1}, {2023, 12, 31}, ReportGrouping::Week, 10},
         "2023-01-01 00:00:00",
         "2023-12-31 23:59:59"},
    };
    using Part = ReportSection (*)(Database&, const ReportRequest&);
    const std::pair<const char*, Part> parts[] = {
        {"sales", SalesReport::Sales},
        {"business types", SalesReport::BusinessTypes},
        {"categories", SalesReport::Categories},
        {"top services", SalesReport::TopServices},
        {"top customers", SalesReport::TopCustomers},
        {"payment ways", SalesReport::Payments},
        {"discounts", SalesReport::Discounts},
    };
    for (const Period& p : periods) {
        const std::vector<std::string> sql = ReportSql(p.from, p.to);
        for (size_t i = 0; i < std::size(parts); ++i) {
            // Each part is timed alone over the same request the report view would send.
            Timing ours = Best(3, [&] { parts[i].second(*db, p.request); });
            report(std::string("report ") + p.name + ": " + parts[i].first, ours,
                   Cli(file, sql[i], 3), 1000);
        }
        // What the report view runs: the three parts over lines from one pass.
        Timing ours = Best(3, [&] { SalesReport::LinesOfPeriod(*db, p.request); });
        // The three line statements go to the tool as one script, so its start-up is paid once, as
        // the single pass at 211 is.
        report(std::string("report ") + p.name + ": the 3 line parts", ours,
               Cli(file, sql[1] + sql[2] + sql[3], 3), 1000);
    }
    std::printf("(the sqlite3 times include starting the tool, a few ms)\n");
    return 0;
}
