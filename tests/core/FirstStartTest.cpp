/*
 * Tests the start that runs when the shop database is missing, and the first shop set-up that
 * follows a new database. MissingDatabaseStart::Find classifies a data folder, Backups lists the
 * copies that can be restored, and run drives a dialogue through two scripted partners: the
 * prompter answers yes/no questions and plain messages in the order they are expected, while
 * ScriptedQuestions answers the window's choice and folder picker from queues. run returns the
 * opened data folder or nothing, and takeLock hands over the single-instance lock for a folder the
 * start created or moved to. The ShopSetup tests then check what apply and skip write into the
 * print, backup and app settings files.
 */
#include <gtest/gtest.h>

#include <deque>
#include <fstream>

#include "FileBytes.h"
#include "ScriptedPrompter.h"
#include "TempFolder.h"
#include "backup/BackupSettings.h"
#include "backup/DatabaseBackup.h"
#include "common/AppSettings.h"
#include "common/Clock.h"
#include "common/ProfileFile.h"
#include "common/SingleInstance.h"
#include "data/Database.h"
#include "print/PrintSettings.h"
#include "print/PrintSettingsForm.h"
#include "print/ShopSetup.h"
#include "schema/InitialDatabase.h"
#include "schema/MissingDatabaseStart.h"

namespace fotodesk {
namespace {

using Start = MissingDatabaseStart;
using Situation = MissingDatabaseStart::Situation;
using Choice = MissingDatabaseStart::Choice;

// Answers the window's questions from a script and records what they offered.
class ScriptedQuestions : public Start::Questions {
public:
    // Choices are handed out front first, one per call to chooseForShopFolder; a run that asks
    // more often than scripted fails the test.
    std::deque<Choice> choices;
    // Picker results are given in order; nullopt stands for a cancelled picker.
    std::deque<std::optional<std::filesystem::path>> folders;
    // Every text and offered backup is recorded, even when the script has run out, so a test can
    // check how often the window was shown and what it offered each time.
    std::vector<std::optional<std::filesystem::path>> offeredBackups;
    std::vector<std::string> texts;

