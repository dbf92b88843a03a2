/*
 * Exercises the import of an old Access shop database from end to end. It covers decoding Jet
 * dates and file headers, the byte stream that carries tables out of the separate reader process,
 * and how that process handles faults and damaged files. It also covers turning the shop's tables
 * into the program's database, and the move that decides whether and where the new database is
 * written. Tests that need fixture files skip when nwind.mdb is absent. kReader runs the real
 * reader, while LegacyMoveTest installs a fake reader that always yields LegacyShop(), so the
 * move's decisions can be checked without a real shop file.
 */
#include <gtest/gtest.h>
#include <iconv.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "FileBytes.h"
#include "LegacyShop.h"
#include "TempFolder.h"
#include "backup/DatabaseBackup.h"
#include "common/AppSettings.h"
#include "customer/DepositLedger.h"
#include "data/Database.h"
#include "legacy/JetDate.h"
#include "legacy/JetFile.h"
#include "legacy/LegacyImport.h"
#include "legacy/LegacyMove.h"
#include "legacy/LegacyReaderProcess.h"
#include "legacy/LegacyStream.h"
#include "users/PasswordHash.h"

using namespace fotodesk;
using fotodesk::testing::CopyFixture;
using fotodesk::testing::LegacyFixture;
using fotodesk::testing::LegacyShop;
using fotodesk::testing::ReadBytes;
using fotodesk::testing::TempFolder;
using fotodesk::testing::WriteBytes;
using fotodesk::testing::WriteFakeReader;
using fotodesk::testing::WriteScript;

namespace {

// Shared by the fixture tests; a read that takes longer than 30 seconds counts as timed out.
const LegacyReaderProcess kReader{FOTODESK_MDB_READER, std::chrono::seconds(30)};

// nwind.mdb stands for the whole fixture set: every test that uses a fixture skips when it is
// absent.
bool HaveFixtures() {
    return std::filesystem::exists(LegacyFixture("nwind.mdb"));
}

// What mdb-count says of a table; -1 when it cannot be run.
long long MdbCount(const std::filesystem::path& file, const std::string& table) {
    // stderr is discarded, so a tool that cannot run leaves nothing on the pipe to read.
    const std::string command = "mdb-count '" + file.string() + "' '" + table + "' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        return -1;
    }
    long long count = -1;
    // Anything other than a leading integer gives -1, including empty output from a missing tool,
    // and no real row count equals -1.
    if (fscanf(pipe, "%lld", &count) != 1) {
        count = -1;
    }
    pclose(pipe);
    return count;
}

// Finds the column by name and returns the cell's text, "<NULL>" for a null cell and "<no column>"
// for an unknown column, so expectations can tell the three apart; rows.at throws on a row past
// the end.
std::string CellText(const LegacyTable& table, size_t row, const std::string& column) {
    for (size_t c = 0; c < table.columns.size(); ++c) {
        if (table.columns[c].name == column) {
            return table.rows.at(row)[c].value_or("<NULL>");
        }
    }
    return "<no column>";
}

// Reads the first column of the first row. "<no row>" and "<NULL>" differ from an empty string,
// which the import tests rely on to tell a missing value from an empty one.
std::string Text(Database& db, const std::string& sql, const SqlParams& params = {}) {
    Rows rows = db.query(sql, params);
    if (rows.empty()) {
        return "<no row>";
    }
    const fotodesk::Cell& value = rows.front().at(0);
    return value ? *value : "<NULL>";
}

// Lists every file and folder below the folder as relative paths, so a test can show that a run
// added nothing or left something behind.
std::set<std::string> Listing(const std::filesystem::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        names.insert(std::filesystem::relative(entry.path(), folder).string());
    }
    return names;
}

}  // namespace

// A Jet date counts days from 0.0, with the fraction as the time of day. For negative values the
// fraction still counts forward from that day's midnight, so -1.25 is day -1 plus 6 hours. The
// fraction of -1.9999999999 rounds to a whole day and carries into the next date. Values past the
// last second of year 9999 or before year 100, and NaN, give empty text.
TEST(JetDate, GivesTheProgramsDateTimeText) {
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {0.0, "1899-12-30 00:00:00"},
        {44532.0, "2021-12-02 00:00:00"},
        {41400.33552083333, "2013-05-06 08:03:09"},
        {-1.25, "1899-12-29 06:00:00"},
        {-1.9999999999, "1899-12-30 00:00:00"},
        {2958465.999988426, "9999-12-31 23:59:59"},
        {-657434.0, "0100-01-01 00:00:00"},
        {2958466.0, ""},
        {-700000.0, ""},
        {std::nan(""), ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(JetDateText(c.value), c.text) << c.value;
    }
}

