#pragma once

// The big lists of a busy shop, shared by the window tests and the benchmark of the list
// windows: thousands of customers, of today's orders, of one customer's debts and deposit
// movements, of image files in a folder to scan and of photos to pick. Every text is made
// from the row's index, so a test knows what any row shows.

// The JPEG headers come from the tests' image builder, which brings in libvips: this header
// goes before any Qt header.
#include "TestImages.h"

#include <cstdio>
#include <filesystem>
#include <string>

#include "common/Clock.h"
#include "common/Money.h"
#include "common/NumberText.h"
#include "data/Database.h"

namespace fotodesk::testing::many_rows {

inline constexpr int kRows = 5000;

// The customer whose debts and deposit movements fill the customer windows.
inline constexpr const char* kBigCustomer = "大客户";

// "客户00001" for index 0: numbered so that the names sort as they were added.
inline std::string CustomerName(int index) {
    char number[16];
    std::snprintf(number, sizeof number, "%05d", index + 1);
    return std::string("客户") + number;
}

// The order number of the history's order i.
inline std::string OrderNumber(int index) {
    return "2024" + std::to_string(100000000 + index);
}

// The order number of the big customer's unpaid order i.
inline std::string DebtOrderNumber(int index) {
    return "2023" + std::to_string(100000000 + index);
}

// The amount of order i: 1.00 to 99.99 in steps of a cent and a yuan.
inline std::string OrderAmount(int index) {
    return Money::Read(std::to_string(1 + index % 99) + "." + std::to_string(10 + index % 90))
        .text();
}

// The hour of 2023 from the first hour of 1 January on (at most 365 days of them).
inline LocalDateTime HourOf2023(int hours, int minute = 0) {
    static const int kMonthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int day = hours / 24;
    int month = 0;
    while (month < 11 && day >= kMonthDays[month]) {
        day -= kMonthDays[month++];
    }
    return {2023, month + 1, day + 1, hours % 24, minute, 0};
}

// The customers 0 .. count-1.
inline void FillCustomers(Database& db, int count) {
    Database::Transaction transaction(db);
    for (int i = 0; i < count; ++i) {
        db.execute("INSERT INTO custominfo(kh, tel, fzr, dz, QQ, zjm) VALUES(?,?,?,?,?,?)",
                   {CustomerName(i), "138" + std::to_string(10000000 + i), std::string("店长"),
                    "幸福路" + std::to_string(i + 1) + "号", std::to_string(100000 + i),
                    std::string("kh")});
    }
    transaction.commit();
}

// count orders taken on the day, one a second from 08:00, by the operators "甲" and "乙" in
// turn; every third is on credit (nothing paid).
inline void FillOrdersOfDay(Database& db, int count, const LocalDateTime& day) {
    Database::Transaction transaction(db);
    for (int i = 0; i < count; ++i) {
        LocalDateTime time{day.year, day.month, day.day, 8 + i / 3600, i / 60 % 60, i % 60};
        const std::string amount = OrderAmount(i);
        db.execute(
            "INSERT INTO lsdj(dh, khmc, lxdh, sj, je, yh, xs, bz, czy) "
            "VALUES(?,?,?,?,?,?,?,?,?)",
            {OrderNumber(i), CustomerName(i % 100), "138" + std::to_string(10000000 + i % 100),
             time.isoText(), amount, std::string(""), i % 3 == 0 ? std::string("0") : amount,
             std::string(""), std::string(i % 2 == 0 ? "甲" : "乙")});
    }
    transaction.commit();
}

// count unpaid orders of the big customer, one an hour from the start of 2023 (at most
// 8,760 of them).
inline void FillDebts(Database& db, int count) {
    Database::Transaction transaction(db);
    for (int i = 0; i < count; ++i) {
        const LocalDateTime time = HourOf2023(i, 15);
        db.execute(
            "INSERT INTO lsdj(dh, khmc, lxdh, sj, je, yh, xs, bz, czy) "
            "VALUES(?,?,?,?,?,?,?,?,?)",
            {DebtOrderNumber(i), std::string(kBigCustomer), std::string("13900000000"),
             time.isoText(), OrderAmount(i), std::string(""), std::string("0"), std::string(""),
             std::string("甲")});
    }
    transaction.commit();
}

// count top-ups of 10.00 on the big customer's deposit, one an hour from the start of 2023,
// each balance the previous one plus the amount.
inline void FillDeposits(Database& db, int count) {
    Database::Transaction transaction(db);
    for (int i = 0; i < count; ++i) {
        const LocalDateTime time = HourOf2023(i, 30);
        db.execute(
            "INSERT INTO yck(kh, sj, lx, je, ye, jsr, bz) VALUES(?,?,?,?,?,?,?)",
            {std::string(kBigCustomer), time.isoText(), std::string("充值"), std::string("10.00"),
             FormatMoney(10.0 * (i + 1)), std::string("甲"), std::string("")});
    }
    transaction.commit();
}

// Everything the list windows show, in one database.
inline void FillShop(Database& db, int count, const LocalDateTime& today) {
    FillCustomers(db, count);
    FillOrdersOfDay(db, count, today);
    FillDebts(db, count);
    FillDeposits(db, count);
}

// The name of scanned image i: numbered so that a folder lists them in this order.
inline std::string ScanFileName(int index) {
    char name[32];
    std::snprintf(name, sizeof name, "图%05d.jpg", index + 1);
    return name;
}

// count JPEG headers at 100 dpi, each of a size of its own (width 100 + i pixels), so that
// no two merge; the scan measures them as 2.54 cm per 100 pixels.
inline void WriteScanFolder(const std::filesystem::path& folder, int count) {
    std::filesystem::create_directories(folder);
    for (int i = 0; i < count; ++i) {
        WriteBytes(folder / ScanFileName(i), JfifPhoto(100, uint16_t(100 + i), 300));
    }
}

// count photos to pick, named as the scan's files; they are empty, so the photo list shows
// their names without spending time on pictures.
inline void WritePhotoFolder(const std::filesystem::path& folder, int count) {
    std::filesystem::create_directories(folder);
    for (int i = 0; i < count; ++i) {
        WriteBytes(folder / ScanFileName(i), "");
    }
}

}  // namespace fotodesk::testing::many_rows