    Choice chooseForShopFolder(const std::string& text,
                               const std::optional<std::filesystem::path>& backup) override {
        texts.push_back(text);
        offeredBackups.push_back(backup);
        // Quit on an empty script ends run instead of letting it loop on a question nobody
        // answers.
        if (choices.empty()) {
            ADD_FAILURE() << "an unexpected choice: " << text;
            return Choice::Quit;
        }
        Choice choice = choices.front();
        choices.pop_front();
        return choice;
    }
    std::optional<std::filesystem::path> pickFolder(const std::filesystem::path&) override {
        // An empty queue records the failure and then answers as a cancelled picker.
        if (folders.empty()) {
            ADD_FAILURE() << "an unexpected folder picker";
            return std::nullopt;
        }
        auto folder = folders.front();
        folders.pop_front();
        return folder;
    }
};

// A shop database with one customer of its own, the mark of whose data it holds.
void WriteShopDatabase(const std::filesystem::path& file, const std::string& customer) {
    // The bak folder may not exist yet; the schema comes from CreateInitialDatabase, so the file
    // is a whole shop database that restore accepts.
    std::filesystem::create_directories(file.parent_path());
    CreateInitialDatabase(file);
    auto db = Database::open(file);
    // The customer name is the only row added, so HasCustomer can tell which file a restored
    // database was copied from.
    db->execute("insert into custominfo(kh, tel, dz) values(?, '', '')", {customer});
}

bool HasCustomer(const std::filesystem::path& file, const std::string& customer) {
    auto db = Database::open(file);
    return !db->query("select kh from custominfo where kh=?", {customer}).empty();
}

// Fills the %s placeholder of the start's message constants, building the exact text a test
// expects to be shown.
std::string Filled(const char* text, const std::string& value) {
    return FillPlaceholder(text, "%s", value);
}

// Members are built in declaration order, so start is constructed after the prompter, questions
// and clock it is given; the fixed clock pins the time the start sees.
struct StartFixture {
    testing::TempFolder root;
    testing::ScriptedPrompter prompter;
    ScriptedQuestions questions;
    FixedClock clock{LocalDateTime{2026, 12, 14, 9, 0, 0}};
    Start start{prompter, questions, clock};
};

TEST(MissingDatabaseStart, FindsWhatTheFolderHolds) {
    struct Case {
        const char* what;
        std::vector<std::string> files;  // a trailing "/" makes a folder
        Situation expected;
    };
    // Lock and log files a start leaves and unrelated entries keep a folder new; any one of the
    // four settings files or a bak folder marks it a shop's; the database name marks it present
    // even when that name is a folder.
    const Case cases[] = {
        {"an empty folder", {}, Situation::NewFolder},
        {"only what every start leaves",
         {"fotodesk.log", "RunOnlyOnefotodesk.lock"},
         Situation::NewFolder},
        {"unrelated files", {"holiday.jpg", "notes/"}, Situation::NewFolder},
        {"print.ini", {"print.ini"}, Situation::ShopFolder},
        {"Bak.ini", {"Bak.ini"}, Situation::ShopFolder},
        {"ScandRule.ini", {"ScandRule.ini"}, Situation::ShopFolder},
        {"fotodesk.ini", {"fotodesk.ini"}, Situation::ShopFolder},
        {"a backup folder", {"bak/"}, Situation::ShopFolder},
        {"the database", {"print.ini", "mydb.mdb"}, Situation::Present},
        {"a folder at the database's name", {"mydb.mdb/"}, Situation::Present},
    };
    // Each case gets its own folder, so files from one case cannot change another's answer.
    for (const Case& c : cases) {
        testing::TempFolder data;
        for (const std::string& name : c.files) {
            if (name.ends_with('/')) {
                std::filesystem::create_directories(data / name);
            } else {
                testing::WriteBytes(data / name, "");
            }
        }
        EXPECT_EQ(Start::Find(DataFolder(data.path())), c.expected) << c.what;
    }
    // A data folder that does not exist counts as new; a fotodesk.ini whose Database section names
    // a Server makes the folder OnServer with no database file in it.
    testing::TempFolder parent;
    EXPECT_EQ(Start::Find(DataFolder(parent / "missing")), Situation::NewFolder);
    testing::WriteBytes(parent / "fotodesk.ini",
                        "[Database]\r\nServer=host=db.shop dbname=fotodesk\r\n");
    EXPECT_EQ(Start::Find(DataFolder(parent.path())), Situation::OnServer);
}

TEST(MissingDatabaseStart, BackupsAreFoundInBothFoldersNewestFirst) {
    testing::TempFolder data;
    testing::TempFolder elsewhere;
    std::filesystem::create_directories(data / "bak");
    // Only regular files named with fourteen digits and .mdb count: notes.mdb, the thirteen-digit
    // name and the .tmp file are passed over, as is the folder in elsewhere.
    for (const char* name : {"20250101080000.mdb", "20240615120000.mdb", "notes.mdb",
                             "2025010108000.mdb", "20250101080000.mdb.tmp"}) {
        testing::WriteBytes(data / "bak" / name, "x");
    }
    testing::WriteBytes(elsewhere / "20251231235959.mdb", "x");
    std::filesystem::create_directories(elsewhere / "20260101000000.mdb");  // a folder
    // Bak.ini points at a second backup folder; both it and the data folder's bak are searched.
    ProfileFile(data / "Bak.ini")
        .writeString(BackupSettings::kSection, BackupSettings::kFolderKey,
                     elsewhere.path().string());
    // The order is newest first across both folders by the digits of the name, so elsewhere's
    // 20251231235959 leads the two in bak.
    const std::vector<std::filesystem::path> expected{elsewhere / "20251231235959.mdb",
                                                      data / "bak" / "20250101080000.mdb",
                                                      data / "bak" / "20240615120000.mdb"};
    EXPECT_EQ(Start::Backups(DataFolder(data.path())), expected);
}

TEST(MissingDatabaseStart, AMissingFolderIsCreatedWithItsDatabaseAndLocked) {
    StartFixture f;
    const DataFolder data(f.root / "shop");
    // Creating asks once with the folder path in the question; yes lets run make the folder, the
    // database and the app settings.
    f.prompter.expectAsk("确认", Filled(Start::kCreateQuestion, data.folder().string()), true);
    const auto opened = f.start.run(data);
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->folder(), data.folder());
    EXPECT_TRUE(DatabaseBackup::IsSystemDatabase(data.database()));
    // A new database writes the initial admin password and marks the set-up pending with
    // ShopSetupDone=0, which IsDue reads as due.
    EXPECT_EQ(testing::ReadBytes(data.appSettings()),
              "[Setting]\r\nAdminInitialPassword=888\r\nShopSetupDone=0\r\n");
    EXPECT_TRUE(ShopSetup::IsDue(data)) << "a new shop is offered its first set-up";
    // The start had no lock on a folder that was not there: the created one is guarded.
    auto lock = f.start.takeLock();
    ASSERT_TRUE(lock);
    // While lock is alive, a second acquire on the same lock file fails.
    EXPECT_FALSE(SingleInstance::acquire(data.lockFile()));
    EXPECT_TRUE(f.prompter.finished()) << f.prompter.report();
}

TEST(MissingDatabaseStart, DecliningANewDatabaseEndsAndCreatesNothing) {
    StartFixture f;
    const DataFolder data(f.root / "shop");
    // Answering no shows the declined message and run returns nothing.
    f.prompter.expectAsk("确认", Filled(Start::kCreateQuestion, data.folder().string()), false);
    f.prompter.expectTell("提示", Start::kDeclinedMessage);
    EXPECT_FALSE(f.start.run(data));
    EXPECT_FALSE(std::filesystem::exists(data.folder()));
    // No folder was made, so there is no lock to take.
    EXPECT_FALSE(f.start.takeLock());
    EXPECT_TRUE(f.prompter.finished()) << f.prompter.report();
}

TEST(MissingDatabaseStart, AFolderThatCannotBeMadeSaysSoAndEnds) {
    StartFixture f;
    // A regular file stands where the parent folder is needed, so making the folder beneath it
    // must fail.
    testing::WriteBytes(f.root / "file", "not a folder");
    const DataFolder data(f.root / "file" / "shop");
    f.prompter.expectAsk("确认", Filled(Start::kCreateQuestion, data.folder().string()), true);
    EXPECT_FALSE(f.start.run(data));
    // Two messages were shown: the create question, then the failure, whose %s takes the folder
    // and %r the reason.
    ASSERT_EQ(f.prompter.shown().size(), 2u);
    const std::string message =
        FillPlaceholder(Start::kCreateFailedMessage, "%s", data.folder().string());
    EXPECT_EQ(f.prompter.shown()[1], FillPlaceholder(message, "%r", "这个位置不能创建文件夹"));
    // The file in the way is left as it was.
    EXPECT_EQ(testing::ReadBytes(f.root / "file"), "not a folder");
}

TEST(MissingDatabaseStart, AServerCounterIsOfferedNothing) {
    StartFixture f;
    const DataFolder data(f.root.path());
    // A Server entry in the app settings opens the folder as it is: no question, no window and no
    // database file.
    testing::WriteBytes(data.appSettings(),
                        "[Database]\r\nServer=host=db.shop dbname=fotodesk\r\n");
    const auto opened = f.start.run(data);
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->folder(), data.folder());
    EXPECT_FALSE(std::filesystem::exists(data.database()));
    EXPECT_TRUE(f.questions.texts.empty());
    EXPECT_TRUE(f.prompter.finished()) << f.prompter.report();
}

