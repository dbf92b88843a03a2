// Order history with years of orders: 200,000 orders with 1,000,000 lines. Times the history
// queries, the lines of one order and a spreadsheet export, each against the sqlite3
// command-line tool running the same SQL on the same file in the same run.
//
// Usage: history_bench [WORK_FOLDER]   (default: a new folder under /tmp)

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "BenchDatabase.h"
#include "BenchTiming.h"
#include "common/Clock.h"
#include "common/NumberText.h"
#include "common/Prompter.h"
#include "data/Database.h"
#include "history/OrderHistory.h"
#include "history/SpreadsheetExport.h"

using namespace fotodesk;
using namespace fotodesk::bench;

namespace {

// The fill uses these counts, and the check after listing every order compares against kOrders.
constexpr int kOrders = 200000;
constexpr int kLinesPerOrder = 5;
constexpr int kCustomers = 3000;

// Runs the statement through the sqlite3 shell with its output thrown away and times it with Best
// over runs. A failing command is reported but still timed. The SQL sits inside double quotes, so
// it must not contain any of its own.
Timing Cli(const std::filesystem::path& db, const std::string& sql, int runs) {
    std::string command = "sqlite3 -batch '" + db.string() + "' \"" + sql + "\" > /dev/null";
    return Best(runs, [&] {
        if (std::system(command.c_str()) != 0) {
            std::cerr << "sqlite3 failed: " << command << "\n";
        }
    });
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path file = BenchDatabaseFile(argc, argv, "fotodesk-history-bench");
    std::filesystem::path folder = file.parent_path();
    BenchPrompter prompter(false);
    // Data is generated only when the file is missing, so later runs reuse it and skip the long
    // fill.
    if (!std::filesystem::exists(file)) {
        CreateBenchDatabase(file);
        auto db = Database::open(file);
        auto start = Stopwatch::now();
        FillOrders(*db, kOrders, kLinesPerOrder, kCustomers);
        std::printf("filled %d orders with %d lines in %.0f ms\n", kOrders,
                    kOrders * kLinesPerOrder, Millis(start));
    }
    auto db = Database::open(file);
    RightsSet rights = RightsSet::all();
    SystemClock clock;
    OrderHistory history(*db, prompter, rights, clock);

    std::printf("%-36s %10s %10s %10s %10s %7s %7s %9s\n", "operation", "ours wall", "ours cpu",
                "cli wall", "cli cpu", "wall x", "cpu x", "target");
    // The x columns divide our time by the tool's. For example, 120 ms ours against 60 ms for
    // sqlite3 prints 2.00. The target is only printed, never checked.
    auto report = [](const std::string& what, Timing ours, Timing cli, double target) {
        std::printf("%-36s %10.2f %10.2f %10.2f %10.2f %7.2f %7.2f %9.0f\n", what.c_str(),
                    ours.wall, ours.cpu, cli.wall, cli.cpu, ours.wall / cli.wall,
                    ours.cpu / cli.cpu, target);
    };

    // With the date range off, every stored order is listed. The count check below relies on this.
    HistoryFilter all;
    all.dateRange = false;
    Timing listAll = Best(3, [&] { history.query(all); });
    // The tool runs the same statement the history builds, so both sides do identical work.
    HistoryStatement s = BuildHistoryQuery(all);
    report("list all orders (200,000)", listAll, Cli(file, s.sql, 3), 1000);
    if (history.orders().size() != kOrders) {
        std::cerr << "unexpected order count " << history.orders().size() << "\n";
        return 1;
    }

    HistoryFilter month;
    month.from = {2023, 6, 1};
    month.to = {2023, 6, 30};
    Timing oneMonth = Best(5, [&] { history.query(month); });
    // Written by hand to match the month filter. The upper bound 23:59:59 keeps orders from all of
    // June 30.
    std::string monthSql =
        "SELECT dh, khmc, lxdh, sj, je, yh, xs, bz FROM lsdj WHERE sj BETWEEN '2023-06-01 "
        "00:00:00' AND '2023-06-30 23:59:59' ORDER BY rowid";
    report("one month (" + std::to_string(history.orders().size()) + " orders)", oneMonth,
           Cli(file, monthSql, 5), 100);

    // orders() still holds the month's result here, so the clicked order is the middle one of
    // June.
    size_t middle = history.orders().size() / 2;
    std::string dh = history.orders()[middle][HistoryOrder::kOrder];
    Timing click = Best(20, [&] { history.select(static_cast<int>(middle)); });
    report("lines of one order (click)", click,
           Cli(file,
               "SELECT ywlx, ywlb, ywmc, dw, cd, hd, dj, sl, mj, shuchufei, xiangcefei, xj, bz "
               "FROM djmx WHERE dh = '" +
                   dh + "' ORDER BY rowid",
               5),
           30);

    // The listing is reset to all orders because orders() still holds the month. The copy of the
    // first 10,000 needs at least that many listed orders.
    history.query(all);
    std::vector<HistoryOrder> tenThousand(history.orders().begin(),
                                          history.orders().begin() + 10000);
    SpreadsheetExport exporter(folder, prompter, nullptr);
    Timing exported = Best(3, [&] { exporter.exportOrders(*db, tenThousand); });
    std::string last = tenThousand.back()[HistoryOrder::kOrder];
    // The tool's query is bounded by the last exported order number and joins the lines in one
    // statement.
    std::string exportSql =
        "SELECT d.dh, l.khmc, l.sj, d.ywlx, d.ywlb, d.ywmc, d.dw, d.cd, d.hd, d.dj, d.sl, d.mj, "
        "d.shuchufei, d.xiangcefei, d.xj, d.bz FROM lsdj l JOIN djmx d ON d.dh = l.dh WHERE "
        "l.dh <= '" +
        last + "' ORDER BY l.rowid, d.rowid";
    // Each timed run overwrites the same CSV file in the work folder.
    std::string csv = (folder / "lines.csv").string();
    Timing cliExport = Best(3, [&] {
        std::string command =
            "sqlite3 -batch -csv '" + file.string() + "' \"" + exportSql + "\" > '" + csv + "'";
        if (std::system(command.c_str()) != 0) {
            std::cerr << "sqlite3 failed\n";
        }
    });
    report("export 10,000 orders, 50,000 lines", exported, cliExport, 5000);
    std::printf(
        "(sqlite3 writes the same lines as CSV in one joined query; fotodesk writes "
        "test.xls, querying each order's lines)\n");
    return 0;
}