// Each fixture has a different format. All three have code page 1252, no password and no
// encryption, so jet3Charset() gives nothing; README.md is not a Jet file and yields no info.
TEST(JetFile, TellsTheFormatsOfTheFixtures) {
    if (!HaveFixtures()) {
        GTEST_SKIP() << "no fixtures";
    }
    struct Case {
        const char* file;
        JetFileInfo::Format format;
    } cases[] = {{"nwind.mdb", JetFileInfo::Format::Jet3},
                 {"DateTestDatabase.mdb", JetFileInfo::Format::Jet4},
                 {"ASampleDatabase.accdb", JetFileInfo::Format::Ace}};
    for (const Case& c : cases) {
        EXPECT_TRUE(IsJetFile(LegacyFixture(c.file))) << c.file;
        auto info = ReadJetFileInfo(LegacyFixture(c.file));
        ASSERT_TRUE(info) << c.file;
        EXPECT_EQ(info->format, c.format) << c.file;
        EXPECT_EQ(info->codePage, 1252) << c.file;
        EXPECT_FALSE(info->hasPassword) << c.file;
        EXPECT_FALSE(info->encrypted) << c.file;
        EXPECT_FALSE(info->jet3Charset()) << c.file;
    }
    EXPECT_FALSE(IsJetFile(LegacyFixture("README.md")));
    EXPECT_FALSE(ReadJetFileInfo(LegacyFixture("README.md")));
}

// Sets the database password (and code page) in a copy of a fixture's header, as Access
// stores them.
std::string WithPassword(const std::string& file, const std::u16string& password,
                         uint16_t codePage = 0) {
    // Only the first 0x98 bytes are changed; the rest of the file is copied as it is.
    std::string bytes = ReadBytes(LegacyFixture(file));
    std::string header = bytes.substr(0, 0x98);
    // The edits are made between two MaskJetHeader calls on the copy, the same pattern the
    // encryption test uses.
    MaskJetHeader(header);
    // A zero byte at 0x14 is taken as Jet 3, which decides how the password is laid out.
    const bool jet3 = header[0x14] == 0;
    // The code page goes little-endian into 0x3c and 0x3d, so 936 (0x03a8) becomes 0xa8 then 0x03.
    if (codePage) {
        header[0x3c] = static_cast<char>(codePage & 0xff);
        header[0x3d] = static_cast<char>(codePage >> 8);
    }
    // Jet 3 keeps 20 bytes, one per character and only the low byte of each UTF-16 unit. Jet 4
    // keeps 40 bytes of UTF-16LE, so "密码" fills four bytes and the rest stay zero.
    std::string stored(jet3 ? 20 : 40, '\0');
    for (size_t i = 0; i < password.size(); ++i) {
        if (jet3) {
            stored[i] = static_cast<char>(password[i]);
        } else {
            stored[2 * i] = static_cast<char>(password[i] & 0xff);
            stored[2 * i + 1] = static_cast<char>(password[i] >> 8);
        }
    }
    // Jet 4 also XORs every stored byte, zeros included, with a byte of the whole days of the
    // double at 0x72. Byte i uses bits 8*(i%4) and up, cycling through the four bytes low first.
    if (!jet3) {
        double created = 0;
        std::memcpy(&created, header.data() + 0x72, sizeof created);
        const auto days = static_cast<uint32_t>(static_cast<int32_t>(created));
        for (size_t i = 0; i < stored.size(); ++i) {
            stored[i] = static_cast<char>(stored[i] ^ ((days >> (8 * (i % 4))) & 0xff));
        }
    }
    header.replace(0x42, stored.size(), stored);
    MaskJetHeader(header);
    bytes.replace(0, header.size(), header);
    return bytes;
}

// In both formats the right password must match, while a prefix, a longer string and the empty
// string must not. The code page written beside the password must also come back.
TEST(JetFile, ReadsTheDatabasePasswordWithoutShowingIt) {
    if (!HaveFixtures()) {
        GTEST_SKIP() << "no fixtures";
    }
    for (const char* file : {"nwind.mdb", "DateTestDatabase.mdb"}) {
        auto info = ParseJetHeader(WithPassword(file, u"5148390", 936));
        ASSERT_TRUE(info) << file;
        EXPECT_TRUE(info->hasPassword) << file;
        EXPECT_TRUE(info->passwordIs("5148390")) << file;
        EXPECT_FALSE(info->passwordIs("514839")) << file;
        EXPECT_FALSE(info->passwordIs("51483900")) << file;
        EXPECT_FALSE(info->passwordIs("")) << file;
        EXPECT_EQ(info->codePage, 936) << file;
    }
    // A Chinese Jet 3 file's text is read as CP936; Jet 4 text is Unicode anyway.
    EXPECT_EQ(ParseJetHeader(WithPassword("nwind.mdb", u"", 936))->jet3Charset(), "CP936");
    EXPECT_FALSE(ParseJetHeader(WithPassword("DateTestDatabase.mdb", u"", 936))->jet3Charset());
    // Without a code page argument the header keeps its own, and this Jet 4 password holds
    // characters beyond one byte.
    auto chinese = ParseJetHeader(WithPassword("DateTestDatabase.mdb", u"密码"));
    EXPECT_TRUE(chinese->passwordIs("密码"));
}

