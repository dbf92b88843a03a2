// The shop's database on a PostgreSQL server against the same data in the SQLite file, in one
// run: 10,000 customers, 200,000 orders with 1,000,000 lines, 2,000 template services (100
// customers with their own copy) and 50,000 deposit movements, copied to the server with
// copy-to-server. Times a customer change (to one with its own prices and to one on the
// shop's), saving an order of 100 lines (durable commit on both), the keystrokes of the
// customer search and listing every order, on each engine; medians of wall-clock time (the
// server's own CPU time is another process's).
//
// Usage: FOTODESK_BENCH_PG='host=... dbname=... user=...' server_bench [WORK_FOLDER]

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "BenchDatabase.h"
#include "BenchTiming.h"
#include "common/Clock.h"
#include "common/ShopNames.h"
#include "customer/CustomerSearch.h"
#include "customer/MnemonicCode.h"
#include "data/Database.h"
#include "history/HistoryQuery.h"
#include "history/OrderHistory.h"
#include "order/OrderDesk.h"
#include "schema/SchemaUpgrade.h"
#include "schema/ServerSetup.h"
#include "users/RightsSet.h"

using namespace fotodesk;
using namespace fotodesk::bench;

using namespace fotodesk::bench::counter_shop;

namespace {

constexpr int kRuns = 15;
constexpr const char* kSchema = "fotodesk_bench";

struct Figures {
    Timing customerChange;          // a customer with a price list of its own
    Timing customerChangeTemplate;  // a customer on the shop's price list
    Timing save100;
    Timing keystroke;       // median of every typed keystroke
    Timing keystrokeWorst;  // the slowest typed keystroke (median over the runs)
    Timing listAll;
};

Figures MeasureEngine(Database& db, BenchPrompter& prompter) {
    Figures f;
    RightsSet rights = RightsSet::all();
    auto last = LocalDateTime::fromIsoText(
        db.query("select max(sj) from lsdj").front().at(0).value_or("2023-12-31 00:00:00"));
    FixedClock clock(*last);
    clock.advanceSeconds(3600);
    OrderDesk desk(db, prompter, clock);
    desk.Start();
    desk.counter().printReceipt = false;

    f.customerChange = MedianOf(
        kRuns,
        [&](int) {
            for (size_t row = 0; row < 10; ++row) {
                desk.AddService(row);
            }
        },
        [&](int i) { desk.ChangeCustomer(CustomerName(i % kOwnPriceCustomers)); });
    f.customerChangeTemplate = MedianOf(
        kRuns,
        [&](int) {
            for (size_t row = 0; row < 10; ++row) {
                desk.AddService(row);
            }
        },
        [&](int i) { desk.ChangeCustomer(CustomerName(kOwnPriceCustomers + i)); });

    desk.ChangeCustomer(CustomerName(1));
    f.save100 = MedianOf(
        kRuns,
        [&](int) {
            for (int row = 0; row < 100; ++row) {
                desk.AddService(static_cast<size_t>(row) * 7);
            }
            desk.sheet().setReceived(desk.sheet().cashier().receivable);
            clock.advanceSeconds(1);
        },
        [&](int) {
            if (!desk.SaveOrder(rights, nullptr)) {
                std::cerr << "save failed\n";
            }
        });
    // Back to the generated data: the saved orders are the ones after the last stored one.
    const std::string since = last->isoText();
    db.execute("delete from djmx where dh in (select dh from lsdj where sj>?)", {since});
    db.execute("delete from lsdj where sj>?", {since});

    // Typing a customer's name in the search, each keystroke from the hits of the one before.
    CustomerSearch search(db, prompter);
    const std::vector<std::string> prefixes = Keystrokes(CustomerName(12345 % kCustomers));
    std::vector<Timing> each;
    std::vector<Timing> worst;
    for (int run = 0; run < kRuns; ++run) {
        search.clear();
        Timing slowest;
        for (const std::string& prefix : prefixes) {
            Timing t = Measure([&] { search.search(CustomerSearch::Name, prefix); });
            each.push_back(t);
            if (t.wall > slowest.wall) {
                slowest = t;
            }
        }
        worst.push_back(slowest);
    }
    f.keystroke = Median(each);
    f.keystrokeWorst = Median(worst);

    SystemClock now;
    OrderHistory history(db, prompter, rights, now);
    HistoryFilter all;
    all.dateRange = false;
    f.listAll = MedianOf(
        5, [](int) {}, [&](int) { history.query(all); });
    if (history.orders().size() != static_cast<size_t>(kOrders)) {
        std::cerr << "listed " << history.orders().size() << " orders\n";
    }
    return f;
}

void Row(const char* what, Timing sqlite, Timing server, const char* target) {
    std::printf("%-38s %10.2f %10.2f %7.2f   %s\n", what, sqlite.wall, server.wall,
                server.wall / sqlite.wall, target);
}

}  // namespace

