/*
 * Exercises the backup and restore commands of the program's database. The covered areas are the
 * backup page's settings file, manual backups into a chosen folder, the automatic backup at exit,
 * restoring a backup over the live file, and removing copies that interrupted restores or backups
 * left behind. Most tests use the BackupTest fixture: a test database in its own data folder, a
 * scripted prompter, and a fixed clock that names every backup 20130506080309.mdb. Each expected
 * prompt must be queued with expectTell before the command runs, and finished() then checks that
 * every queued prompt was shown. Failure causes are compared as whole message strings, and
 * BackupCauses repeats the folder and disk failures on both database engines.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <random>

#include "EngineTest.h"
#include "FileBytes.h"
#include "RecordingVfs.h"
#include "ScriptedPrompter.h"
#include "SmallDisk.h"
#include "TestDatabase.h"
#include "WithoutPermissionOverride.h"
#include "backup/BackupRestore.h"
#include "backup/BackupSettings.h"
#include "backup/DatabaseBackup.h"
#include "common/Clock.h"
#include "common/EventLog.h"
#include "common/ProfileFile.h"
#include "schema/SchemaUpgrade.h"
#include "users/PasswordHash.h"

namespace fotodesk {
namespace {

namespace fs = std::filesystem;

using testing::ReadBytes;
using testing::WriteBytes;

// Returns the bare entry names of a folder, sorted so the comparisons below do not depend on
// directory order. A missing or unreadable folder gives an empty list: the error_code overload
// leaves the iterator at its end instead of throwing.
std::vector<std::string> FilesIn(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Opens a backup on its own and reads one value.
std::string QueryText(const fs::path& file, const std::string& sql) {
    auto db = Database::open(file);
    Rows rows = db->query(sql);
    // Takes the first column of the first row. No rows or a NULL value both give an empty string,
    // so counts and integrity_check results compare as plain text.
    return rows.empty() ? "" : rows.front().at(0).value_or("");
}

// Every operator of the database, each row as "column=value;..." (NULL without "="), in
// the order of their numbers; none without the table.
std::vector<std::string> Operators(Database& db) {
    // A file restored from before the operator table existed has no czqx; it yields an empty list
    // instead of being queried.
    if (!db.hasTable("czqx")) {
        return {};
    }
    Rows rows = db.query("select * from czqx order by bh");
    std::vector<std::string> lines;
    for (Rows::Row row : rows) {
        std::string line;
        for (size_t i = 0; i < rows.columns().size(); ++i) {
            // Columns follow the select * order; for example a row with bh 1 and a NULL psw
            // contributes "bh=1;psw;" for those two columns.
            line += rows.columns()[i] + (row.at(i) ? "=" + *row.at(i) : "") + ";";
        }
        lines.push_back(line);
    }
    return lines;
}

// Shared fixture: every test gets a fresh database and data folder, a prompter with nothing
// queued, and the same fixed moment, so backup names are predictable.
class BackupTest : public ::testing::Test {
protected:
    DataFolder folder() const { return t.dataFolder(); }
    void addOrder(const std::string& number) {
        // Inserts one lsdj row whose dh is the given number and whose khmc is "guest"; callers
        // count or list these rows to tell which backup holds which rows.
        t.db().insert("lsdj", {{"dh", number}, {"khmc", std::string("guest")}});
    }

    testing::TestDatabase t;
    testing::ScriptedPrompter prompter;
    // Any backup taken through this clock is named 20130506080309.mdb, which is why two backups in
    // one test land on the same name.
    FixedClock clock{LocalDateTime{2013, 5, 6, 8, 3, 9}};
};

// Without zero padding, month 1 day 11 and month 11 day 1 would both start "2013111"; the second
// and third cases prove the padded names differ.
TEST(BackupFileName, IsZeroPaddedSoMomentsNeverShareAName) {
    EXPECT_EQ(DatabaseBackup::FileName({2013, 5, 6, 8, 3, 9}), "20130506080309.mdb");
    EXPECT_EQ(DatabaseBackup::FileName({2013, 1, 11, 0, 0, 0}), "20130111000000.mdb");
    EXPECT_EQ(DatabaseBackup::FileName({2013, 11, 1, 0, 0, 0}), "20131101000000.mdb");
    EXPECT_EQ(DatabaseBackup::FileName({2026, 12, 31, 23, 59, 59}), "20261231235959.mdb");
}

TEST_F(BackupTest, PageOpeningWritesTheDefaultsAndSavingStoresBothKeys) {
    BackupRestore commands(folder(), prompter, clock);
    auto values = commands.openBackupPage();
    // The first opening on a fresh folder reports the bak folder under the data folder, turned
    // off, and writes exactly these two keys with CR LF line ends.
    EXPECT_EQ(values.folder, (t.folder().path() / "bak").string());
    EXPECT_FALSE(values.automatic);
    EXPECT_EQ(ReadBytes(folder().backupSettings()),
              "[BakSeting]\r\nBakPath=" + values.folder + "\r\nAutoBak=0\r\n");

    // A name with non-ASCII characters and a space checks that the path survives the round trip
    // through the settings file.
    const std::string chosen = (t.folder().path() / "备份 文件夹").string();
    prompter.expectTell("提示", BackupRestore::kSettingsSavedMessage);
    commands.saveSettings(chosen, true);
    ProfileFile file(folder().backupSettings());
    EXPECT_EQ(file.readString("BakSeting", "AutoBak", ""), "1");
    // GBK on disk.
    EXPECT_NE(ReadBytes(folder().backupSettings()).find("\xb1\xb8\xb7\xdd"), std::string::npos);
    // Reopening the page reads back what saveSettings stored rather than writing defaults again.
    values = commands.openBackupPage();
    EXPECT_EQ(values.folder, chosen);
    EXPECT_TRUE(values.automatic);

    // A folder path longer than 259 bytes is kept whole.
    const std::string deep = "/srv/" + std::string(300, 'd');
    prompter.expectTell("提示", BackupRestore::kSettingsSavedMessage);
    commands.saveSettings(deep, false);
    EXPECT_EQ(commands.openBackupPage().folder, deep);

    // Another value than 1 is off; the key stays as it is.
    file.writeString("BakSeting", "AutoBak", "2");
    // Only the exact value 1 turns automatic backup on; reading does not normalise the stored "2".
    EXPECT_FALSE(commands.openBackupPage().automatic);
    EXPECT_EQ(file.readString("BakSeting", "AutoBak", ""), "2");
    // finished() fails if any queued prompt was not shown; report() describes what differed.
    EXPECT_TRUE(prompter.finished()) << prompter.report();
}

// The target's three folders do not exist yet; backUpNow creates the whole chain.
TEST_F(BackupTest, BackupCreatesMissingFoldersAndReplacesTheSameSecond) {
    BackupRestore commands(folder(), prompter, clock);
    addOrder("20130506080000");
    const fs::path target = t.folder().path() / "a" / "b" / "c";
    prompter.expectTell("提示", BackupRestore::kBackedUpMessage);
    commands.backUpNow(target.string());
    EXPECT_EQ(FilesIn(target), std::vector<std::string>{"20130506080309.mdb"});
    EXPECT_EQ(QueryText(target / "20130506080309.mdb", "select dh from lsdj"), "20130506080000");

    addOrder("20130506080100");
    prompter.expectTell("提示", BackupRestore::kBackedUpMessage);
    // The fixed clock gives the second backup the same name, so it replaces the first; the count
    // of 2 shows the file holds the newer content.
    commands.backUpNow(target.string());
    EXPECT_EQ(FilesIn(target), std::vector<std::string>{"20130506080309.mdb"});
    EXPECT_EQ(QueryText(target / "20130506080309.mdb", "select count(*) from lsdj"), "2");

    struct stat info {};
    ASSERT_EQ(stat((target / "20130506080309.mdb").c_str(), &info), 0);
    // Only the owner may read or write a backup file.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // No prompt is queued for this call, so the check below needs an empty folder to end the
    // command without telling anything.
    commands.backUpNow("");  // nothing at all
    EXPECT_TRUE(prompter.finished()) << prompter.report();
}

TEST_F(BackupTest, UnwritableOrImpossibleFolderFailsWithoutLeavingAFile) {
    BackupRestore commands(folder(), prompter, clock);
    const fs::path aFile = t.folder().path() / "plain.txt";
    WriteBytes(aFile, "x");
    const fs::path locked = t.folder().path() / "locked";
    fs::create_directory(locked);
    // Read and execute only: the folder can be listed and entered, but nothing can be created in
    // it.
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    // The failure names its cause after the usual first sentence.
    const std::vector<std::pair<fs::path, std::string>> targets = {
        {aFile / "sub", "无法创建备份文件夹 " + (aFile / "sub").string() + "：路径中的 " +
                            aFile.string() + " 是文件，不是文件夹。"},
        {aFile, aFile.string() + " 是文件，不是文件夹，请另选备份文件夹。"},
        {"/proc/fotodesk-backup",
         "无法创建备份文件夹 /proc/fotodesk-backup：这个位置不能创建文件夹。"},
        {locked, "没有权限写入备份文件夹 " + locked.string() +
                     "，请另选文件夹，或请系统管理员开放写入权限。"},
        {locked / "sub", "无法创建备份文件夹 " + (locked / "sub").string() + "：没有权限。"},
    };
    {
        // Permissions stop root too while this lives.
        testing::WithoutPermissionOverride asAnybody;
        // Each target queues the fixed failure sentence followed by its own cause, so the message
        // must name the exact path and reason. The /proc case is a location where creating a
        // folder fails for a reason other than permission.
        for (const auto& [target, cause] : targets) {
            SCOPED_TRACE(target.string());
            prompter.expectTell("提示", BackupRestore::kBackupFailedMessage + cause);
            commands.backUpNow(target.string());
        }
    }
    // No failed attempt left a file, whether in the locked folder or beside the database.
    EXPECT_TRUE(FilesIn(locked).empty());
    EXPECT_EQ(FilesIn(t.folder().path()),
              (std::vector<std::string>{"locked", "mydb.mdb", "plain.txt"}));
    // Gives the owner full rights back so the locked folder does not block removal of the test
    // folder.
    fs::permissions(locked, fs::perms::owner_all);
    EXPECT_TRUE(prompter.finished()) << prompter.report();
}

// A disk that fills up while the copy is written: the operator learns that the disk is full
// and which folder it holds; nothing half-written stays, and once there is room again the
// same folder takes the backup.
TEST_F(BackupTest, AFullDiskIsNamedWithItsFolderAndLeavesNothingBehind) {
    // Keeps every event text written while it is installed as the event log.
    struct CollectingLog final : EventLog {
        void write(std::string_view event) override { events.emplace_back(event); }
        std::vector<std::string> events;
    } log;
    // SetEventLog returns the log that was installed; it is put back before the test ends so later
    // tests log as before.
    EventLog* previous = SetEventLog(&log);
    const fs::path bak = t.folder().path() / "bak";
    fs::create_directory(bak);
    BackupRestore commands(folder(), prompter, clock);
    const std::string cause =
        "备份文件夹 " + bak.string() + " 所在的磁盘已满，请腾出空间或另选文件夹。";
    {
        // While disk is in scope, writes under the canonical bak path fail as a full disk.
        testing::RecordingVfs disk;
        disk.fillDiskUnder(fs::canonical(bak).string());
        prompter.expectTell("提示", BackupRestore::kBackupFailedMessage + cause);
        commands.backUpNow(bak.string());
        EXPECT_TRUE(FilesIn(bak).empty());

        // At exit nobody is told: the log names the cause.
        WriteBytes(folder().backupSettings(),
                   "[BakSeting]\r\nBakPath=" + bak.string() + "\r\nAutoBak=1\r\n");
        // The automatic run returns false on failure and, having no window to report to, only
        // writes the event.
        EXPECT_FALSE(RunAutomaticBackup(folder(), clock));
        EXPECT_TRUE(FilesIn(bak).empty());
    }
    // Both failures are logged in call order: the manual one with the "backup into" prefix, the
    // one at exit with "backup at exit into", each followed by the same cause.
    EXPECT_EQ(log.events, (std::vector<std::string>{
                              "backup into " + bak.string() + " failed: " + cause,
                              "backup at exit into " + bak.string() + " failed: " + cause}));
    // Once the injected full disk is gone, the same folder takes a normal backup.
    prompter.expectTell("提示", BackupRestore::kBackedUpMessage);
    commands.backUpNow(bak.string());
    EXPECT_EQ(FilesIn(bak), std::vector<std::string>{"20130506080309.mdb"});
    SetEventLog(previous);
    EXPECT_TRUE(prompter.finished()) << prompter.report();
}

// A backup taken while the program holds the file open, in the middle of saving, is a
// complete database with every committed order and none of the unfinished one.
TEST_F(BackupTest, BackupWhileTheProgramWritesIsConsistent) {
    // Two hundred committed rows give the backup enough content to show that nothing committed is
    // lost.
    for (int i = 0; i < 200; ++i) {
        addOrder("committed" + std::to_string(i));
    }
    std::optional<fs::path> backup;
    {
        // The transaction is still open when BackUp runs, so its insert into lsdj and the djmx row
        // are uncommitted at that moment.
        Database::Transaction saving(t.db());
        addOrder("unfinished");
        t.db().insert("djmx", {{"dh", std::string("unfinished")}});
        // BackUp yields the path of the new file, or nothing if it failed.
        backup = DatabaseBackup::BackUp(t.file(), t.folder().path() / "bak", clock.now());
        saving.commit();
    }
    ASSERT_TRUE(backup);
    EXPECT_EQ(QueryText(*backup, "PRAGMA integrity_check"), "ok");
    EXPECT_EQ(QueryText(*backup, "select count(*) from lsdj"), "200");
    // The djmx row was only ever inside the open transaction, so a consistent copy has none.
    EXPECT_EQ(QueryText(*backup, "select count(*) from djmx"), "0");
    EXPECT_TRUE(DatabaseBackup::IsSystemDatabase(*backup));
    // The program's own connection goes on working.
    addOrder("after");
    // 202 = the 200 committed rows, plus "unfinished" committed at the end of the block, plus
    // "after".
    EXPECT_EQ(t.db().query("select count(*) from lsdj").front().text("count(*)"), "202");
}

// One automatic-backup scenario: an empty settings text means no settings file is written.
struct AutomaticCase {
    const char* name;
    const char* settings;        // Bak.ini content, CR LF; %s is the chosen folder
    const char* expectedFolder;  // relative to the data folder; nullptr: no backup
};

class AutomaticBackup : public BackupTest, public ::testing::WithParamInterface<AutomaticCase> {};

TEST_P(AutomaticBackup, RunsOnlyWhenAutoBakIsOne) {
    const AutomaticCase& c = GetParam();
    std::string settings = c.settings;
    // Only the first %s is replaced, by the data folder's "chosen" subfolder.
    if (auto at = settings.find("%s"); at != std::string::npos) {
        settings.replace(at, 2, (t.folder().path() / "chosen").string());
    }
    if (!settings.empty()) {
        WriteBytes(folder().backupSettings(), settings);
    }
    // Captured so the test can check the run at exit leaves the settings file byte for byte as it
    // was.
    const std::string before = ReadBytes(folder().backupSettings());
    EXPECT_EQ(RunAutomaticBackup(folder(), clock), c.expectedFolder != nullptr);
    for (const char* name : {"bak", "chosen"}) {
        // At most one of bak and chosen may hold the backup, and only the one the case names.
        bool expected = c.expectedFolder && std::string(c.expectedFolder) == name;
        EXPECT_EQ(fs::exists(t.folder().path() / name / "20130506080309.mdb"), expected) << name;
    }
    // No default is written at exit.
    EXPECT_EQ(ReadBytes(folder().backupSettings()), before);
}

// AutoBak must be exactly 1, so 11 and a missing key mean off. A missing or empty BakPath falls
// back to the bak folder.
INSTANTIATE_TEST_SUITE_P(
    Cases, AutomaticBackup,
    ::testing::Values(
        AutomaticCase{"NoFile", "", nullptr},
        AutomaticCase{"Off", "[BakSeting]\r\nBakPath=%s\r\nAutoBak=0\r\n", nullptr},
        AutomaticCase{"OtherValue", "[BakSeting]\r\nBakPath=%s\r\nAutoBak=11\r\n", nullptr},
        AutomaticCase{"KeyMissing", "[BakSeting]\r\nBakPath=%s\r\n", nullptr},
        AutomaticCase{"On", "[BakSeting]\r\nBakPath=%s\r\nAutoBak=1\r\n", "chosen"},
        AutomaticCase{"OnWithoutFolder", "[BakSeting]\r\nAutoBak=1\r\n", "bak"},
        AutomaticCase{"OnWithEmptyFolder", "[BakSeting]\r\nBakPath=\r\nAutoBak=1\r\n", "bak"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// The backup at exit runs after the window has gone: only the log tells that it failed.
TEST_F(BackupTest, ABackupAtExitThatFailsIsLogged) {
    // Collects the logged events, as in the full-disk test.
    struct CollectingLog final : EventLog {
        void write(std::string_view event) override { events.emplace_back(event); }
        std::vector<std::string> events;
    } log;
    // A folder that cannot be made: its parent is a file.
    WriteBytes(t.folder().path() / "file", "x");
    WriteBytes(folder().backupSettings(),
               "[BakSeting]\r\nBakPath=" + (t.folder().path() / "file" / "bak").string() +
                   "\r\nAutoBak=1\r\n");
    EventLog* previous = SetEventLog(&log);
    // The folder cannot be created, so the run at exit returns false and writes one event with the
    // cause.
    EXPECT_FALSE(RunAutomaticBackup(folder(), clock));
    SetEventLog(previous);
    const fs::path bak = t.folder().path() / "file" / "bak";
    EXPECT_EQ(log.events, std::vector<std::string>{
                              "backup at exit into " + bak.string() +
                              " failed: 无法创建备份文件夹 " + bak.string() + "：路径中的 " +
                              (t.folder().path() / "file").string() + " 是文件，不是文件夹。"});
}

// The backup holds only "before-backup"; "after-backup" exists only in the live file and must
// vanish with the restore.
TEST_F(BackupTest, RestorePutsTheBackupInPlaceAfterTheConnectionIsClosed) {
    addOrder("before-backup");
    auto backup = DatabaseBackup::BackUp(t.file(), t.folder().path() / "bak", clock.now());
    ASSERT_TRUE(backup);
    addOrder("after-backup");

    BackupRestore commands(folder(), prompter, clock);
    bool closed = false;
    prompter.expectTell("提示", BackupRestore::kRestoredMessage);
    // The callback closes the program's own connection; restoreNow calls it before putting the
    // backup in place.
    auto after = commands.restoreNow(backup->string(), [&] {
        closed = true;
        t.close();
    });
    EXPECT_TRUE(closed);
    // A successful restore asks the caller to end the program.
    EXPECT_EQ(after, BackupRestore::AfterRestore::EndProgram);
    EXPECT_EQ(QueryText(t.file(), "select group_concat(dh) from lsdj"), "before-backup");
    // Only the backup folder and the database remain, with no staged copy beside them.
    EXPECT_EQ(FilesIn(t.folder().path()), (std::vector<std::string>{"bak", "mydb.mdb"}));
    EXPECT_TRUE(prompter.finished()) << prompter.report();
}

TEST_F(BackupTest, RestoreRefusesWhatIsNotADatabaseOfThisSystem) {
    const fs::path dir = t.folder().path() / "candidates";
    fs::create_directory(dir);
    auto backup = DatabaseBackup::BackUp(t.file(), dir, clock.now());
    ASSERT_TRUE(backup);
    const std::string good = ReadBytes(*backup);

    WriteBytes(dir / "text.mdb", "这不是数据库\r\n");
    WriteBytes(dir / "empty.mdb", "");
    WriteBytes(dir / "truncated.mdb", good.substr(0, good.size() / 2));
    std::string damaged = good;
    // From byte 4096 on, every 97th byte is altered while the start of the file stays intact, so
    // the damage lies past the file's beginning.
    for (size_t i = 4096; i < damaged.size(); i += 97) {
        damaged[i] = static_cast<char>(damaged[i] ^ 0x5a);
    }
    WriteBytes(dir / "damaged.mdb", damaged);
    {
        // A valid database, but without any of the system's tables.
        auto other = Database::create(dir / "other.mdb");
        other->executeScript(
            "CREATE TABLE notes(id INTEGER, body TEXT); "
            "INSERT INTO notes VALUES(1,'hello');");
    }
    {
        // A database that lacks one of the system's tables.
        auto partial = Database::create(dir / "partial.mdb");
        partial->executeScript(
            "CREATE TABLE custominfo(kh TEXT); CREATE TABLE ywkd(kh TEXT);"
            "CREATE TABLE pmj(kh TEXT); CREATE TABLE lsdj(dh TEXT);");
    }

    addOrder("current");
    // Snapshot of the live file; every refused restore must leave it byte for byte unchanged.
    const std::string current = ReadBytes(t.file());
    BackupRestore commands(folder(), prompter, clock);
    // missing.mdb is never created, so a path that does not exist is refused like the rest.
    for (const char* name : {"text.mdb", "empty.mdb", "truncated.mdb", "damaged.mdb", "other.mdb",
                             "partial.mdb", "missing.mdb"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(DatabaseBackup::IsSystemDatabase(dir / name));
        prompter.expectTell("提示", BackupRestore::kRestoreFailedMessage);
        bool closed = false;
        // A refused file never reaches the closing step, and the program keeps running.
        auto after = commands.restoreNow((dir / name).string(), [&] { closed = true; });
        EXPECT_EQ(after, BackupRestore::AfterRestore::KeepRunning);
        EXPECT_FALSE(closed);
        EXPECT_EQ(ReadBytes(t.file()), current);
    }
    EXPECT_EQ(FilesIn(t.folder().path()), (std::vector<std::string>{"candidates", "mydb.mdb"}));
    EXPECT_TRUE(t.db().query("select * from lsdj where dh='current'").size() == 1);

    prompter.expectTell("提示", BackupRestore::kNoRestoreFileMessage);
    // An empty path gets its own message, and the callback fails the test if it is ever invoked.
    EXPECT_EQ(commands.restoreNow("", [] { FAIL() << "closed for nothing"; }),
              BackupRestore::AfterRestore::KeepRunning);
    EXPECT_TRUE(prompter.finished()) << prompter.report();
}

struct RestoreOperatorsCase {
    const char* name;
    // Selects whether czqx is dropped from the backup before the restore.
    bool backupHasOperators;  // a file from before the operator table has none
};

class RestoreOperators : public BackupTest,
                         public ::testing::WithParamInterface<RestoreOperatorsCase> {};

// Who may log in after a restore: the backup's operators when it has them, else the ones
// the database had; either way the next start seeds no administrator.
TEST_P(RestoreOperators, ComeFromTheBackupOrStayAsTheyWere) {
    addOrder("before-backup");
    auto backup = DatabaseBackup::BackUp(t.file(), t.folder().path() / "bak", clock.now());
    ASSERT_TRUE(backup);
    std::vector<std::string> expected;
    {
        // The backup is opened in its own scope so its connection is closed before the restore
        // copies it.
        auto file = Database::open(*backup);
        if (GetParam().backupHasOperators) {
            expected = Operators(*file);
        } else {
            file->execute("drop table czqx");
        }
    }
    // After the backup the administrator's password changes and a cashier is added.
    t.db().execute("update czqx set psw=? where logo=?",
                   {HashPassword("secret"), std::string(SchemaUpgrade::kAdministratorName)});
    t.db().insert("czqx", {{"logo", std::string("收银")},
                           {"zsxm", std::string("王芳")},
                           {"psw", HashPassword("1234")},
                           {"gly", std::string("0")},
                           {"ywdj", std::string("1")}});
    // Without the table in the backup, the expected list is the live one, including the new
    // cashier.
    if (!GetParam().backupHasOperators) {
        expected = Operators(t.db());
    }
    // An empty expectation would make both comparisons below pass trivially.
    ASSERT_EQ(expected.empty(), false);

    BackupRestore commands(folder(), prompter, clock);
    prompter.expectTell("提示", BackupRestore::kRestoredMessage);
    EXPECT_EQ(commands.restoreNow(backup->string(), [&] { t.close(); }),
              BackupRestore::AfterRestore::EndProgram);
    EXPECT_EQ(FilesIn(t.folder().path()), (std::vector<std::string>{"bak", "mydb.mdb"}));

    auto restored = Database::open(t.file());
    EXPECT_EQ(restored->query("select group_concat(dh) from lsdj").front().at(0), "before-backup");
    EXPECT_EQ(Operators(*restored), expected);
    testing::ScriptedPrompter quiet;
    // The upgrade runs on the restored file with a prompter that has nothing queued; the operator
    // list must come out unchanged.
    SchemaUpgrade::run(*restored, quiet, "777");
    EXPECT_EQ(Operators(*restored), expected);
    EXPECT_TRUE(quiet.finished()) << quiet.report();
    EXPECT_TRUE(prompter.finished()) << prompter.report();
}

INSTANTIATE_TEST_SUITE_P(Backups, RestoreOperators,
                         ::testing::Values(RestoreOperatorsCase{"WithOperatorTable", true},
                                           RestoreOperatorsCase{"WithoutOperatorTable", false}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// A name to plant beside the database and whether the leftover sweep must delete it.
struct FileCase {
    std::string name;
    bool removed;
};

// A start finds what restores cut off before the rename left beside the database, and
// removes that and nothing else.
TEST_F(BackupTest, StartRemovesOnlyTheStagedCopiesOfCutOffRestores) {
    const fs::path dir = t.folder().path();
    // Only the database's name, then ".tmp-", then digits, with an optional "-journal", counts as
    // staged. So tmp-17 goes, while tmp-old, tmp-, tmp-4242.bak and other files' tmp names stay.
    const std::vector<FileCase> files = {
        {"mydb.mdb.tmp-4242", true},      {"mydb.mdb.tmp-4242-journal", true},
        {"mydb.mdb.tmp-17", true},        {"mydb.mdb.tmp-old", false},
        {"mydb.mdb.tmp-4242.bak", false}, {"mydb.mdb.tmp-", false},
        {"mydb.mdb.bak", false},          {"other.mdb.tmp-4242", false},
        {"print.ini.tmp-4242", false},    {"20130506080309.mdb.tmp-4242", false},
    };
    const std::string database = ReadBytes(t.file());
    for (const FileCase& file : files) {
        // Every planted file holds real database bytes, so content alone cannot tell the sweep
        // which file to keep.
        WriteBytes(dir / file.name, database);
    }
    // A folder or a link under such a name was not written by a restore.
    fs::create_directory(dir / "mydb.mdb.tmp-77");
    fs::create_symlink(dir / "mydb.mdb.bak", dir / "mydb.mdb.tmp-78");
    // The connection is closed first; the sweep runs as a start would, before any connection
    // opens.
    t.close();

    DatabaseBackup::RemoveLeftoverStagedCopies(t.file());
    for (const FileCase& file : files) {
        EXPECT_EQ(fs::exists(dir / file.name), !file.removed) << file.name;
    }
    EXPECT_TRUE(fs::is_directory(dir / "mydb.mdb.tmp-77"));
    EXPECT_TRUE(fs::is_symlink(dir / "mydb.mdb.tmp-78"));
    // The database itself is untouched by the sweep.
    EXPECT_EQ(ReadBytes(t.file()), database);
}

// A backup clears the copies that earlier backups into its folder never finished, once
// they are old enough that no backup can still be writing them.
TEST_F(BackupTest, BackupRemovesOnlyOldUnfinishedBackupCopies) {
    struct AgedFileCase {
        std::string name;
        bool old;
        bool removed;
    };
    // A leftover must be a fourteen-digit backup name, then ".mdb.tmp-" and digits (optionally
    // "-journal"), and older than kLeftoverAge. The thirteen-digit name and the "tmp-x" suffix do
    // not match.
    const std::vector<AgedFileCase> files = {
        {"20130101000000.mdb.tmp-4242", true, true},
        {"20130101000000.mdb.tmp-4242-journal", true, true},
        {"20130101000000.mdb.tmp-4243", false, false},  // another program's, being written
        {"20130101000000.mdb", true, false},            // a finished backup
        {"2013011000000.mdb.tmp-1", true, false},
        {"20130101000000.mdb.tmp-x", true, false},
        {"notes.mdb.tmp-9", true, false},
        {"mydb.mdb.tmp-9", true, false},
    };
    const fs::path bak = t.folder().path() / "bak";
    fs::create_directory(bak);
    // One minute beyond kLeftoverAge keeps the old files clear of the age boundary.
    const auto longAgo =
        fs::file_time_type::clock::now() - DatabaseBackup::kLeftoverAge - std::chrono::minutes(1);
    for (const AgedFileCase& file : files) {
        WriteBytes(bak / file.name, "copy");
        if (file.old) {
            fs::last_write_time(bak / file.name, longAgo);
        }
    }

    BackupRestore commands(folder(), prompter, clock);
    prompter.expectTell("提示", BackupRestore::kBackedUpMessage);
    // The cleanup happens as part of an ordinary backup into the folder.
    commands.backUpNow(bak.string());
    for (const AgedFileCase& file : files) {
        EXPECT_EQ(fs::exists(bak / file.name), !file.removed) << file.name;
    }
    EXPECT_TRUE(fs::exists(bak / "20130506080309.mdb"));
    EXPECT_TRUE(prompter.finished()) << prompter.report();
}

// The same causes on both engines: the file's online backup and the server's pg_dump.
class BackupCauses : public testing::EngineTest {
protected:
    // Backs up into the folder through the backup page and expects the failure with the cause.
    void expectFailure(testing::TestDatabase& t, const fs::path& target, const std::string& cause) {
        // A fresh prompter and clock for each call, so every failure is checked on its own.
        SCOPED_TRACE(target.string());
        testing::ScriptedPrompter prompter;
        FixedClock clock{LocalDateTime{2013, 5, 6, 8, 3, 9}};
        BackupRestore commands(t.dataFolder(), prompter, clock);
        prompter.expectTell("提示", BackupRestore::kBackupFailedMessage + cause);
        commands.backUpNow(target.string());
        EXPECT_TRUE(prompter.finished()) << prompter.report();
    }

    // Orders whose numbers do not compress, so that a backup of them is larger than size.
    static void AddIncompressibleOrders(Database& db, size_t bytes) {
        // A fixed seed makes the inserted data the same on every run.
        std::mt19937_64 random(42);
        // One transaction for all inserts instead of one per row.
        Database::Transaction unit(db);
        // Each row adds 64 hex characters; 256 * 1024 bytes therefore means 262144 / 64 = 4096
        // rows.
        for (size_t written = 0; written < bytes; written += 64) {
            // 64 hex digits plus the terminating null.
            char number[65];
            std::snprintf(number, sizeof number, "%016llx%016llx%016llx%016llx",
                          static_cast<unsigned long long>(random()),
                          static_cast<unsigned long long>(random()),
                          static_cast<unsigned long long>(random()),
                          static_cast<unsigned long long>(random()));
            db.insert("lsdj", {{"dh", std::string(number)}, {"khmc", std::string("guest")}});
        }
        unit.commit();
    }
};

TEST_P(BackupCauses, FoldersThatCannotTakeABackupAreNamed) {
    testing::TestDatabase t(GetParam());
    const fs::path aFile = t.folder().path() / "plain.txt";
    WriteBytes(aFile, "x");
    const fs::path locked = t.folder().path() / "locked";
    fs::create_directory(locked);
    // Listable but not writable, as in the test above.
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    {
        testing::WithoutPermissionOverride asAnybody;
        expectFailure(t, aFile / "bak",
                      "无法创建备份文件夹 " + (aFile / "bak").string() + "：路径中的 " +
                          aFile.string() + " 是文件，不是文件夹。");
        expectFailure(t, aFile, aFile.string() + " 是文件，不是文件夹，请另选备份文件夹。");
        expectFailure(t, locked,
                      "没有权限写入备份文件夹 " + locked.string() +
                          "，请另选文件夹，或请系统管理员开放写入权限。");
        expectFailure(t, locked / "a" / "b",
                      "无法创建备份文件夹 " + (locked / "a" / "b").string() + "：没有权限。");
    }
    EXPECT_TRUE(FilesIn(locked).empty());
    fs::permissions(locked, fs::perms::owner_all);

    // The read-only disk checks run only where a small disk can be mounted.
    testing::SmallDisk readOnly("64k", testing::SmallDisk::ReadOnly);
    if (readOnly.available()) {
        expectFailure(
            t, readOnly.path(),
            "备份文件夹 " + readOnly.path().string() + " 所在的磁盘是只读的，请另选文件夹。");
        expectFailure(
            t, readOnly.path() / "bak",
            "无法创建备份文件夹 " + (readOnly.path() / "bak").string() + "：磁盘是只读的。");
        EXPECT_TRUE(FilesIn(readOnly.path()).empty());
    }
}

// A real disk that is too small for the backup: told as full, with its folder; nothing is
// left on it; the next backup into a folder with room is complete.
TEST_P(BackupCauses, AFullDiskIsNamedWithItsFolder) {
    testing::SmallDisk disk("64k");
    if (!disk.available()) {
        GTEST_SKIP() << "no right to mount a small disk here; the injected full disk of "
                        "AFullDiskIsNamedWithItsFolderAndLeavesNothingBehind stands in";
    }
    testing::TestDatabase t(GetParam());
    // 256 KiB of random digits cannot fit on a 64k disk, compressed or not.
    AddIncompressibleOrders(t.db(), 256 * 1024);
    expectFailure(
        t, disk.path(),
        "备份文件夹 " + disk.path().string() + " 所在的磁盘已满，请腾出空间或另选文件夹。");
    EXPECT_TRUE(FilesIn(disk.path()).empty());

    testing::ScriptedPrompter prompter;
    FixedClock clock{LocalDateTime{2013, 5, 6, 8, 3, 9}};
    BackupRestore commands(t.dataFolder(), prompter, clock);
    prompter.expectTell("提示", BackupRestore::kBackedUpMessage);
    commands.backUpNow((t.folder().path() / "bak").string());
    // The fallback folder under the data folder has room, so the backup completes there.
    EXPECT_EQ(FilesIn(t.folder().path() / "bak"), std::vector<std::string>{"20130506080309.mdb"});
    EXPECT_TRUE(prompter.finished()) << prompter.report();
}

// Runs every BackupCauses test once per database engine.
FOTODESK_ON_BOTH_ENGINES(BackupCauses);

}  // namespace
}  // namespace fotodesk