// One table has rows and one is only listed with a row count. A cell holding NUL, a newline and a
// colon checks that raw bytes pass through, and the empty first cell next to the null second
// checks that the two stay apart.
TEST(LegacyStream, CarriesEveryByteAndTellsNullFromEmpty) {
    MemoryTableSource source("Jet 3 (Access 97)");
    source.add(fotodesk::testing::MakeLegacyTable(
        "表 1", {"a", "b"},
        {{LegacyCell(""), std::nullopt},
         {LegacyCell(std::string("x\0y\n-3:z", 8)), LegacyCell("客户")}}));
    // A listed table shows up in tables() with its count but has no rows, so table("Other") is
    // empty after the round trip.
    source.list("Other", 5);
    std::ostringstream out;
    WriteLegacyStream(source, {"表 1"}, out);
    const std::string stream = out.str();
    auto back = ParseLegacyStream(stream);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->format(), "Jet 3 (Access 97)");
    ASSERT_EQ(back->tables().size(), 2u);
    EXPECT_EQ(back->tables()[1].name, "Other");
    EXPECT_EQ(back->tables()[1].rows, 5);
    auto table = back->table("表 1");
    ASSERT_TRUE(table);
    ASSERT_EQ(table->rows.size(), 2u);
    EXPECT_EQ(table->rows[0][0], LegacyCell(""));
    EXPECT_EQ(table->rows[0][1], std::nullopt);
    EXPECT_EQ(table->rows[1][0], LegacyCell(std::string("x\0y\n-3:z", 8)));
    EXPECT_FALSE(back->table("Other"));
    // Cut anywhere, the stream is refused, never misread.
    for (size_t cut = 0; cut < stream.size(); ++cut) {
        EXPECT_FALSE(ParseLegacyStream(std::string_view(stream).substr(0, cut))) << cut;
    }
}

// Each table's row count from the reader must equal mdb-count's; if mdb-count cannot run, the -1
// fails every comparison.
TEST(LegacyReader, ReadsTheFixturesAsMdbToolsCountsThem) {
    if (!HaveFixtures()) {
        GTEST_SKIP() << "no fixtures";
    }
    for (const char* file : {"nwind.mdb", "DateTestDatabase.mdb", "ASampleDatabase.accdb"}) {
        // An empty list of wanted tables still yields every table's name and count.
        LegacyReadResult read = kReader.read(LegacyFixture(file), {});
        ASSERT_EQ(read.status, LegacyReadResult::Status::Read) << file << read.detail;
        ASSERT_FALSE(read.source->tables().empty()) << file;
        for (const LegacyTableInfo& table : read.source->tables()) {
            EXPECT_EQ(table.rows, MdbCount(LegacyFixture(file), table.name))
                << file << " " << table.name;
        }
    }
}

TEST(LegacyReader, ReadsTypesDatesAndTextOfAJet3File) {
    if (!HaveFixtures()) {
        GTEST_SKIP() << "no fixtures";
    }
    // The request names "customers" in lower case, yet table("Customers") must find it after the
    // read.
    LegacyReadResult read =
        kReader.read(LegacyFixture("nwind.mdb"), {"customers", "Employees", "Umsätze"});
    ASSERT_EQ(read.status, LegacyReadResult::Status::Read) << read.detail;
    EXPECT_EQ(read.source->format(), "Jet 3 (Access 97)");
    auto customers = read.source->table("Customers");
    ASSERT_TRUE(customers);
    EXPECT_EQ(customers->rows.size(), 91u);
    bool found = false;
    for (size_t r = 0; r < customers->rows.size(); ++r) {
        if (CellText(*customers, r, "CustomerID") == "BERGS") {
            found = true;
            EXPECT_EQ(CellText(*customers, r, "CompanyName"), "Berglunds snabbköp");
            EXPECT_EQ(CellText(*customers, r, "City"), "Luleå");
            EXPECT_EQ(CellText(*customers, r, "Region"), "<NULL>");
        }
    }
    EXPECT_TRUE(found);
    auto employees = read.source->table("Employees");
    ASSERT_TRUE(employees);
    // Dates come out in the program's date-time text, counters as plain integers, currency with
    // four decimals, and memo text with its CR LF kept.
    EXPECT_EQ(CellText(*employees, 0, "BirthDate"), "1948-12-08 00:00:00");
    EXPECT_EQ(CellText(*employees, 0, "EmployeeID"), "1");
    EXPECT_EQ(CellText(*employees, 0, "Address"), "507 - 20th Ave. E.\r\nApt. 2A");
    auto sales = read.source->table("Umsätze");
    ASSERT_TRUE(sales);
    EXPECT_EQ(sales->rows.size(), 830u);
    EXPECT_EQ(CellText(*sales, 0, "Freight"), "12.7500");
    EXPECT_EQ(CellText(*sales, 0, "OrderDate"), "1994-11-16 00:00:00");
    EXPECT_EQ(CellText(*sales, 0, "ShipAddress"), "Carrera 52 con Ave. Bolívar #65-98 Llano Largo");
    EXPECT_EQ(CellText(*sales, 1, "ShipRegion"), "<NULL>");
}

