#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "legacy/LegacyStream.h"
#include "legacy/LegacyTableSource.h"

namespace fotodesk::testing {

// The Access files the import is tested on (public test data of the MDB Tools project).
inline std::filesystem::path LegacyFixture(const std::string& name) {
    return std::filesystem::path(FOTODESK_LEGACY_FIXTURES) / name;
}

inline LegacyTable MakeLegacyTable(std::string name, std::vector<std::string> columns,
                                   std::vector<std::vector<LegacyCell>> rows) {
    LegacyTable table;
    table.name = std::move(name);
    for (std::string& column : columns) {
        table.columns.push_back({std::move(column), "Text"});
    }
    table.rows = std::move(rows);
    return table;
}

// A small shop as an older installation keeps it: customers without the newer columns (and
// with a column this program does not have), price lists, three orders with their lines and
// one line of an order that is gone, deposit movements whose numbers are not in the order
// of the rows, and two operators, one with a password in the clear.
inline MemoryTableSource LegacyShop(bool withLaterTables = true) {
    using C = LegacyCell;
    const C null;
    MemoryTableSource shop("Jet 4 (Access 2000-2003)");
    shop.add(MakeLegacyTable("CustomInfo", {"ID", "kh", "tel", "dz"},
                             {{C("1"), C("张三"), C("13800000000"), C("北京市")},
                              {C("2"), C("李四"), C(""), null},
                              {C("3"), C("O'Brien"), C("010-1"), C("")}}));
    shop.add(MakeLegacyTable(
        "ywkd", {"kh", "ywlx", "ywlb", "yw", "dw", "dj", "tsj"},
        {{C("系统默认"), C("数码"), C("数码冲印"), C("5寸"), C("张"), C("1.0"), C("1.0")},
         {C("张三"), C("数码"), C("数码冲印"), C("5寸"), C("张"), C("1.0"), C("0.8")}}));
    shop.add(MakeLegacyTable("pmj", {"kh", "jglx", "jg", "tsj", "by1"},
                             {{C("系统默认"), C("相纸"), C("80"), C("80"), null}}));
    shop.add(MakeLegacyTable("lsdj", {"dh", "khmc", "lxdh", "sj", "je", "yh", "xs", "bz"},
                             {{C("20130506080309"), C("张三"), C("13800000000"),
                               C("2013-05-06 08:03:09"), C("100.00"), C(""), C("50"), null},
                              {C("20130507090000"), C("李四"), null, C("2013-05-07 09:00:00"),
                               C("30.00"), C("5"), C("0"), C("赊账")},
                              {C("20130508100000"), C("张三"), null, C("2013-05-08 10:00:00"),
                               C("20.00"), null, C("20"), null}}));
    shop.add(MakeLegacyTable(
        "djmx", {"dh", "ywlx", "ywlb", "ywmc", "dw", "cd", "hd", "dj", "sl", "mj", "xj", "bz"},
        {{C("20130506080309"), C(""), C("数码冲印"), C("5寸"), C("张"), null, null, C("1.00"),
          C("100"), null, C("100.00"), null},
         {C("20130507090000"), C("相纸"), C("写真"), C("写真"), C("平米"), C("100"), C("50"),
          C("60"), C("1"), C("0.5000"), C("30.00"), null},
         {C("20990101000000"), C(""), C("数码冲印"), C("6寸"), C("张"), null, null, C("1.50"),
          C("2"), null, C("3.00"), null},
         {C("20130508100000"), C(""), C("相框"), C("6寸相框"), C("个"), null, null, C("20.00"),
          C("1"), null, C("20.00"), C("包装")}}));
    if (withLaterTables) {
        shop.add(MakeLegacyTable(
            "yck", {"bh", "kh", "sj", "lx", "je", "ye", "jsr", "bz"},
            {{C("7"), C("张三"), C("2013-05-01 10:00:00"), C("充值"), C("+200"), C("200.00"),
              C("管理员"), null},
             {C("3"), C("张三"), C("2013-05-06 08:03:09"), C("订单[20130506080309]支付"),
              C("-50.00"), C("150.00"), C("管理员"), null},
             {C("9"), C("李四"), C("2013-05-02 10:00:00"), C("充值"), C("+100"), C("100.00"),
              C("管理员"), C("")}}));
        std::vector<std::string> operatorColumns = {"bh", "logo", "zsxm", "tel", "psw"};
        for (const char* right :
             {"gly", "ywdj", "pmj", "dysz", "khgl", "xzkh", "xgkh", "sckh", "dldj", "yck", "qkhx",
              "kd", "tjcx", "cdlsdj", "dclsdj", "sclsdj", "bfhy"}) {
            operatorColumns.push_back(right);
        }
        std::vector<C> boss = {C("1"), C("管理员"), C("王老板"), C("010"), C("999")};
        std::vector<C> clerk = {C("2"), C("店员"), C("小刘"), null, null};
        for (int i = 0; i < 17; ++i) {
            boss.push_back(C("1"));
            clerk.push_back(C(i == 11 ? "1" : "0"));
        }
        shop.add(MakeLegacyTable("czqx", operatorColumns, {boss, clerk}));
    }
    shop.list("Switchboard Items", 12);
    return shop;
}

// A reader program for tests: a script that sends the source as the reader would, whatever
// file it is given.
inline std::filesystem::path WriteFakeReader(const std::filesystem::path& folder,
                                             const LegacyTableSource& source) {
    const std::filesystem::path stream = folder / "reader-output";
    {
        std::ofstream out(stream, std::ios::binary);
        WriteLegacyStream(
            source, {"custominfo", "ywkd", "pmj", "lsdj", "djmx", "yck", "hxjl", "czqx"}, out);
    }
    const std::filesystem::path script = folder / "fake-reader";
    {
        std::ofstream out(script);
        out << "#!/bin/sh\nexec cat '" << stream.string() << "'\n";
    }
    ::chmod(script.c_str(), 0755);
    return script;
}

// A script standing in for the reader, with the given body.
inline std::filesystem::path WriteScript(const std::filesystem::path& file,
                                         const std::string& body) {
    {
        std::ofstream out(file);
        out << "#!/bin/sh\n" << body << "\n";
    }
    ::chmod(file.c_str(), 0755);
    return file;
}

// A writable copy of a fixture.
inline std::filesystem::path CopyFixture(const std::string& name, const std::filesystem::path& to) {
    std::filesystem::copy_file(LegacyFixture(name), to,
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::permissions(to, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
    return to;
}

}  // namespace fotodesk::testing