TEST(MissingDatabaseStart, AShopFolderRestoresItsNewestBackup) {
    StartFixture f;
    const DataFolder data(f.root.path());
    // print settings alone make the folder a shop folder, so the window is shown instead of the
    // create question.
    testing::WriteBytes(data.printSettings(), "[Setting]\r\nCustomInfo=阳光照相馆\r\n");
    // Two backups whose customers differ; only the newer by name should be restored.
    WriteShopDatabase(data.folder() / "bak" / "20250101080000.mdb", "older");
    WriteShopDatabase(data.folder() / "bak" / "20251101080000.mdb", "newest");
    f.questions.choices = {Choice::Restore};
    // The restored message names the backup by file name only.
    f.prompter.expectTell("", Filled(Start::kRestoredMessage, "20251101080000.mdb"));
    const auto opened = f.start.run(data);
    ASSERT_TRUE(opened);
    ASSERT_EQ(f.questions.texts.size(), 1u);
    EXPECT_EQ(f.questions.texts[0], Filled(Start::kShopFolderText, data.folder().string()));
    EXPECT_EQ(f.questions.offeredBackups[0], data.folder() / "bak" / "20251101080000.mdb");
    EXPECT_TRUE(HasCustomer(data.database(), "newest"));
    EXPECT_FALSE(HasCustomer(data.database(), "older"));
    // The backup itself stays as it was.
    EXPECT_TRUE(HasCustomer(data.folder() / "bak" / "20251101080000.mdb", "newest"));
    EXPECT_TRUE(f.prompter.finished()) << f.prompter.report();
}