// The bytes as text of the code page, in UTF-8.
std::string FromCodePage(const std::string& bytes, const char* codePage) {
    iconv_t convert = iconv_open("UTF-8", codePage);
    std::string in = bytes;
    std::string out(bytes.size() * 4, '\0');
    char* from = in.data();
    char* to = out.data();
    size_t left = in.size();
    size_t room = out.size();
    iconv(convert, &from, &left, &to, &room);
    iconv_close(convert);
    out.resize(out.size() - room);
    return out;
}

// Writing code page 936 into nwind.mdb's header makes the reader decode its Jet 3 text as CP936,
// so the byte stored for "ö" no longer reads as Latin text.
TEST(LegacyReader, ReadsTheTextOfAChineseJet3FileAsGbk) {
    if (!HaveFixtures()) {
        GTEST_SKIP() << "no fixtures";
    }
    TempFolder folder;
    WriteBytes(folder / "chinese.mdb", WithPassword("nwind.mdb", u"", 936));
    LegacyReadResult read = kReader.read(folder / "chinese.mdb", {"Customers"});
    ASSERT_EQ(read.status, LegacyReadResult::Status::Read) << read.detail;
    auto customers = read.source->table("Customers");
    ASSERT_TRUE(customers);
    // The stored bytes of "Berglunds snabbköp" (0xF6 0x70 is one GBK character).
    const std::string expected = FromCodePage("Berglunds snabbk\xf6p", "CP936");
    // Ensures the conversion really differs; otherwise text read as CP1252 would also pass.
    ASSERT_NE(expected, "Berglunds snabbköp");
    bool found = false;
    for (size_t r = 0; r < customers->rows.size(); ++r) {
        if (CellText(*customers, r, "CustomerID") == "BERGS") {
            found = true;
            EXPECT_EQ(CellText(*customers, r, "CompanyName"), expected);
        }
    }
    EXPECT_TRUE(found);
}

// Dates far from the usual range keep a four-digit year, zero-padded below 1000.
TEST(LegacyReader, ReadsDatesOutsideTheUsualYears) {
    if (!HaveFixtures()) {
        GTEST_SKIP() << "no fixtures";
    }
    LegacyReadResult read = kReader.read(LegacyFixture("DateTestDatabase.mdb"), {"DateTest"});
    ASSERT_EQ(read.status, LegacyReadResult::Status::Read) << read.detail;
    auto dates = read.source->table("DateTest");
    ASSERT_TRUE(dates);
    ASSERT_EQ(dates->rows.size(), 6u);
    EXPECT_EQ(CellText(*dates, 0, "DateTimeCol"), "2021-12-02 00:00:00");
    EXPECT_EQ(CellText(*dates, 1, "DateTimeCol"), "9999-01-01 00:00:00");
    EXPECT_EQ(CellText(*dates, 2, "DateCol"), "1899-01-01 00:00:00");
    EXPECT_EQ(CellText(*dates, 3, "TimeCol"), "0634-01-01 00:00:00");
    EXPECT_EQ(CellText(*dates, 5, "LongTextCol"), "New line\r\nin field");
}

// Shell scripts play the reader, one per failure. A SIGSEGV gives Crashed, and a sleep past the
// 300 ms limit gives TimedOut and must be cut off well within 10 seconds. A plausible first line
// with nothing after it gives Unreadable, exit code 2 with stderr text gives NotAccess, and a
// missing program gives CannotStart.
TEST(LegacyReader, AFaultOrAHangOfTheReaderIsAResult) {
    TempFolder folder;
    const auto crash = WriteScript(folder / "crash", "kill -SEGV $$");
    const auto hang = WriteScript(folder / "hang", "exec sleep 30");
    const auto garbage = WriteScript(folder / "garbage", "echo 'fotodesk-legacy 1'; exit 0");
    const auto refuse = WriteScript(folder / "refuse", "echo no >&2; exit 2");
    const auto file = folder / "x.mdb";
    WriteBytes(file, "x");
    EXPECT_EQ(LegacyReaderProcess(crash).read(file, {}).status, LegacyReadResult::Status::Crashed);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(LegacyReaderProcess(hang, std::chrono::milliseconds(300)).read(file, {}).status,
              LegacyReadResult::Status::TimedOut);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_EQ(LegacyReaderProcess(garbage).read(file, {}).status,
              LegacyReadResult::Status::Unreadable);
    EXPECT_EQ(LegacyReaderProcess(refuse).read(file, {}).status,
              LegacyReadResult::Status::NotAccess);
    EXPECT_EQ(LegacyReaderProcess(folder / "none").read(file, {}).status,
              LegacyReadResult::Status::CannotStart);
}

