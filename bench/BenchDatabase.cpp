/*
 * Generates the benchmark shop's data: customer names built from pools of three-byte UTF-8
 * characters, customers with optional copies of the template price lists, template services,
 * orders with their lines, and deposit movements. Each fill runs in one transaction that is
 * committed at its end. CustomerName and the "138" telephone scheme are shared by the customer,
 * order and deposit fills, so orders and deposits refer to customers that FillCustomers inserted
 * when the counts agree. CreateBenchDatabase must come first so that the tables exist, and
 * BenchDatabaseFile chooses the file's place.
 */
#include "BenchDatabase.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "common/NumberText.h"
#include "common/Prompter.h"
#include "customer/MnemonicCode.h"
#include "data/Database.h"
#include "order/Catalogue.h"
#include "schema/InitialDatabase.h"
#include "schema/SchemaUpgrade.h"

namespace fotodesk::bench {
namespace {

// Each pool holds three-byte UTF-8 characters, all in GBK level 1 so that every name has a
// full mnemonic code.
constexpr const char* kSurnames =
    "张王李赵刘陈杨黄周吴徐孙马朱胡郭何高林罗郑梁谢宋唐许韩冯邓曹彭曾肖田董袁潘于蒋蔡";
constexpr const char* kGivenNames =
    "明华强伟芳丽军勇杰涛斌超波辉刚健平鹏飞宇浩凯峰磊敏静婷雪琳晶燕玲洁霞红梅兰英秀春娟艳亮新光文才"
    "德志";
constexpr const char* kKinds[] = {"",         "照相馆", "影楼",   "文印店",
                                  "广告公司", "学校",   "幼儿园", "婚纱摄影"};
constexpr const char* kCategories[] = {"数码冲印", "证件照冲印", "文件处理", "扩印",
                                       "写真",     "喷绘",       "装裱",     "相册"};

std::string Character(const char* pool, int index) {
    // Each character takes three bytes, so the count is bytes / 3 and the index wraps around it:
    // in a pool of 40 characters, index 41 takes bytes 3..5, the second character.
    int count = static_cast<int>(std::char_traits<char>::length(pool)) / 3;
    return std::string(pool + (index % count) * 3, 3);
}

int PoolSize(const char* pool) {
    return static_cast<int>(std::char_traits<char>::length(pool)) / 3;
}

}  // namespace

std::string TimeText(long long secondsSinceStart) {
    // 2023-01-01 plus the seconds, spread over 2023 (at most 365 days).
    long long day = secondsSinceStart / 86400;
    // Example: 3,000,000 s is day 34 with 62,400 s left; day 34 passes January's 31, which gives
    // 2023-02-04 17:20:00.
    long long rest = secondsSinceStart % 86400;
    static const int kMonthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int month = 0;
    // February has 28 days because 2023 is not a leap year; the loop stops at December, so any
    // days left over count within it.
    while (month < 11 && day >= kMonthDays[month]) {
        day -= kMonthDays[month++];
    }
    char text[64];
    std::snprintf(text, sizeof text, "2023-%02d-%02lld %02lld:%02lld:%02lld", month + 1, day + 1,
                  rest / 3600, rest / 60 % 60, rest % 60);
    return text;
}

std::string CustomerName(int index) {
    const int surnames = PoolSize(kSurnames);
    const int givenNames = PoolSize(kGivenNames);
    const int kinds = static_cast<int>(std::size(kKinds));
    // The index is a mixed-radix number with the surname as the fastest digit: 40 surnames × 49
    // given names × 8 kinds = 15,680 names. For example, 1961 gives surname 1, given name 0 and
    // kind 1. kKinds[0] is empty, so the first 1,960 names carry no kind.
    const int combinations = surnames * givenNames * kinds;
    std::string name = Character(kSurnames, index % surnames) +
                       Character(kGivenNames, index / surnames % givenNames) +
                       kKinds[index / (surnames * givenNames) % kinds];
    // From the second round on, a round number is appended, so index 15,680 is name 0 followed by
    // "2".
    if (index >= combinations) {
        name += std::to_string(index / combinations + 1);
    }
    return name;
}

void FillCustomers(Database& db, int count, int ownPrices) {
    Database::Transaction transaction(db);
    for (int i = 0; i < count; ++i) {
        std::string name = CustomerName(i);
        // The contact person is CustomerName(i / 7 + 1), so seven consecutive customers share one.
        // The telephone and QQ numbers are unique for each i, and the street number cycles through
        // 500.
        db.execute("INSERT INTO custominfo(kh, tel, fzr, dz, QQ, zjm) VALUES(?,?,?,?,?,?)",
                   {name, "138" + std::to_string(10000000 + i), CustomerName(i / 7 + 1),
                    "幸福路" + std::to_string(i % 500 + 1) + "号",
                    std::to_string(100000000 + i * 37), MakeMnemonicCode(name)});
        // The copies take the template's rows as they are at this call, so services that
        // FillTemplateServices adds later are not in them. ORDER BY rowid keeps the template's
        // order.
        if (i < ownPrices) {
            db.execute(
                "INSERT INTO ywkd(ywlx,ywlb,yw,dw,dj,tsj,kh) SELECT ywlx,ywlb,yw,dw,dj,tsj,? "
                "FROM ywkd WHERE kh=? ORDER BY rowid",
                {name, std::string(kTemplateCustomer)});
            db.execute(
                "INSERT INTO pmj(jglx,jg,tsj,kh) SELECT jglx,jg,tsj,? FROM pmj WHERE kh=? "
                "ORDER BY rowid",
                {name, std::string(kTemplateCustomer)});
        }
    }
    transaction.commit();
}

void FillTemplateServices(Database& db, int services) {
    Database::Transaction transaction(db);
    // Only the template's "数码" rows are replaced; its other service types stay.
    db.execute("DELETE FROM ywkd WHERE kh=? AND ywlx='数码'", {std::string(kTemplateCustomer)});
    const int categories = 40;
    for (int i = 0; i < services; ++i) {
        int category = i % categories;
        // The 40 categories cycle through the 8 base names and are numbered from the second round:
        // category 11 is kCategories[3] followed by "2".
        std::string categoryName = std::string(kCategories[category % std::size(kCategories)]) +
                                   (category < static_cast<int>(std::size(kCategories))
                                        ? ""
                                        : std::to_string(category / std::size(kCategories) + 1));
        // Prices run from 1.00 to 49.00 in steps of 0.50 over a cycle of 97 services.
        std::string price = FormatMoney(1.0 + (i % 97) * 0.5);
        db.execute(
            "INSERT INTO ywkd(kh, ywlx, ywlb, yw, dw, dj, tsj) VALUES(?,?,?,?,?,?,?)",
            {std::string(kTemplateCustomer), std::string("数码"), categoryName,
             "规格" + std::to_string(i / categories + 1) + "号", std::string("张"), price, price});
    }
    transaction.commit();
}

void FillOrders(Database& db, int orders, int linesPerOrder, int customers) {
    Database::Transaction transaction(db);
    // The orders must be more than zero. With 200,000 orders the step is 157 s, and the last order
    // falls at 31,399,843 s, which is late December.
    const long long step = 365LL * 86400 / orders;
    for (int i = 0; i < orders; ++i) {
        std::string time = TimeText(i * step);
        std::string dh = "2023" + std::to_string(1000000000 + i);
        // The customer index gives the same name and telephone that FillCustomers stored for that
        // customer.
        int customer = i % customers;
        db.execute("INSERT INTO lsdj(dh, khmc, lxdh, sj, je, yh, xs, bz) VALUES(?,?,?,?,?,?,?,?)",
                   {dh, CustomerName(customer), "138" + std::to_string(10000000 + customer), time,
                    "56.00", "", i % 7 == 0 ? "0" : "56", ""});
        for (int l = 0; l < linesPerOrder; ++l) {
            db.execute(
                "INSERT INTO djmx(dh, ywlx, ywlb, ywmc, dw, cd, hd, dj, sl, mj, shuchufei, "
                "xiangcefei, xj, bz) VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                {dh, "", "数码冲印", "6寸", "张", "", "", "1.40", "8", "", "", "", "11.20",
                 l == 0 ? SqlValue(std::string("加急")) : SqlValue()});
        }
    }
    transaction.commit();
}