TEST(MissingDatabaseStart, ADamagedBackupIsRefusedAndTheNextOneOffered) {
    StartFixture f;
    const DataFolder data(f.root.path());
    WriteShopDatabase(data.folder() / "bak" / "20250101080000.mdb", "older");
    const auto damaged = data.folder() / "bak" / "20251101080000.mdb";
    // A file that starts like an SQLite header but holds no database is the newest backup by name,
    // so it is offered first.
    testing::WriteBytes(damaged, "SQLite format 3 but cut off");
    // Restore is chosen twice: once for the damaged file, which is refused with its full path,
    // then for the older backup offered next.
    f.questions.choices = {Choice::Restore, Choice::Restore};
    f.prompter.expectTell("提示", Filled(Start::kRestoreRefusedMessage, damaged.string()));
    f.prompter.expectTell("", Filled(Start::kRestoredMessage, "20250101080000.mdb"));
    ASSERT_TRUE(f.start.run(data));
    ASSERT_EQ(f.questions.offeredBackups.size(), 2u);
    EXPECT_EQ(f.questions.offeredBackups[0], damaged);
    EXPECT_EQ(f.questions.offeredBackups[1], data.folder() / "bak" / "20250101080000.mdb");
    EXPECT_TRUE(HasCustomer(data.database(), "older"));
    // A refused backup is not touched.
    EXPECT_EQ(testing::ReadBytes(damaged), "SQLite format 3 but cut off");
    EXPECT_TRUE(f.prompter.finished()) << f.prompter.report();
}

TEST(MissingDatabaseStart, AShopFolderWithoutBackupsOffersNoRestoreAndCanStartNew) {
    StartFixture f;
    const DataFolder data(f.root.path());
    // Bak.ini alone marks a shop folder; with no backup files the window is offered nullopt
    // instead of a backup.
    testing::WriteBytes(data.backupSettings(), "[BakSeting]\r\nAutoBak=1\r\n");
    f.questions.choices = {Choice::Create};
    ASSERT_TRUE(f.start.run(data));
    EXPECT_EQ(f.questions.offeredBackups,
              std::vector<std::optional<std::filesystem::path>>{std::nullopt});
    EXPECT_TRUE(DatabaseBackup::IsSystemDatabase(data.database()));
    // The start's own lock guards a folder that was there.
    EXPECT_FALSE(f.start.takeLock());
    // Creating the database leaves the existing Bak.ini byte for byte.
    EXPECT_EQ(testing::ReadBytes(data.backupSettings()), "[BakSeting]\r\nAutoBak=1\r\n");
    EXPECT_TRUE(f.prompter.finished()) << f.prompter.report();
}

