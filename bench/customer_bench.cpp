// The customer file of a large shop: 50,000 customers, a template of 2,000 "数码" services
// (100 customers hold their own copy of it). Times opening the customer records, each
// keystroke of the customer search and adding a customer with its copy of the template,
// each against the sqlite3 command-line tool running the same SQL on the same file, the two
// interleaved run by run; medians of wall-clock and CPU time.
//
// Usage: customer_bench [WORK_FOLDER]   (default: a new folder under /tmp)

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "BenchDatabase.h"
#include "BenchTiming.h"
#include "common/Prompter.h"
#include "customer/CustomerRecords.h"
#include "customer/CustomerSearch.h"
#include "customer/MnemonicCode.h"
#include "data/Database.h"
#include "order/Catalogue.h"
#include "users/RightsSet.h"

using namespace fotodesk;
using namespace fotodesk::bench;

namespace {

constexpr int kCustomers = 50000;
constexpr int kOwnPriceCustomers = 100;
constexpr int kServices = 2000;
constexpr int kRuns = 15;
// Names of the customers added by the benchmark; removed again at the end.
constexpr const char* kAddedPrefix = "基准新增";

std::string AddSql(const std::string& name) {
    const std::string n = SqlLiteral(name);
    const std::string t = SqlLiteral(kTemplateCustomer);
    return "BEGIN;\nSELECT 1 FROM custominfo where kh=" + n +
           " limit 1;\n"
           "insert into \"custominfo\"(\"kh\",\"tel\",\"fzr\",\"dz\",\"QQ\",\"zjm\") values(" +
           n + ",'13900000000','','','','" + MakeMnemonicCode(name) +
           "');\n"
           "Insert into ywkd(ywlx,ywlb,yw,dw,dj,tsj,kh) select ywlx,ywlb,yw,dw,dj,tsj," +
           n + " from ywkd where kh=" + t +
           " order by rowid;\n"
           "Insert into pmj(jglx,jg,tsj,kh) select jglx,jg,tsj," +
           n + " from pmj where kh=" + t + " order by rowid;\nCOMMIT;\n";
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path file = BenchDatabaseFile(argc, argv, "fotodesk-customer-bench");
    BenchPrompter prompter;
    if (!std::filesystem::exists(file)) {
        CreateBenchDatabase(file);
        auto db = Database::open(file);
        auto start = Stopwatch::now();
        FillTemplateServices(*db, kServices);
        FillCustomers(*db, kCustomers, kOwnPriceCustomers);
        std::printf("filled %d customers in %.0f ms\n", kCustomers, Millis(start));
    }
    auto db = Database::open(file);
    std::printf("database %s, %.0f MB, template %s price rows\n", file.c_str(),
                std::filesystem::file_size(file) / 1048576.0,
                db->query("select count(*) from ywkd where kh=?", {std::string(kTemplateCustomer)})
                    .front()
                    .at(0)
                    .value_or("?")
                    .c_str());
    RightsSet rights = RightsSet::all();
    PrintHeader();

    // Opening the customer records lists every customer.
    {
        size_t listed = 0;
        auto [ours, cli] = Compare(
            file, kRuns, [](int) {},
            [&](int) {
                CustomerRecords records(*db, prompter, rights);
                records.load();
                listed = records.rows().size();
            },
            [](int) { return std::string("select * from custominfo order by rowid;"); });
        PrintRow("open the customer records (" + std::to_string(listed) + ")", ours, cli, 500);
    }

    // The search as the operator types: each prefix of a text in one field is one keystroke,
    // timed from the hits of the keystroke before it ("typed"; the first keystroke starts
    // from an empty list). "query" times the same text without earlier hits, as after a
    // Backspace or a change of field, when the search runs its statement.
    const std::string wanted = CustomerName(12345);
    struct Typing {
        CustomerSearch::Field field;
        const char* column;
        std::string text;
    };
    const Typing typings[] = {
        {CustomerSearch::MnemonicCode, "zjm", MakeMnemonicCode(wanted)},
        {CustomerSearch::Name, "kh", wanted},
        {CustomerSearch::Telephone, "tel", "1381001234"},
    };
    CustomerSearch search(*db, prompter);
    std::vector<Timing> typedOurs, typedCli, queryOurs, queryCli;
    for (const Typing& typing : typings) {
        const std::vector<std::string> prefixes = Keystrokes(typing.text);
        for (size_t k = 0; k < prefixes.size(); ++k) {
            const std::string& prefix = prefixes[k];
            // The tool gets the text in place of the statement's parameter.
            const std::string sql = std::string("select ") + CustomerFields::kSelectList +
                                    " from custominfo where " + typing.column + " like '%' || " +
                                    SqlLiteral(prefix) + " || '%' escape '\\' order by rowid;";
            const std::string label =
                std::string(CustomerSearch::fieldLabel(typing.field)) + " \"" + prefix + "\"";
            auto [typed, typedTool] = Compare(
                file, kRuns,
                [&](int) {
                    search.clear();
                    if (k > 0) {
                        search.search(typing.field, prefixes[k - 1]);
                    }
                },
                [&](int) { search.search(typing.field, prefix); }, [&](int) { return sql; });
            const size_t hits = search.hits().size();
            auto [queried, queryTool] = Compare(
                file, kRuns, [&](int) { search.clear(); },
                [&](int) { search.search(typing.field, prefix); }, [&](int) { return sql; });
            if (search.hits().size() != hits) {
                std::cerr << label << ": " << hits << " hits typed, " << search.hits().size()
                          << " queried\n";
                return 1;
            }
            typedOurs.push_back(typed);
            typedCli.push_back(typedTool);
            queryOurs.push_back(queried);
            queryCli.push_back(queryTool);
            PrintRow("typed " + label + " (" + std::to_string(hits) + " hits)", typed, typedTool,
                     30);
            PrintRow("query " + label, queried, queryTool, 30);
        }
    }
    PrintRow("typed, median over all keystrokes", Median(typedOurs), Median(typedCli), 30);
    PrintRow("query, median over all keystrokes", Median(queryOurs), Median(queryCli), 30);

    // Adding a customer copies the template's price rows in the same unit of work.
    {
        CustomerRecords records(*db, prompter, rights);
        long long templateRows = std::stoll(
            db->query("select count(*) from ywkd where kh=?", {std::string(kTemplateCustomer)})
                .front()
                .at(0)
                .value_or("0"));
        int added = 0;
        auto [ours, cli] = Compare(
            file, kRuns, [](int) {},
            [&](int i) {
                CustomerFields boxes;
                boxes.name = std::string(kAddedPrefix) + std::to_string(i);
                boxes.tel = "13900000000";
                added += records.add(boxes) >= 0 ? 1 : 0;
            },
            [&](int i) { return AddSql(std::string(kAddedPrefix) + "P" + std::to_string(i)); });
        PrintRow("add a customer with " + std::to_string(templateRows) + " price rows", ours, cli,
                 100);
        long long copied = std::stoll(db->query("select count(*) from ywkd where kh like ?",
                                                {std::string(kAddedPrefix) + "%"})
                                          .front()
                                          .at(0)
                                          .value_or("0"));
        // Back to the generated data for the next run.
        const std::string like = std::string(kAddedPrefix) + "%";
        db->execute("delete from custominfo where kh like ?", {like});
        db->execute("delete from ywkd where kh like ?", {like});
        db->execute("delete from pmj where kh like ?", {like});
        if (added != kRuns || copied != 2 * kRuns * templateRows) {
            std::cerr << "added " << added << " customers with " << copied << " price rows\n";
            return 1;
        }
    }
    if (prompter.messages != 0) {
        std::cerr << prompter.messages << " messages were shown\n";
        return 1;
    }
    return 0;
}