void FillDeposits(Database& db, int customers, int perCustomer) {
    Database::Transaction transaction(db);
    for (int m = 0; m < perCustomer; ++m) {
        for (int i = 0; i < customers; ++i) {
            // Round m is dated day m + 1 plus i seconds; for example, m = 4 and i = 9,999 gives
            // 2023-01-05 02:46:39. Each balance is 100 × (m + 1), because every top-up is 100.00.
            db.execute("INSERT INTO yck(kh, sj, lx, je, ye, jsr, bz) VALUES(?,?,?,?,?,?,?)",
                       {CustomerName(i), TimeText(m * 86400LL + i), std::string("充值"),
                        std::string("100.00"), FormatMoney(100.0 * (m + 1)), std::string("管理员"),
                        std::string("")});
        }
    }
    transaction.commit();
}

std::vector<std::string> Keystrokes(const std::string& text) {
    std::vector<std::string> prefixes;
    for (size_t i = 1; i <= text.size(); ++i) {
        // A byte of the form 10xxxxxx continues a character, so a prefix ends before each other
        // byte and at the end: for "张a", the prefixes are 3 and 4 bytes long. An empty text yields
        // none.
        if (i == text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            prefixes.push_back(text.substr(0, i));
        }
    }
    return prefixes;
}

void CreateBenchDatabase(const std::filesystem::path& file) {
    CreateInitialDatabase(file);
    auto db = Database::open(file);
    // The prompter answers no to any question during the upgrade.
    BenchPrompter prompter(false);
    SchemaUpgrade::run(*db, prompter, "888");
}

std::filesystem::path BenchDatabaseFile(int argc, char** argv, const std::string& name) {
    if (argc > 1 && argv[1][0] == '-') {
        // "--help" or any option: the only argument is a folder, and a folder named like an
        // option would be made in the working directory.
        std::cerr << "usage: " << argv[0] << " [folder for the benchmark's database]\n";
        std::exit(2);
    }
    std::filesystem::path folder =
        argc > 1 ? std::filesystem::path(argv[1])
                 : std::filesystem::temp_directory_path() / (name + "-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    return folder / "mydb.mdb";
}

}  // namespace fotodesk::bench
