/*
 * Tests the Database layer over its SQLite file: error codes and texts, refusing to open bad or
 * missing files or to overwrite existing ones, bound values, cells as optional text, nested
 * transactions and the durability settings. The last group runs commits while a RecordingVfs is
 * alive. It checks the recorded file calls for this order: journal synced, database synced, then
 * the journal deleted with a folder sync as the final call. TempFolder and TestDatabase supply the
 * files each test works on.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <fstream>

#include "FileBytes.h"
#include "RecordingVfs.h"
#include "TempFolder.h"
#include "TestDatabase.h"
#include "data/Database.h"
#include "schema/InitialDatabase.h"

namespace fotodesk {
namespace {

using testing::ReadBytes;

// The database layer's own codes keep the texts operators have always read, the file
// engine's words for the same failures.
TEST(DbErrorCodes, StandardTextsAreTheOnesOperatorsKnow) {
    // Walks every code from kError through kNotADatabase, compared by number with SQLite's result
    // codes. StandardText must equal sqlite3_errstr for the same number.
    for (int code = DbError::kError; code <= DbError::kNotADatabase; ++code) {
        EXPECT_STREQ(DbError::StandardText(static_cast<DbError::Code>(code)), sqlite3_errstr(code))
            << code;
    }
}

struct BadFileCase {
    const char* name;
    std::string bytes;
};

class OpenRefuses : public ::testing::TestWithParam<BadFileCase> {};

// Each bad file makes open throw. The file's bytes must be unchanged, and no journal may be left
// beside it.
TEST_P(OpenRefuses, AndLeavesTheFileUntouched) {
    testing::TempFolder dir;
    std::filesystem::path file = dir / "mydb.mdb";
    std::ofstream(file, std::ios::binary) << GetParam().bytes;
    EXPECT_THROW(Database::open(file), DbError);
    EXPECT_EQ(ReadBytes(file), GetParam().bytes);
    EXPECT_FALSE(std::filesystem::exists(dir / "mydb.mdb-journal"));
}

// Keeps the first 100 bytes of a fresh initial database, the length of an SQLite file header, so
// the file starts like a database but the rest is cut off.
std::string TruncatedDatabase() {
    testing::TempFolder dir;
    CreateInitialDatabase(dir / "full.mdb");
    std::string bytes = ReadBytes(dir / "full.mdb");
    return bytes.substr(0, 100);
}

// The last argument names each instance after its case, so a failure reads, for example,
// AndLeavesTheFileUntouched/empty.
INSTANTIATE_TEST_SUITE_P(Files, OpenRefuses,
                         ::testing::Values(BadFileCase{"empty", ""},
                                           BadFileCase{"text", "客户,电话\r\n张三,123\r\n"},
                                           BadFileCase{"truncated", TruncatedDatabase()}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// open throws for a missing path instead of creating an empty database there.
TEST(Database, MissingFileIsNotCreated) {
    testing::TempFolder dir;
    EXPECT_THROW(Database::open(dir / "mydb.mdb"), DbError);
    EXPECT_FALSE(std::filesystem::exists(dir / "mydb.mdb"));
}

TEST(Database, CreateRefusesAnExistingFileAndMakesItPrivate) {
    testing::TempFolder dir;
    std::ofstream(dir / "mydb.mdb") << "keep";
    // create refuses a path that already exists and leaves its contents as they were.
    EXPECT_THROW(Database::create(dir / "mydb.mdb"), DbError);
    EXPECT_EQ(ReadBytes(dir / "mydb.mdb"), "keep");

    Database::create(dir / "new.mdb");
    struct stat st {};
    ASSERT_EQ(stat((dir / "new.mdb").c_str(), &st), 0);
    // The 0777 mask drops the file-type bits, and 0600 means only the owner may read and write the
    // new file.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(Database, HostileTextsAreStoredAsValues) {
    testing::TestDatabase t;
    Database& db = t.db();
    // A 300-character name tests a long value, and "100%_done" carries both like wild cards.
    const std::string names[] = {"O'Brien", "x'); drop table custominfo; --", "照相馆😀",
                                 std::string(300, 'n'), "100%_done"};
    for (const std::string& name : names) {
        db.insert("custominfo", {{"kh", name}, {"tel", std::string("1")}});
    }
    for (const std::string& name : names) {
        Rows rows = db.query("select * from custominfo where kh=?", {name});
        ASSERT_EQ(rows.size(), 1u) << name;
        EXPECT_EQ(rows.front().text("kh"), name);
    }
    // A like search binds its text, so % and _ are the only wild cards.
    EXPECT_EQ(db.query("select kh from custominfo where kh like '%' || ? || '%'", {"'"}).size(),
              2u);
    EXPECT_TRUE(db.hasTable("custominfo"));
}

TEST(Database, CellsAreAbsentOrText) {
    testing::TestDatabase t;
    Database& db = t.db();
    db.insert("lsdj", {{"dh", std::string("1")},
                       {"je", std::string("12.50")},
                       {"xs", SqlValue{}},
                       {"sj", std::string("2013-05-06 08:03:09")}});
    Rows rows = db.query("select * from lsdj");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows.front().get("je"), "12.50");  // text stays text, with its zeros
    EXPECT_FALSE(rows.front().get("xs").has_value());
    // Column names are matched without regard to case, so "SJ" finds sj.
    EXPECT_EQ(rows.front().get("SJ"), "2013-05-06 08:03:09");
    // An unknown column throws instead of giving an absent value.
    EXPECT_THROW(rows.front().get("nosuch"), DbError);
    Rows counted = db.query("select count(*) as n from lsdj");
    // Even count(*) comes back as the text "1".
    EXPECT_EQ(counted.front().get("n"), "1");
}

TEST(Database, ErrorsCarryCodeDescriptionAndText) {
    testing::TestDatabase t;
    try {
        t.db().query("select * from nosuch");
        FAIL();
    } catch (const DbError& e) {
        // Description and messageText must both name the missing table.
        EXPECT_NE(e.code(), 0);
        EXPECT_NE(e.description().find("nosuch"), std::string::npos);
        EXPECT_NE(e.messageText().find("nosuch"), std::string::npos);
    }
    // One placeholder with no bound value throws.
    EXPECT_THROW(t.db().query("select * from custominfo where kh=?", {}), DbError);
}

TEST(Database, TransactionsStoreAllOrNothing) {
    testing::TestDatabase t;
    Database& db = t.db();
    {
        // The inner unit ends without a commit, which drops b. a, written by the outer unit,
        // survives the outer commit.
        Database::Transaction unit(db);
        db.insert("custominfo", {{"kh", std::string("a")}});
        {
            Database::Transaction inner(db);
            db.insert("custominfo", {{"kh", std::string("b")}});
        }  // not committed: b goes
        unit.commit();
    }
    {
        // This unit is never committed, so c is dropped when it goes out of scope.
        Database::Transaction unit(db);
        db.insert("custominfo", {{"kh", std::string("c")}});
    }
    Rows rows = db.query("select kh from custominfo");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows.front().text("kh"), "a");
}

TEST(Database, CommitsAreDurableInTheSingleFile) {
    testing::TestDatabase t;
    // Journal mode delete removes the rollback journal at commit, and synchronous 3 syncs more
    // often than FULL, so the committed row lives in the main file alone.
    Rows mode = t.db().query("PRAGMA journal_mode");
    EXPECT_EQ(mode.front().at(0), "delete");
    EXPECT_EQ(t.db().query("PRAGMA synchronous").front().at(0), "3");  // EXTRA
    t.db().insert("custominfo", {{"kh", std::string("saved")}});
    // A copy of the file taken now holds the row, with no side file needed.
    std::filesystem::copy_file(t.file(), t.folder() / "copy.mdb");
    EXPECT_FALSE(std::filesystem::exists(t.folder() / "mydb.mdb-wal"));
    auto copy = Database::open(t.folder() / "copy.mdb");
    EXPECT_EQ(copy->query("select * from custominfo where kh='saved'").size(), 1u);
}

// Writes that end with a commit: the whole initial database, a single insert, a unit of
// several statements.
struct CommitCase {
    const char* name;
    // Each write receives the vfs so it can clear the calls made while preparing the file, leaving
    // only the commit under test recorded.
    void (*write)(const std::filesystem::path& file, testing::RecordingVfs& vfs);
};

void WriteInitialDatabase(const std::filesystem::path& file, testing::RecordingVfs&) {
    CreateInitialDatabase(file);
}

void InsertOneRow(const std::filesystem::path& file, testing::RecordingVfs& vfs) {
    CreateInitialDatabase(file);
    auto db = Database::open(file);
    // The clear drops the calls made while creating and opening the file, leaving only those of
    // the insert.
    vfs.clear();
    db->insert("custominfo", {{"kh", std::string("saved")}});
}

void SaveUnitOfWork(const std::filesystem::path& file, testing::RecordingVfs& vfs) {
    CreateInitialDatabase(file);
    auto db = Database::open(file);
    // Only the unit with two inserts and its commit is recorded.
    vfs.clear();
    Database::Transaction unit(*db);
    db->insert("lsdj", {{"dh", std::string("1")}});
    db->insert("djmx", {{"dh", std::string("1")}});
    unit.commit();
}

class CommitReachesTheDisk : public ::testing::TestWithParam<CommitCase> {};

// The file layer sees the journal synced, then the database, then the journal deleted with
// its folder synced, so a power cut after the commit cannot bring the journal back.
TEST_P(CommitReachesTheDisk, JournalDeletionIsSyncedToTheFolder) {
    testing::TempFolder dir;
    const std::filesystem::path file = dir / "mydb.mdb";
    testing::RecordingVfs vfs;
    GetParam().write(file, vfs);

    using Call = testing::RecordingVfs::Call;
    const std::vector<Call>& calls = vfs.calls();
    // Scans backwards from index before (exclusive) for the latest call of that kind on a file
    // with that name. It returns calls.size() when there is none, which the ASSERT_LT checks then
    // catch.
    auto last = [&](Call::Kind kind, const std::string& name, size_t before) {
        for (size_t i = before; i-- > 0;) {
            if (calls[i].kind == kind && std::filesystem::path(calls[i].file).filename() == name) {
                return i;
            }
        }
        return calls.size();
    };
    const size_t deleted = last(Call::Delete, "mydb.mdb-journal", calls.size());
    ASSERT_LT(deleted, calls.size()) << "the journal was never deleted";
    // A nonzero flags value on the deletion is what this test takes as the request to sync the
    // folder.
    EXPECT_NE(calls[deleted].flags, 0) << "the folder is not synced after the deletion";
    // Searching only before the deletion finds the database sync that precedes it.
    const size_t fileSynced = last(Call::Sync, "mydb.mdb", deleted);
    ASSERT_LT(fileSynced, deleted) << "the database is not synced before the journal goes";
    // Searching before fileSynced requires the journal to have been synced before that database
    // sync.
    EXPECT_LT(last(Call::Sync, "mydb.mdb-journal", fileSynced), fileSynced)
        << "the journal is not synced before the database is written";
    // The journal deletion must be the last recorded call.
    EXPECT_EQ(deleted, calls.size() - 1) << "the commit goes on after the journal is deleted";
}

INSTANTIATE_TEST_SUITE_P(Writes, CommitReachesTheDisk,
                         ::testing::Values(CommitCase{"InitialDatabase", WriteInitialDatabase},
                                           CommitCase{"Insert", InsertOneRow},
                                           CommitCase{"UnitOfWork", SaveUnitOfWork}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace fotodesk