// Cut and bit-flipped copies of the fixtures: each read ends with a result in time, and an
// import of each either succeeds or says why, writing nothing.
TEST(LegacyReader, SurvivesDamagedFiles) {
    if (!HaveFixtures()) {
        GTEST_SKIP() << "no fixtures";
    }
    TempFolder folder;
    const LegacyReaderProcess reader(FOTODESK_MDB_READER, std::chrono::seconds(20));
    // A fixed seed produces the same 40 damaged files on every run.
    std::mt19937 random(20261213);
    int mutations = 0;
    std::map<LegacyReadResult::Status, int> seen;
    for (const char* name : {"DateTestDatabase.mdb", "nwind.mdb"}) {
        const std::string original = ReadBytes(LegacyFixture(name));
        // Counts whole 4096-byte pages; the page picked for bit flips is always one of these.
        const size_t pages = original.size() / 4096;
        for (int n = 0; n < 20; ++n) {
            std::string bytes = original;
            // The first six of the twenty variants per file cut the file at the listed offsets;
            // the other fourteen flip bits.
            if (n < 6) {
                // Cut inside the header, the catalogue and the data pages.
                const size_t cuts[] = {100,
                                       2048,
                                       4096 + 17,
                                       8192 * 2 + 5,
                                       original.size() / 2,
                                       original.size() - 4096 + 3};
                bytes.resize(cuts[n]);
            } else {
                // Flip bits in whole pages (the header, the catalogue, data), many at once.
                const size_t page = n % 3 == 0 ? 0 : 1 + random() % (pages - 1);
                // 64 single-bit flips, which may hit the same byte more than once.
                for (int flip = 0; flip < 64; ++flip) {
                    const size_t at = page * 4096 + random() % 4096;
                    if (at < bytes.size()) {
                        bytes[at] = static_cast<char>(bytes[at] ^ (1 << (random() % 8)));
                    }
                }
            }
            const auto file = folder / ("damaged-" + std::to_string(mutations++) + ".mdb");
            WriteBytes(file, bytes);
            const auto start = std::chrono::steady_clock::now();
            LegacyReadResult read = reader.read(file, {"custominfo", "Orders", "DateTest"});
            // 25 seconds leaves room above the reader's 20-second limit for a hung read to be
            // stopped.
            EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(25));
            ++seen[read.status];
            // Any status except CannotStart is acceptable; CannotStart would mean the reader
            // itself never ran.
            EXPECT_NE(read.status, LegacyReadResult::Status::CannotStart) << file;

            const TempFolder shop;
            FixedClock clock(LocalDateTime{2026, 12, 13, 9, 0, 0});
            // Neither fixture holds the shop's tables, so whatever the reader makes of the damage,
            // the move must refuse with a message, create no database and leave the source bytes
            // as they were.
            const LegacyMove::Outcome outcome =
                LegacyMove(DataFolder(shop.path()), reader, clock).run(file, {});
            EXPECT_FALSE(outcome.imported) << file;
            EXPECT_FALSE(outcome.message.empty()) << file;
            EXPECT_FALSE(std::filesystem::exists(shop / "mydb.mdb")) << file;
            EXPECT_EQ(ReadBytes(file), bytes);
            std::filesystem::remove(file);
        }
    }
    EXPECT_EQ(mutations, 40);
    for (const auto& [status, count] : seen) {
        // Prints how many mutations ended in each status; this checks nothing.
        std::printf("reader result %d: %d mutations\n", static_cast<int>(status), count);
    }
}