TEST(MissingDatabaseStart, AnotherFolderIsOpenedWhenItHoldsTheShop) {
    StartFixture f;
    // The start's own folder holds only print settings, which brings up the window; the shop
    // database lives in another folder.
    const DataFolder data(f.root / "new-computer");
    std::filesystem::create_directories(data.folder());
    testing::WriteBytes(data.printSettings(), "");
    const DataFolder other(f.root / "usb-stick");
    WriteShopDatabase(other.database(), "moved");
    // A cancelled picker asks again; quitting after the move is not reached.
    f.questions.choices = {Choice::OtherFolder, Choice::OtherFolder};
    f.questions.folders = {std::nullopt, other.folder()};
    const auto opened = f.start.run(data);
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->folder(), other.folder());
    // Both choices showed the window, the one followed by a cancelled picker included.
    EXPECT_EQ(f.questions.texts.size(), 2u);
    // Moving to another folder leaves a lock on the chosen one for takeLock to hand over.
    auto lock = f.start.takeLock();
    EXPECT_TRUE(lock) << "the chosen folder is guarded as the start's folder was";
    EXPECT_TRUE(f.prompter.finished()) << f.prompter.report();
}

TEST(MissingDatabaseStart, AFolderInUseElsewhereIsRefusedAndTheChoiceAskedAgain) {
    StartFixture f;
    const DataFolder data(f.root.path());
    testing::WriteBytes(data.printSettings(), "");
    testing::TempFolder busy;
    WriteShopDatabase(DataFolder(busy.path()).database(), "busy");
    // Holding the busy folder's lock stands for another running program.
    auto otherProgram = SingleInstance::acquire(DataFolder(busy.path()).lockFile());
    ASSERT_TRUE(otherProgram);
    f.questions.choices = {Choice::OtherFolder, Choice::Quit};
    f.questions.folders = {busy.path()};
    // Choosing the busy folder shows the already-running message and returns to the window, where
    // Quit then shows the declined message.
    f.prompter.expectTell("提示", SingleInstance::kAlreadyRunningMessage);
    f.prompter.expectTell("提示", Start::kDeclinedMessage);
    EXPECT_FALSE(f.start.run(data));
    // Nothing is created in the start's own folder when the start ends.
    EXPECT_FALSE(std::filesystem::exists(data.database()));
    EXPECT_TRUE(f.prompter.finished()) << f.prompter.report();
}

TEST(MissingDatabaseStart, AnEmptyChosenFolderIsOfferedANewDatabaseOrLeft) {
    StartFixture f;
    const DataFolder data(f.root / "shop");
    std::filesystem::create_directories(data.folder());
    // The app settings file alone makes the start's folder a shop folder, so the window is shown.
    testing::WriteBytes(data.appSettings(), "[Setting]\r\nAdminInitialPassword=246\r\n");
    const DataFolder empty(f.root / "empty");
    std::filesystem::create_directories(empty.folder());
    f.questions.choices = {Choice::OtherFolder, Choice::OtherFolder};
    // The empty folder is picked twice, and each time run asks whether to create a database there.
    f.questions.folders = {empty.folder(), empty.folder()};
    // No: back to the start's folder and its choices; Yes: the new database is there.
    f.prompter.expectAsk("确认", Filled(Start::kCreateQuestion, empty.folder().string()), false);
    f.prompter.expectAsk("确认", Filled(Start::kCreateQuestion, empty.folder().string()), true);
    const auto opened = f.start.run(data);
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->folder(), empty.folder());
    EXPECT_TRUE(DatabaseBackup::IsSystemDatabase(empty.database()));
    // The new database goes into the chosen folder only.
    EXPECT_FALSE(std::filesystem::exists(data.database()));
    EXPECT_TRUE(f.prompter.finished()) << f.prompter.report();
}

// The first set-up.

struct SetupFixture {
    testing::TempFolder folder;
    // data is initialized from folder, which is declared first, so the path exists before
    // DataFolder is built.
    DataFolder data{folder.path()};
};

