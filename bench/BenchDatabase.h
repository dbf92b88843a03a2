#pragma once

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "common/Prompter.h"

namespace fotodesk {
class Database;
}

namespace fotodesk::bench {

// Every message is a failure of the benchmark: it is printed and counted. Questions get the
// answer given (yes where the operator confirms, as for a settlement).
class BenchPrompter : public Prompter {
public:
    explicit BenchPrompter(bool answer = true) : answer_(answer) {}
    void tell(const std::string& title, const std::string& text) override {
        std::cerr << "message: [" << title << "] " << text << "\n";
        ++messages;
    }
    bool ask(const std::string&, const std::string&) override { return answer_; }
    int messages = 0;

private:
    bool answer_;
};

// The generated data of the benchmarks. Each fill runs as one transaction on a database that
// SchemaUpgrade has brought to the current schema.

// A unique customer name for each index: surname, given name and kind of shop in Chinese,
// numbered when the combinations run out, so that the names and their mnemonic codes vary as
// a shop's customer file does.
std::string CustomerName(int index);

// The prefixes a search box holds while a text is typed, one per character (UTF-8 aware).
std::vector<std::string> Keystrokes(const std::string& text);

// The customers 0 .. count-1 with telephone, person, address, QQ and mnemonic code. The first
// ownPrices of them get their own copy of the template price lists, as adding them does.
void FillCustomers(Database& db, int count, int ownPrices);

// Replaces the template's "数码" services with the given number of services in 40 categories,
// so that the walk-in customer's catalogue lists that many.
void FillTemplateServices(Database& db, int services);

// The date-time text of 2023-01-01 plus the seconds (at most one year of them).
std::string TimeText(long long secondsSinceStart);

// Orders spread over 2023, each with linesPerOrder lines, for the customers 0 .. customers-1
// in turn; every seventh order is on credit.
void FillOrders(Database& db, int orders, int linesPerOrder, int customers);

// Deposit movements, perCustomer top-ups for each of the customers 0 .. customers-1, each
// balance the previous one plus the amount.
void FillDeposits(Database& db, int customers, int perCustomer);

// Creates and upgrades a new database file at the path.
void CreateBenchDatabase(const std::filesystem::path& file);

// The benchmark's database file: in the folder named by the first argument, else in a new
// folder of that name under the temporary folder. The folder is created when missing.
std::filesystem::path BenchDatabaseFile(int argc, char** argv, const std::string& name);

// The shop the order-taking benchmarks fill, the same on every engine they compare.
namespace counter_shop {
inline constexpr int kCustomers = 10000;
inline constexpr int kOwnPriceCustomers = 100;
inline constexpr int kOrders = 200000;
inline constexpr int kLinesPerOrder = 5;
inline constexpr int kServices = 2000;
inline constexpr int kDepositsPerCustomer = 5;
}  // namespace counter_shop

}  // namespace fotodesk::bench