// LegacyShop() is an in-memory shop file. write() builds the program's database from it, with
// "888" as the seeded operator's password, which the file's own operators then replace.
TEST(LegacyImport, CarriesTheShopsTablesOverTextForText) {
    TempFolder folder;
    const MemoryTableSource shop = LegacyShop();
    LegacyImport import(shop);
    ASSERT_TRUE(import.holdsShopTables());
    import.write(folder / "mydb.mdb", "888");
    auto db = Database::open(folder / "mydb.mdb");

    EXPECT_EQ(Text(*db, "select count(*) from custominfo"), "3");
    // Empty text and null stay distinct through the import, and O'Brien's quote goes in as a bound
    // parameter, not pasted into the SQL.
    EXPECT_EQ(Text(*db, "select tel from custominfo where kh='李四'"), "");
    EXPECT_EQ(Text(*db, "select dz from custominfo where kh='李四'"), "<NULL>");
    EXPECT_EQ(Text(*db, "select dz from custominfo where kh=?", {std::string("O'Brien")}), "");
    // The file's price lists replace the template of a new installation.
    EXPECT_EQ(Text(*db, "select count(*) from ywkd"), "2");
    EXPECT_EQ(Text(*db, "select tsj from ywkd where kh='张三'"), "0.8");
    EXPECT_EQ(Text(*db, "select count(*) from pmj"), "1");
    EXPECT_EQ(Text(*db, "select by1 from pmj"), "<NULL>");
    // Amounts keep their text exactly, an empty discount stays apart from a missing one.
    EXPECT_EQ(Text(*db, "select xs from lsdj where dh='20130506080309'"), "50");
    EXPECT_EQ(Text(*db, "select yh from lsdj where dh='20130506080309'"), "");
    EXPECT_EQ(Text(*db, "select yh from lsdj where dh='20130508100000'"), "<NULL>");
    EXPECT_EQ(Text(*db, "select sj from lsdj where dh='20130506080309'"), "2013-05-06 08:03:09");
    EXPECT_EQ(Text(*db, "select mj from djmx where dh='20130507090000'"), "0.5000");
    // The line of the order that is gone is left out and reported.
    EXPECT_EQ(Text(*db, "select count(*) from djmx"), "3");
    EXPECT_EQ(Text(*db, "select count(*) from djmx where dh='20990101000000'"), "0");
    const LegacyImportReport& report = import.report();
    ASSERT_EQ(report.skipped.size(), 1u);
    EXPECT_EQ(report.skipped[0].table, "djmx");
    EXPECT_EQ(report.skipped[0].row, 3);
    EXPECT_NE(report.skipped[0].reason.find("订单不存在"), std::string::npos);
    EXPECT_NE(report.skipped[0].reason.find("20990101000000"), std::string::npos);

    // The upgrade completed the schema: newer columns and the write-off table.
    EXPECT_EQ(Text(*db, "select count(*) from custominfo where QQ is null"), "3");
    EXPECT_TRUE(db->hasTable("hxjl"));
    EXPECT_EQ(Text(*db, "select count(*) from djmx where shuchufei is null"), "3");
    // The file's column this program has not is named, not silently dropped.
    ASSERT_EQ(report.shopTables[0].table, "custominfo");
    EXPECT_EQ(report.shopTables[0].columnsLeftOut, std::vector<std::string>{"ID"});

    // Operators: the file's accounts replace the seeded one; passwords only as hashes.
    EXPECT_EQ(Text(*db, "select count(*) from czqx"), "2");
    const std::string stored = Text(*db, "select psw from czqx where logo='管理员'");
    EXPECT_TRUE(IsPasswordHash(stored));
    EXPECT_TRUE(CheckPassword(stored, "999").matches);
    EXPECT_FALSE(CheckPassword(stored, "888").matches);
    EXPECT_EQ(Text(*db, "select psw from czqx where logo='店员'"), "<NULL>");
    EXPECT_EQ(Text(*db, "select kd from czqx where logo='店员'"), "1");
    EXPECT_EQ(report.text().find("999"), std::string::npos);
}

TEST(LegacyImport, TheLedgerAgreesBeforeAndAfterAndGoesOn) {
    TempFolder folder;
    const MemoryTableSource shop = LegacyShop();
    LegacyImport import(shop);
    import.write(folder / "mydb.mdb", "888");
    const LegacyImportReport& report = import.report();
    // The file's last movement is the latest, whatever its number said.
    EXPECT_EQ(report.before.balances.at("张三").text(), "150.00");
    EXPECT_EQ(report.before.balances.at("李四").text(), "100.00");
    EXPECT_EQ(report.before.totalBalance.text(), "250.00");
    EXPECT_EQ(report.before.debts.at("张三").text(), "-50.00");
    EXPECT_EQ(report.before.debts.at("李四").text(), "-25.00");
    EXPECT_EQ(report.before.totalDebt.text(), "-75.00");
    // The figures taken before and after the import must be equal, and the report then states that
    // the accounts agree.
    EXPECT_EQ(report.after, report.before);
    EXPECT_NE(report.text().find("账目一致"), std::string::npos);

    // The program books on from the imported balance.
    auto db = Database::open(folder / "mydb.mdb");
    // A top-up of 20.00 lands on 张三's imported 150.00, giving 170.00, and the total 250.00 becomes
    // 270.00.
    DepositLedger ledger(*db);
    ledger.book("张三", LocalDateTime{2026, 12, 13, 9, 0, 0}, DepositLedger::kTopUp, "+20.00",
                "管理员", "");
    EXPECT_EQ(ledger.balanceText("张三"), "170.00");
    EXPECT_EQ(LedgerFigures::Of(*db).totalBalance.text(), "270.00");
}

// LegacyShop(false) lacks the later tables, yet the database still gets yck and hxjl. With no
// operators in the file, the only operator is 管理员 with the password given to write(), and no
// balances come from the file.
TEST(LegacyImport, AnOldFileWithoutTheLaterTablesComesOutComplete) {
    TempFolder folder;
    const MemoryTableSource shop = LegacyShop(false);
    LegacyImport import(shop);
    import.write(folder / "mydb.mdb", "321");
    auto db = Database::open(folder / "mydb.mdb");
    EXPECT_TRUE(db->hasTable("yck"));
    EXPECT_TRUE(db->hasTable("hxjl"));
    EXPECT_EQ(Text(*db, "select logo from czqx"), "管理员");
    EXPECT_TRUE(CheckPassword(Text(*db, "select psw from czqx"), "321").matches);
    EXPECT_EQ(import.report().after, import.report().before);
    EXPECT_TRUE(import.report().before.balances.empty());
}