TEST(ShopSetup, IsOfferedForANewDatabaseUntilDoneOrSkipped) {
    SetupFixture f;
    EXPECT_FALSE(ShopSetup::IsDue(f.data)) << "a shop that worked before the set-up existed";
    // A settings file with only the password still is not due; only the pending mark from
    // markShopSetupPending makes it due, and markShopSetupDone ends that.
    ProfileFile(f.data.appSettings()).writeString("Setting", "AdminInitialPassword", "888");
    EXPECT_FALSE(ShopSetup::IsDue(f.data));
    ASSERT_TRUE(AppSettings(f.data.appSettings()).markShopSetupPending());
    EXPECT_TRUE(ShopSetup::IsDue(f.data));
    ASSERT_TRUE(AppSettings(f.data.appSettings()).markShopSetupDone());
    EXPECT_FALSE(ShopSetup::IsDue(f.data));
    // The done mark replaces the pending value instead of adding a second key, after the existing
    // password.
    EXPECT_EQ(testing::ReadBytes(f.data.appSettings()),
              "[Setting]\r\nAdminInitialPassword=888\r\nShopSetupDone=1\r\n");
}

TEST(ShopSetup, WritesTheNameThePaperTheBackupAndTheMark) {
    SetupFixture f;
    PrintSettingsForm form(f.data.printSettings());
    ShopSetup setup(f.data, form);
    EXPECT_EQ(setup.shopName(), "") << "the built-in title is not offered as the shop's name";
    // A fresh folder offers A4 paper and no daily backup.
    EXPECT_EQ(setup.paper(), ShopSetup::Paper::A4);
    EXPECT_FALSE(setup.dailyBackup());

    // apply returns nullopt on success and a message on refusal; the name is trimmed before it is
    // written, and Roll58 sets width 580 and height 1932.
    EXPECT_EQ(setup.apply({"  阳光照相馆 ", ShopSetup::Paper::Roll58, true}), std::nullopt);
    const PrintSettings settings = LoadPrintSettings(f.data.printSettings(), 254, 254);
    EXPECT_EQ(settings.CustomInfo, "阳光照相馆");
    EXPECT_EQ(settings.PaperWidth, 580);
    EXPECT_EQ(settings.PaperHeight, 1932);
    EXPECT_EQ(settings.Endmsg, "感谢惠顾！欢迎下次再来！") << "other defaults stay";
    // Roll58 also sets 32 ESC/POS columns.
    EXPECT_EQ(EscPosSettings::Load(f.data.printSettings()).columns, 32);
    // A daily backup turns automatic backup on into the bak folder under the data folder, and the
    // done mark is written.
    BackupSettings backup(f.data);
    EXPECT_TRUE(backup.automatic());
    EXPECT_EQ(backup.folder(), (f.folder / "bak").string());
    EXPECT_EQ(ProfileFile(f.data.appSettings()).readString("Setting", "ShopSetupDone", ""), "1");

    // Opened again: it shows what was set, and a shop without the backup right keeps Bak.ini.
    PrintSettingsForm again(f.data.printSettings());
    ShopSetup second(f.data, again);
    EXPECT_EQ(second.shopName(), "阳光照相馆");
    EXPECT_EQ(second.paper(), ShopSetup::Paper::Roll58);
    EXPECT_TRUE(second.dailyBackup());
    // A dailyBackup of nullopt leaves Bak.ini alone, so the automatic backup set before stays on;
    // Roll80 sets width 800.
    EXPECT_EQ(second.apply({"阳光照相馆二店", ShopSetup::Paper::Roll80, std::nullopt}),
              std::nullopt);
    EXPECT_TRUE(BackupSettings(f.data).automatic());
    EXPECT_EQ(LoadPrintSettings(f.data.printSettings(), 254, 254).PaperWidth, 800);
}

TEST(ShopSetup, AnotherPaperSizeIsKeptWhenAsked) {
    SetupFixture f;
    // A width of 700 matches none of the offered papers, so the form reports Keep.
    WriteDefaultPrintSettings(f.data.printSettings());
    ProfileFile(f.data.printSettings()).writeString("Setting", "PaperWidth", "700");
    PrintSettingsForm form(f.data.printSettings());
    ShopSetup setup(f.data, form);
    EXPECT_EQ(setup.paper(), ShopSetup::Paper::Keep);
    // Keep leaves the width as found, and false turns automatic backup off.
    EXPECT_EQ(setup.apply({"小店", ShopSetup::Paper::Keep, false}), std::nullopt);
    EXPECT_EQ(LoadPrintSettings(f.data.printSettings(), 254, 254).PaperWidth, 700);
    EXPECT_FALSE(BackupSettings(f.data).automatic());
}

