// Order taking with a shop's years of data: 10,000 customers, 200,000 orders with 1,000,000
// lines, a template catalogue of 2,000 "数码" services (100 customers hold their own copy of
// it) and 50,000 deposit movements. Times the start before the login dialog, a customer
// change, saving an order of 100 lines with its durable commit and loading the catalogue,
// each against the sqlite3 command-line tool running the same SQL on the same file, the two
// interleaved run by run; medians of wall-clock and CPU time.
//
// Usage: order_bench [WORK_FOLDER]   (default: a new folder under /tmp)

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "BenchDatabase.h"
#include "BenchTiming.h"
#include "common/Clock.h"
#include "common/Prompter.h"
#include "data/Database.h"
#include "order/OrderDesk.h"
#include "schema/SchemaUpgrade.h"
#include "users/OperatorLogin.h"
#include "users/RightsSet.h"

using namespace fotodesk;
using namespace fotodesk::bench;

using namespace fotodesk::bench::counter_shop;

namespace {

constexpr int kLinesToSave = 100;
constexpr int kRuns = 15;

// The statements of Catalogue::LoadCatalogue for one price owner.
std::string CatalogueSql(const std::string& owner) {
    return "select distinct ywlb from ywkd where ywlx='数码' and kh=" + SqlLiteral(owner) +
           ";\nselect ywlb,yw,dw,tsj,dj from ywkd where ywlx='数码' and kh=" + SqlLiteral(owner) +
           " order by ywlb,yw;\n";
}

// The statements of a customer change: price choice, telephone, catalogue, balance, debt.
std::string CustomerChangeSql(const std::string& customer, bool ownPrices) {
    std::string sql = "select 1 from ywkd where kh=" + SqlLiteral(customer) + " limit 1;\n";
    if (ownPrices) {
        sql += "select tel from custominfo where kh=" + SqlLiteral(customer) + " limit 1;\n";
    }
    sql += CatalogueSql(ownPrices ? customer : kTemplateCustomer);
    sql += "select ye from yck where kh=" + SqlLiteral(customer) + " order by bh desc limit 1;\n";
    sql += "select xs,je,yh from lsdj where khmc=" + SqlLiteral(customer) + ";\n";
    return sql;
}

// The statements of opening the database, the schema upgrade on a current database, the
// start of the order desk and the login names.
std::string StartSql() {
    return "select count(*) from sqlite_master;\n"
           "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL;\n"
           "select * from yck;\nselect * from hxjl;\n"
           "select * from custominfo limit 0;\nSELECT * FROM djmx limit 0;\n"
           "select * from czqx limit 0;\n"
           "CREATE INDEX IF NOT EXISTS ix_ywkd_kh ON ywkd(kh);\n"
           "CREATE INDEX IF NOT EXISTS ix_pmj_kh ON pmj(kh);\n"
           "CREATE INDEX IF NOT EXISTS ix_lsdj_khmc ON lsdj(khmc);\n"
           "CREATE INDEX IF NOT EXISTS ix_lsdj_dh ON lsdj(dh);\n"
           "CREATE INDEX IF NOT EXISTS ix_djmx_dh ON djmx(dh);\n"
           "CREATE INDEX IF NOT EXISTS ix_yck_kh ON yck(kh);\n"
           "CREATE INDEX IF NOT EXISTS ix_hxjl_kh ON hxjl(kh);\n"
           "select kh from custominfo;\n"
           "select 1 from ywkd where kh='guest' limit 1;\n" +
           CatalogueSql(kTemplateCustomer) + "select * from czqx;\n";
}

// The statements of saving the order on the sheet under another number: the duplicate test,
// the header and the lines in one transaction, then the new total debt.
std::string SaveSql(const OrderDesk& desk, const std::string& number, const std::string& time) {
    const CashierTexts& c = desk.sheet().cashier();
    const std::string& customer = desk.counter().customerText;
    std::string sql =
        "PRAGMA synchronous=FULL;\nBEGIN;\nselect 1 from lsdj where dh=" + SqlLiteral(number) +
        " limit 1;\n";
    sql += "insert into \"lsdj\"(\"dh\",\"khmc\",\"lxdh\",\"sj\",\"je\",\"yh\",\"xs\") values(" +
           SqlLiteral(number) + "," + SqlLiteral(customer) + "," +
           SqlLiteral(desk.counter().telephone) + "," + SqlLiteral(time) + "," +
           SqlLiteral(c.totalAmount) + "," + SqlLiteral(c.discount) + "," + SqlLiteral(c.received) +
           ");\n";
    for (const OrderLine& l : desk.sheet().lines()) {
        sql +=
            "insert into \"djmx\"(\"dh\",\"ywlx\",\"ywlb\",\"ywmc\",\"dw\",\"cd\",\"hd\",\"dj\","
            "\"sl\",\"mj\",\"shuchufei\",\"xiangcefei\",\"xj\") values(" +
            SqlLiteral(number);
        for (OrderLine::Column column :
             {OrderLine::kProcessingType, OrderLine::kCategory, OrderLine::kService,
              OrderLine::kUnit, OrderLine::kLength, OrderLine::kWidth, OrderLine::kUnitPrice,
              OrderLine::kQuantity, OrderLine::kArea, OrderLine::kOutputFee,
              OrderLine::kProductionFee, OrderLine::kSubtotal}) {
            sql += "," + SqlLiteral(l[column]);
        }
        sql += ");\n";
    }
    sql += "COMMIT;\nselect xs,je,yh from lsdj where khmc=" + SqlLiteral(customer) + ";\n";
    return sql;
}

long long Count(Database& db, const std::string& sql) {
    return std::stoll(db.query(sql).front().at(0).value_or("0"));
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path file = BenchDatabaseFile(argc, argv, "fotodesk-order-bench");
    BenchPrompter prompter;
    if (!std::filesystem::exists(file)) {
        CreateBenchDatabase(file);
        auto db = Database::open(file);
        auto start = Stopwatch::now();
        FillTemplateServices(*db, kServices);
        FillCustomers(*db, kCustomers, kOwnPriceCustomers);
        FillOrders(*db, kOrders, kLinesPerOrder, kCustomers);
        FillDeposits(*db, kCustomers, kDepositsPerCustomer);
        std::printf(
            "filled %d customers, %d orders with %d lines, %d deposit movements in %.0f ms\n",
            kCustomers, kOrders, kOrders * kLinesPerOrder, kCustomers * kDepositsPerCustomer,
            Millis(start));
    }
    std::printf("database %s, %.0f MB\n", file.c_str(),
                std::filesystem::file_size(file) / 1048576.0);
    RightsSet rights = RightsSet::all();
    PrintHeader();

    // Start-up before the login dialog: a new connection each run, closed outside the timing.
    {
        std::unique_ptr<Database> db;
        size_t names = 0;
        auto [ours, cli] = Compare(
            file, kRuns, [&](int) { db.reset(); },
            [&](int) {
                db = Database::open(file);
                SchemaUpgrade::run(*db, prompter, "888");
                FixedClock clock(LocalDateTime{2024, 1, 1, 9, 0, 0});
                OrderDesk desk(*db, prompter, clock);
                desk.Start();
                names = OperatorLogin(*db, prompter).loginNames().size();
            },
            [&](int) { return StartSql(); });
        PrintRow("start-up core to the login names", ours, cli, 1000);
        if (names == 0) {
            std::cerr << "no login names\n";
            return 1;
        }
    }

    auto db = Database::open(file);
    // Orders saved by an earlier run are removed at the end; the clock starts after every
    // stored order so that each run's order numbers are new.
    auto last = LocalDateTime::fromIsoText(
        db->query("select max(sj) from lsdj").front().at(0).value_or("2023-12-31 00:00:00"));
    FixedClock clock(*last);
    clock.advanceSeconds(3600);
    OrderDesk desk(*db, prompter, clock);
    desk.Start();
    desk.counter().printReceipt = false;

    // Catalogue of 2,000 services, of the template and of a customer's own copy.
    for (bool own : {false, true}) {
        std::string owner = own ? CustomerName(0) : kTemplateCustomer;
        Catalogue catalogue(*db, prompter);
        catalogue.setCurrentCustomer(own ? CustomerName(0) : kWalkInCustomer);
        catalogue.RefreshCustomerPricing();
        auto [ours, cli] = Compare(
            file, kRuns, [](int) {}, [&](int) { catalogue.LoadCatalogue("数码"); },
            [&](int) { return CatalogueSql(owner); });
        PrintRow(std::string("catalogue of ") + std::to_string(catalogue.services().size()) +
                     (own ? " services, own prices" : " services, template"),
                 ours, cli, 50);
    }

    // Customer change with an order of ten lines on the sheet: a customer with own prices
    // (about 20 orders and 5 deposit movements each), then one on the template's prices.
    for (bool own : {true, false}) {
        auto customer = [&](int i) {
            return CustomerName(own ? i % kOwnPriceCustomers : kOwnPriceCustomers + i * 37);
        };
        auto [ours, cli] = Compare(
            file, kRuns,
            [&](int) {
                for (size_t row = 0; row < 10; ++row) {
                    desk.AddService(row);
                }
            },
            [&](int i) { desk.ChangeCustomer(customer(i)); },
            [&](int i) { return CustomerChangeSql(customer(i), own); });
        PrintRow(own ? "customer change, own prices" : "customer change, template prices", ours,
                 cli, 50);
        if (desk.catalogue().services().size() != kServices || desk.customerHasOwnPrices() != own) {
            std::cerr << "unexpected catalogue after the customer change\n";
            return 1;
        }
    }

    // Saving an order of 100 catalogue lines in cash, durable commit included. The sqlite3
    // tool stores the same header and lines under another number in the same run.
    {
        desk.ChangeCustomer(CustomerName(1));
        long long before = Count(*db, "select count(*) from lsdj");
        int saved = 0;
        std::string peerNumber;
        auto [ours, cli] = Compare(
            file, kRuns,
            [&](int) {
                for (int row = 0; row < kLinesToSave; ++row) {
                    desk.AddService(static_cast<size_t>(row) * 7);
                }
                desk.sheet().setReceived(desk.sheet().cashier().receivable);
                clock.advanceSeconds(1);
                peerNumber = "P" + clock.now().compactText();
            },
            [&](int) { saved += desk.SaveOrder(rights, nullptr) ? 1 : 0; },
            [&](int) {
                // The sheet is cleared by the save; the tool stores the lines of the same
                // services.
                OrderDesk copy(*db, prompter, clock);
                copy.ChangeCustomer(CustomerName(1));
                for (int row = 0; row < kLinesToSave; ++row) {
                    copy.AddService(static_cast<size_t>(row) * 7);
                }
                copy.sheet().setReceived(copy.sheet().cashier().receivable);
                return SaveSql(copy, peerNumber, clock.now().isoText());
            });
        PrintRow("save an order of 100 lines (durable)", ours, cli, 100);
        long long after = Count(*db, "select count(*) from lsdj");
        if (saved != kRuns || after != before + 2 * kRuns) {
            std::cerr << "saved " << saved << " orders, lsdj grew by " << after - before << "\n";
            return 1;
        }
        // Back to the generated data for the next run.
        db->execute(
            "delete from djmx where dh in (select dh from lsdj where sj>'2023-12-31 23:59:59')");
        db->execute("delete from lsdj where sj>'2023-12-31 23:59:59'");
    }

    // The process floor of the whole program: starting the executable and Qt's libraries.
    std::filesystem::path program =
        std::filesystem::absolute(argv[0]).parent_path().parent_path() / "fotodesk";
    if (std::filesystem::exists(program)) {
        std::string command = "'" + program.string() + "' --version > /dev/null";
        Timing floor = MedianOf(
            kRuns, [](int) {},
            [&](int) {
                if (std::system(command.c_str()) != 0) {
                    std::cerr << "failed: " << command << "\n";
                }
            });
        std::printf("%-44s %10.2f %10.2f   (process start, no peer)\n", "fotodesk --version",
                    floor.wall, floor.cpu);
    }
    if (prompter.messages != 0) {
        std::cerr << prompter.messages << " messages were shown\n";
        return 1;
    }
    return 0;
}