// A file without the shop's tables is refused, and its report still lists each table as its
// tab-separated name and row count.
TEST(LegacyImport, AFileWithoutTheShopsTablesIsNotImported) {
    MemoryTableSource other;
    other.add(fotodesk::testing::MakeLegacyTable("Orders", {"OrderID"}, {{LegacyCell("1")}}));
    LegacyImport import(other);
    EXPECT_FALSE(import.holdsShopTables());
    EXPECT_NE(import.report().text().find("表\tOrders\t1"), std::string::npos);
}

// Each test gets its own tools and shop folders. The fake reader written into tools answers any
// file with LegacyShop(), so the header checks run on the real Jet file from accessFile() while
// the content is always the shop's. move() builds a fresh LegacyMove over the shop folder and the
// fixed clock on each call.
class LegacyMoveTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!HaveFixtures()) {
            GTEST_SKIP() << "no fixtures";
        }
        reader = WriteFakeReader(tools.path(), LegacyShop());
    }
    LegacyMove move() const {
        return LegacyMove(DataFolder(shop.path()), LegacyReaderProcess(reader), clock);
    }
    std::filesystem::path accessFile() const {
        return CopyFixture("DateTestDatabase.mdb", tools / "old.mdb");
    }

    TempFolder tools;
    TempFolder shop;
    std::filesystem::path reader;
    // The fixed time, as digits yyyyMMddHHmmss, names both the second kept Access file and the
    // backup.
    FixedClock clock{LocalDateTime{2026, 12, 13, 9, 15, 0}};
};