TEST(ShopSetup, ANameThatCannotBePrintedWholeIsRefusedAndNothingWritten) {
    struct Case {
        std::string name;
        const char* message;
    };
    // longest holds half the byte limit in single-byte letters; tooLong holds one ideograph more
    // than half the limit, each ideograph being two GBK bytes.
    const std::string longest(ShopSetup::kNameMaxGbkBytes / 2, 'x');
    std::string tooLong;
    for (size_t i = 0; i < ShopSetup::kNameMaxGbkBytes / 2 + 1; ++i) {
        tooLong += "店";
    }
    const Case cases[] = {
        {"", ShopSetup::kEmptyNameMessage},
        {" \t\u3000 ", ShopSetup::kEmptyNameMessage},
        {"阳光\n照相馆", ShopSetup::kNameControlMessage},
        {tooLong, "店名太长，请不要超过129个汉字。"},
    };
    // Each case uses a fresh folder; before is read after the form is built, so only apply's
    // writes are compared.
    for (const Case& c : cases) {
        SetupFixture f;
        PrintSettingsForm form(f.data.printSettings());
        const std::string before = testing::ReadBytes(f.data.printSettings());
        ShopSetup setup(f.data, form);
        // Every refusal returns its message and writes nothing: print settings stay as they were
        // and neither Bak.ini nor the app settings appear.
        EXPECT_EQ(setup.apply({c.name, ShopSetup::Paper::Roll80, true}), std::string(c.message))
            << c.name;
        EXPECT_EQ(testing::ReadBytes(f.data.printSettings()), before);
        EXPECT_FALSE(std::filesystem::exists(f.data.backupSettings()));
        EXPECT_FALSE(std::filesystem::exists(f.data.appSettings()));
    }
    // Dropping one three-byte UTF-8 ideograph leaves 129, which fit; in letters, 129 + 129 + 1 =
    // 259 bytes pass and 260 do not.
    EXPECT_EQ(ShopSetup::CheckName(tooLong.substr(3)), std::nullopt) << "129 ideographs fit";
    EXPECT_EQ(ShopSetup::CheckName(longest + longest + "x"), std::nullopt);
    EXPECT_NE(ShopSetup::CheckName(longest + longest + "xx"), std::nullopt);
}

TEST(ShopSetup, SkippingKeepsEveryDefaultAndIsNotAskedAgain) {
    SetupFixture f;
    // The pending mark is set first, so skip has a mark to replace.
    ASSERT_TRUE(AppSettings(f.data.appSettings()).markShopSetupPending());
    PrintSettingsForm form(f.data.printSettings());
    ShopSetup setup(f.data, form);
    // Skipping writes every print default, the built-in shop title and A4 at 2100 by 2970 without
    // ESC/POS; it writes no Bak.ini and leaves the app settings with only the done mark.
    ASSERT_TRUE(setup.skip());
    const PrintSettings settings = LoadPrintSettings(f.data.printSettings(), 254, 254);
    EXPECT_EQ(settings.CustomInfo, "晨星后期制作");
    EXPECT_EQ(settings.PaperWidth, 2100);
    EXPECT_EQ(settings.PaperHeight, 2970);
    EXPECT_FALSE(EscPosSettings::Load(f.data.printSettings()).usesEscPos());
    EXPECT_FALSE(std::filesystem::exists(f.data.backupSettings()));
    EXPECT_EQ(testing::ReadBytes(f.data.appSettings()), "[Setting]\r\nShopSetupDone=1\r\n");
    EXPECT_FALSE(ShopSetup::IsDue(f.data));
}

}  // namespace
}  // namespace fotodesk