int main(int argc, char** argv) {
    const char* server = std::getenv("FOTODESK_BENCH_PG");
    if (server == nullptr || *server == '\0') {
        std::cerr << "set FOTODESK_BENCH_PG to the connection string of a PostgreSQL database\n";
        return 2;
    }
    std::filesystem::path file = BenchDatabaseFile(argc, argv, "fotodesk-server-bench");
    BenchPrompter prompter;
    if (!std::filesystem::exists(file)) {
        CreateBenchDatabase(file);
        auto db = Database::open(file);
        FillTemplateServices(*db, kServices);
        FillCustomers(*db, kCustomers, kOwnPriceCustomers);
        FillOrders(*db, kOrders, kLinesPerOrder, kCustomers);
        FillDeposits(*db, kCustomers, kDepositsPerCustomer);
    }
    auto fileDb = Database::open(file);
    const std::string inSchema = std::string(server) + " options='-c search_path=" + kSchema + "'";
    {
        auto admin = Database::connect(server);
        const bool copied =
            !admin
                 ->query(
                     "select 1 from information_schema.tables where table_schema=? and "
                     "table_name='lsdj'",
                     {std::string(kSchema)})
                 .empty();
        if (!copied) {
            admin->execute(std::string("drop schema if exists ") + kSchema + " cascade");
            admin->execute(std::string("create schema ") + kSchema);
            auto target = Database::connect(inSchema);
            auto start = Stopwatch::now();
            ServerSetup::CopyToServer(*fileDb, *target, "888");
            std::printf("copy-to-server of %d orders, %d lines: %.0f ms\n", kOrders,
                        kOrders * kLinesPerOrder, Millis(start));
        }
    }
    auto serverDb = Database::connect(inSchema);
    // A schema copied by an earlier build gains what a start's upgrade adds since.
    SchemaUpgrade::run(*serverDb, prompter, "888");
    Figures sqlite = MeasureEngine(*fileDb, prompter);
    Figures pg = MeasureEngine(*serverDb, prompter);
    std::printf("%-38s %10s %10s %7s   %s\n", "operation (median wall ms)", "SQLite", "server", "x",
                "target");
    Row("customer change, own prices", sqlite.customerChange, pg.customerChange, "<= 2x");
    Row("customer change, shop's prices", sqlite.customerChangeTemplate, pg.customerChangeTemplate,
        "<= 2x");
    Row("save an order of 100 lines (durable)", sqlite.save100, pg.save100, "<= 2x");
    Row("customer search keystroke", sqlite.keystroke, pg.keystroke, "<= 2x");
    Row("customer search, slowest keystroke", sqlite.keystrokeWorst, pg.keystrokeWorst, "<= 2x");
    Row("list all 200,000 orders", sqlite.listAll, pg.listAll, "server < 1000 ms");
    return prompter.messages == 0 ? 0 : 1;
}