// When the data folder's own mydb.mdb is an Access file, it is moved byte for byte to
// mydb.jet.mdb. The new database takes its name with owner-only read and write permission, and
// DatabaseBackup recognises it as the system database.
TEST_F(LegacyMoveTest, TheDataFoldersOwnAccessFileIsKeptBesideTheNewDatabase) {
    const auto own = CopyFixture("DateTestDatabase.mdb", shop / "mydb.mdb");
    const std::string original = ReadBytes(own);
    const LegacyMove::Outcome outcome = move().run(own, {});
    ASSERT_TRUE(outcome.imported) << outcome.message;
    EXPECT_EQ(outcome.keptJetFile, shop / "mydb.jet.mdb");
    EXPECT_EQ(ReadBytes(shop / "mydb.jet.mdb"), original);
    EXPECT_TRUE(DatabaseBackup::IsSystemDatabase(shop / "mydb.mdb"));
    EXPECT_EQ(
        std::filesystem::status(shop / "mydb.mdb").permissions() & std::filesystem::perms::all,
        std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // A second Access file in its place gets a name of its own; nothing is overwritten.
    CopyFixture("DateTestDatabase.mdb", shop / "mydb.mdb");
    const LegacyMove::Outcome again = move().run(shop / "mydb.mdb", {});
    ASSERT_TRUE(again.imported) << again.message;
    // mydb.jet.mdb is already taken, so the second kept copy adds the clock's time to its name.
    EXPECT_EQ(again.keptJetFile, shop / "mydb.jet-20261213091500.mdb");
    EXPECT_EQ(ReadBytes(shop / "mydb.jet.mdb"), original);
    EXPECT_EQ(Listing(shop.path()),
              (std::set<std::string>{"mydb.mdb", "mydb.jet.mdb", "mydb.jet-20261213091500.mdb"}));
}

TEST_F(LegacyMoveTest, AnExistingDatabaseIsReplacedOnlyWhenAskedAndThenBackedUp) {
    {
        // The inner block closes the database before its bytes are read for comparison.
        auto db = Database::create(shop / "mydb.mdb");
        db->executeScript(
            "CREATE TABLE custominfo(kh TEXT); INSERT INTO custominfo VALUES('老客户');"
            "CREATE TABLE ywkd(kh TEXT); CREATE TABLE pmj(kh TEXT);"
            "CREATE TABLE lsdj(dh TEXT); CREATE TABLE djmx(dh TEXT);");
    }
    const std::string before = ReadBytes(shop / "mydb.mdb");
    const auto source = accessFile();
    // Without replace, the move refuses with kExistsMessage and the folder stays exactly as it
    // was.
    LegacyMove::Outcome refused = move().run(source, {});
    EXPECT_FALSE(refused.imported);
    EXPECT_EQ(refused.message, LegacyMove::kExistsMessage);
    EXPECT_EQ(ReadBytes(shop / "mydb.mdb"), before);
    EXPECT_EQ(Listing(shop.path()), std::set<std::string>{"mydb.mdb"});

    // With replace, the old database is first backed up under bak with a name from the clock. The
    // backup keeps its one customer, the new database has the three imported ones, and the source
    // file is unchanged.
    LegacyMove::Outcome replaced = move().run(source, {.replace = true});
    ASSERT_TRUE(replaced.imported) << replaced.message;
    EXPECT_EQ(replaced.backup, shop / "bak" / "20261213091500.mdb");
    auto backup = Database::open(replaced.backup);
    EXPECT_EQ(Text(*backup, "select kh from custominfo"), "老客户");
    auto db = Database::open(shop / "mydb.mdb");
    EXPECT_EQ(Text(*db, "select count(*) from custominfo"), "3");
    EXPECT_EQ(ReadBytes(source), ReadBytes(LegacyFixture("DateTestDatabase.mdb")));
}

TEST_F(LegacyMoveTest, ADryRunReportsEverythingAndWritesNothing) {
    const auto source = accessFile();
    // Runs once on an empty folder and once with an empty database in place. Even with a database
    // present and no replace, a dry run succeeds, fills the report as if written, and leaves the
    // folder listing unchanged.
    for (bool withDatabase : {false, true}) {
        if (withDatabase) {
            Database::create(shop / "mydb.mdb");
        }
        const std::set<std::string> listing = Listing(shop.path());
        LegacyMove::Outcome outcome = move().run(source, {.dryRun = true});
        ASSERT_TRUE(outcome.imported) << outcome.message;
        ASSERT_TRUE(outcome.report);
        EXPECT_TRUE(outcome.report->written);
        EXPECT_EQ(outcome.report->after, outcome.report->before);
        // The expected per-table row counts add up to 17.
        EXPECT_EQ(outcome.report->rowsWritten(), 3 + 2 + 1 + 3 + 3 + 3 + 2);
        EXPECT_EQ(Listing(shop.path()), listing);
    }
}

TEST_F(LegacyMoveTest, PasswordsAndEncryptionAreCheckedBeforeReading) {
    const auto source = tools / "locked.mdb";
    WriteBytes(source, WithPassword("DateTestDatabase.mdb", u"5148390"));
    // The shop's own password (the setting's default) opens it.
    LegacyMove::Outcome outcome = move().run(source, {.dryRun = true});
    EXPECT_TRUE(outcome.imported) << outcome.message;

    // A wrong password stops the move with kPasswordMessage, whose text never contains the
    // password tried.
    WriteBytes(source, WithPassword("DateTestDatabase.mdb", u"secret"));
    outcome = move().run(source, {});
    EXPECT_FALSE(outcome.imported);
    EXPECT_EQ(outcome.message, LegacyMove::kPasswordMessage);
    EXPECT_EQ(outcome.message.find("secret"), std::string::npos);

    // Setting the header byte at 0x3e, between the two MaskJetHeader calls, makes the file count
    // as encrypted; the move stops with kEncryptedMessage and writes no database.
    std::string encrypted = ReadBytes(LegacyFixture("DateTestDatabase.mdb"));
    std::string header = encrypted.substr(0, 0x98);
    MaskJetHeader(header);
    header[0x3e] = 0x5a;
    MaskJetHeader(header);
    encrypted.replace(0, header.size(), header);
    WriteBytes(source, encrypted);
    outcome = move().run(source, {});
    EXPECT_EQ(outcome.message, LegacyMove::kEncryptedMessage);
    EXPECT_FALSE(std::filesystem::exists(shop / "mydb.mdb"));
}

// The real reader reads nwind.mdb, which holds none of the shop's tables. The move refuses, yet
// its report lists all nine tables with their row counts. A text file gives kNotAccessMessage and
// a missing path kNoFileMessage.
TEST_F(LegacyMoveTest, TheRealReaderShowsWhatAFileThatIsNotAShopsHolds) {
    LegacyMove::Outcome outcome =
        LegacyMove(DataFolder(shop.path()), kReader, clock).run(LegacyFixture("nwind.mdb"), {});
    EXPECT_FALSE(outcome.imported);
    EXPECT_EQ(outcome.message, LegacyMove::kNotShopMessage);
    ASSERT_TRUE(outcome.report);
    EXPECT_EQ(outcome.report->fileTables.size(), 9u);
    EXPECT_NE(outcome.report->text().find("表\tUmsätze\t830"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(shop / "mydb.mdb"));

    WriteBytes(tools / "text.mdb", "not a database");
    EXPECT_EQ(
        LegacyMove(DataFolder(shop.path()), kReader, clock).run(tools / "text.mdb", {}).message,
        LegacyMove::kNotAccessMessage);
    EXPECT_EQ(
        LegacyMove(DataFolder(shop.path()), kReader, clock).run(tools / "none.mdb", {}).message,
        LegacyMove::kNoFileMessage);
}
