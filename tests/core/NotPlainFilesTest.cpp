// The files of the data folder when something other than a plain file stands at their names:
// a pipe, a folder, a symbolic link. Every case runs in a child process with a deadline, so
// an open() that blocks fails the test instead of holding it up.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "FileBytes.h"
#include "Promptly.h"
#include "TempFolder.h"
#include "area/ScanRuleSet.h"
#include "backup/BackupSettings.h"
#include "common/AppSettings.h"
#include "common/DataFolder.h"
#include "common/EventLog.h"
#include "common/PlainFile.h"
#include "common/ProfileFile.h"
#include "common/SafeFileWriter.h"
#include "common/SingleInstance.h"
#include "print/PrintSettings.h"

namespace fotodesk {
namespace {

using testing::ReadBytes;
using testing::TempFolder;
using testing::WithinSeconds;
using testing::WriteBytes;

// Every WithinSeconds call in this file uses this limit.
constexpr int kDeadline = 5;

// The kinds of entry other than a plain file that the tests put at a data-folder name. The last
// four are symbolic links; only LinkToFile leads to a plain file, and DanglingLink leads nowhere.
enum class Planted { Pipe, Folder, LinkToFile, LinkToPipe, LinkToDevice, DanglingLink };

// Names each Planted value for the parameterised test names. The switch covers all six values, so
// the trailing empty string is reached only for a value outside the enum.
const char* NameOf(Planted planted) {
    switch (planted) {
        case Planted::Pipe:
            return "Pipe";
        case Planted::Folder:
            return "Folder";
        case Planted::LinkToFile:
            return "LinkToFile";
        case Planted::LinkToPipe:
            return "LinkToPipe";
        case Planted::LinkToDevice:
            return "LinkToDevice";
        case Planted::DanglingLink:
            return "DanglingLink";
    }
    return "";
}

// Something other than a plain file at a name of the data folder; links point into another
// folder, where a plain file "target" holds "kept\n".
class Plants {
public:
    // Each call rewrites target with "kept\n" so unchanged() has something to compare against. The
    // pipe is named after the planted file, so several plants made by one Plants get separate
    // pipes.
    void plant(const std::filesystem::path& at, Planted planted) {
        const std::filesystem::path target = elsewhere_ / "target";
        WriteBytes(target, "kept\n");
        const std::filesystem::path pipe = elsewhere_ / ("pipe-" + at.filename().string());
        switch (planted) {
            case Planted::Pipe:
                // Opening this named pipe for writing with no reader blocks, which is why each
                // case runs under the deadline.
                ASSERT_EQ(mkfifo(at.c_str(), 0600), 0);
                break;
            case Planted::Folder:
                // create_directory returns false when the name already exists, so this also
                // asserts that the folder is new.
                ASSERT_TRUE(std::filesystem::create_directory(at));
                break;
            case Planted::LinkToFile:
                // Writing through this link would change target, which unchanged() checks.
                std::filesystem::create_symlink(target, at);
                break;
            case Planted::LinkToPipe:
                ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
                // The link leads to a pipe in the other folder, so opening it through the link
                // blocks just like opening a pipe directly.
                std::filesystem::create_symlink(pipe, at);
                break;
            case Planted::LinkToDevice:
                // Read to its end, a device like this one never ends.
                std::filesystem::create_symlink("/dev/zero", at);
                break;
            case Planted::DanglingLink:
                // The link points at a name that does not exist; anything that created a file
                // through it would make elsewhere_/nothing.
                std::filesystem::create_symlink(elsewhere_ / "nothing", at);
                break;
        }
    }

    // Whether what was planted is still there as it was, and the link target untouched.
    ::testing::AssertionResult unchanged(const std::filesystem::path& at, Planted planted) const {
        // lstat looks at the entry itself, not at what a link points to, so a link is seen as a
        // link.
        struct stat info {};
        if (lstat(at.c_str(), &info) != 0) {
            return ::testing::AssertionFailure() << at << " is gone";
        }
        const bool link = S_ISLNK(info.st_mode);
        bool same = false;
        switch (planted) {
            case Planted::Pipe:
                same = S_ISFIFO(info.st_mode);
                break;
            case Planted::Folder:
                // A folder counts as unchanged only while nothing has been written into it.
                same = S_ISDIR(info.st_mode) && std::filesystem::is_empty(at);
                break;
            case Planted::LinkToFile:
            case Planted::LinkToPipe:
            case Planted::LinkToDevice:
            case Planted::DanglingLink:
                // Any of the link kinds passes as long as a link still stands at the name.
                same = link;
                break;
        }
        if (!same) {
            return ::testing::AssertionFailure() << at << " was replaced";
        }
        // Checked for every kind, so a write through LinkToFile shows up here even if the link
        // itself survived.
        if (ReadBytes(elsewhere_ / "target") != "kept\n") {
            return ::testing::AssertionFailure() << "the link's target was written";
        }
        // This file exists only if something created the target of the dangling link.
        if (std::filesystem::exists(elsewhere_ / "nothing")) {
            return ::testing::AssertionFailure() << "the dangling link's target was made";
        }
        return ::testing::AssertionSuccess();
    }

private:
    // A separate temporary folder holds link targets and linked pipes, so they lie outside the
    // data folder under test.
    TempFolder elsewhere_;
};

// The log and the lock: never through a link, never anything but a plain file.
struct NeverFollowedCase {
    Planted planted;
    const char* kind;  // as the message names it
};

// For the log and the lock, every planted kind is refused, links included.
class LogAndLock : public ::testing::TestWithParam<NeverFollowedCase> {};

TEST_P(LogAndLock, TheLogWritesNothingAndTheOperatorIsTold) {
    TempFolder folder;
    const DataFolder data(folder.path());
    Plants plants;
    plants.plant(data.logFile(), GetParam().planted);
    // A small limit: a refused log is not rotated away either.
    EXPECT_EQ(WithinSeconds(kDeadline,
                            [&] {
                                RotatingFileLog log(data.logFile(), 10);
                                log.write("start, data folder");
                                log.write("end");
                                return 0;
                            }),
              0);
    // The planted entry must still be there as it was, and the link target unwritten.
    EXPECT_TRUE(plants.unchanged(data.logFile(), GetParam().planted));
    // fotodesk.log.1 is the rotated name; its absence shows that the refused log was not renamed
    // away.
    EXPECT_FALSE(std::filesystem::exists(folder / "fotodesk.log.1"));
    // RefusedLogFileMessage gives nothing for a plain log, as the last LogAndLock test shows; here
    // kind fills in what the entry is.
    EXPECT_EQ(
        RefusedLogFileMessage(data.logFile()),
        "日志文件 " + data.logFile().string() + " 是一个" + GetParam().kind +
            "，不是普通文件。本软件不写入它，这次不记日志；请删除它，下次启动时会新建日志文件。");
}

TEST_P(LogAndLock, TheLockIsRefusedAndTheStartDoesNotGoOn) {
    TempFolder folder;
    const DataFolder data(folder.path());
    Plants plants;
    plants.plant(data.lockFile(), GetParam().planted);
    // 0: refused as not a plain file, with the start refused; 1: locked; 2: another reason.
    EXPECT_EQ(WithinSeconds(kDeadline,
                            [&] {
                                std::error_code reason;
                                // acquire returns a handle that tests true when the lock is held;
                                // when it fails, reason holds the error.
                                if (SingleInstance::acquire(data.lockFile(), reason)) {
                                    return 1;
                                }
                                // The lambda returns 0 only when the refusal is for an entry that
                                // is not a plain file and RefusedStartMessage gives a message, so
                                // the start is stopped.
                                return reason == PlainFileError::NotPlainFile &&
                                               SingleInstance::RefusedStartMessage(data.lockFile(),
                                                                                   reason)
                                           ? 0
                                           : 2;
                            }),
              0);
    EXPECT_TRUE(plants.unchanged(data.lockFile(), GetParam().planted));
    // Every link kind gets the same wording, because the lock is never followed and is called a
    // symbolic link whatever it leads to.
    EXPECT_EQ(SingleInstance::RefusedStartMessage(data.lockFile(), PlainFileError::NotPlainFile),
              "文件 " + data.lockFile().string() + " 是一个" + GetParam().kind +
                  "，不是普通文件，无法确认是否已有本软件在使用这个数据文件夹，程序不能在这个文件"
                  "夹上启动。请删除它后再启动。");
}

// The last argument names each instance after its Planted value, so results end in /Pipe, /Folder
// and so on.
INSTANTIATE_TEST_SUITE_P(Planted, LogAndLock,
                         ::testing::Values(NeverFollowedCase{Planted::Pipe, "管道"},
                                           NeverFollowedCase{Planted::Folder, "文件夹"},
                                           NeverFollowedCase{Planted::LinkToFile, "符号链接"},
                                           NeverFollowedCase{Planted::LinkToPipe, "符号链接"},
                                           NeverFollowedCase{Planted::LinkToDevice, "符号链接"},
                                           NeverFollowedCase{Planted::DanglingLink, "符号链接"}),
                         [](const auto& param_info) { return NameOf(param_info.param.planted); });

TEST(LogAndLock, APipeWithAReaderGetsNoLine) {
    TempFolder folder;
    const DataFolder data(folder.path());
    // A pipe at the log's own name, this time with a reader attached.
    ASSERT_EQ(mkfifo(data.logFile().c_str(), 0600), 0);
    // With a reader at the other end, opening the pipe for writing would succeed at once.
    const int reader = open(data.logFile().c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_EQ(WithinSeconds(kDeadline,
                            [&] {
                                // Even though opening the pipe for writing would not block now, no
                                // line may reach it.
                                RotatingFileLog(data.logFile()).write("start");
                                return 0;
                            }),
              0);
    char byte = 0;
    // With nothing written, a non-blocking read returns -1 or 0; one byte read means the log wrote
    // into the pipe.
    EXPECT_LE(read(reader, &byte, 1), 0) << "a line went into the pipe";
    close(reader);
}

TEST(LogAndLock, APlainLogAndLockWorkAsBefore) {
    TempFolder folder;
    const DataFolder data(folder.path());
    RotatingFileLog(data.logFile()).write("start");
    // Each line carries a bracketed prefix before its text.
    EXPECT_NE(ReadBytes(data.logFile()).find("] start\n"), std::string::npos);
    EXPECT_EQ(RefusedLogFileMessage(data.logFile()), std::nullopt);
    std::error_code reason;
    auto lock = SingleInstance::acquire(data.lockFile(), reason);
    ASSERT_TRUE(lock);
    // While the first handle lives, a second acquire on the same lock file fails and the message
    // is the already-running one.
    EXPECT_FALSE(SingleInstance::acquire(data.lockFile(), reason));
    EXPECT_EQ(SingleInstance::RefusedStartMessage(data.lockFile(), reason),
              SingleInstance::kAlreadyRunningMessage);
    // A folder that is missing holds no database a second copy could change: the start goes
    // on and the window tells what it finds.
    EXPECT_FALSE(SingleInstance::acquire(folder / "missing" / "x.lock", reason));
    EXPECT_EQ(SingleInstance::RefusedStartMessage(folder / "missing" / "x.lock", reason),
              std::nullopt);
}

// The settings files: a link is followed, but what it leads to must be a plain file.
struct SettingsCase {
    Planted planted;
    const char* kind;
};

// Settings links are followed, so the expected message names what the link leads to. LinkToFile
// and DanglingLink do not appear in this suite.
class SettingsFiles : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(SettingsFiles, ReadAsMissingAndNeverReplaced) {
    TempFolder folder;
    const DataFolder data(folder.path());
    const std::vector<std::filesystem::path> files = {data.appSettings(), data.printSettings(),
                                                      data.backupSettings(), data.scanRules()};
    Plants plants;
    for (const auto& file : files) {
        // The same kind is planted at all four settings names; Plants gives each one its own
        // linked pipe.
        plants.plant(file, GetParam().planted);
    }
    // Each reader gets its defaults and each save says it did not save. The code tells which
    // step failed.
    EXPECT_EQ(WithinSeconds(
                  kDeadline,
                  [&] {
                      // A refused file leaves AppSettings at its defaults, and
                      // writeMissingDefaults() reports that it did not write. Each failing step
                      // returns its own code.
                      AppSettings app(data.appSettings());
                      if (app.adminInitialPassword() != "888" || !app.server().empty() ||
                          app.writeMissingDefaults()) {
                          return 1;
                      }
                      // Both the loader and the defaults conversion get the same two 203
                      // arguments, so their results can be compared.
                      const PrintSettings print = LoadPrintSettings(data.printSettings(), 203, 203);
                      // Builds the defaults by answering every key with its default value;
                      // TitlePos from the loaded file must match it.
                      const PrintSettings defaults = ConvertPrintSettings(
                          [](const printini::Key& key) { return std::string(key.defaultValue); },
                          203, 203);
                      if (print.TitlePos != defaults.TitlePos ||
                          WriteDefaultPrintSettings(data.printSettings())) {
                          return 2;
                      }
                      // A refused backup file leaves no folder and automatic backup off, the page
                      // shows the default folder, and save() fails.
                      BackupSettings backup(data);
                      if (!backup.folder().empty() || backup.automatic() ||
                          backup.loadForPage().folder != backup.defaultFolder().string() ||
                          backup.save("/srv/bak", true)) {
                          return 3;
                      }
                      // Scanning sees no rules and keyword rules switched off.
                      ScanRuleSet rules = ScanRuleSet::LoadForScan(data);
                      if (!rules.rules.empty() || rules.keywordRulesEnabled) {
                          return 4;
                      }
                      // Even with a rule to write, save() must refuse the entry that is not a
                      // plain file.
                      rules = ScanRuleSet::LoadForEditing(data);
                      rules.rules = {{"hp", "相纸"}};
                      if (rules.save(data)) {
                          return 5;
                      }
                      return 0;
                  }),
              0);
    std::vector<std::string> expected;
    for (const auto& file : files) {
        EXPECT_TRUE(plants.unchanged(file, GetParam().planted)) << file;
        // One message per settings file, in the order of files; RefusedFileMessages must give them
        // in that same order.
        expected.push_back("设置文件 " + file.string() + " 是一个" + GetParam().kind +
                           "，不是普通文件。本软件不读取也不改写它，它的设置按默认值使用；请删"
                           "除它或换成普通文件。");
    }
    EXPECT_EQ(RefusedFileMessages(data), expected);
}

INSTANTIATE_TEST_SUITE_P(Planted, SettingsFiles,
                         ::testing::Values(SettingsCase{Planted::Pipe, "管道"},
                                           SettingsCase{Planted::Folder, "文件夹"},
                                           SettingsCase{Planted::LinkToPipe, "管道"},
                                           SettingsCase{Planted::LinkToDevice, "设备文件"}),
                         [](const auto& param_info) { return NameOf(param_info.param.planted); });

TEST(SettingsFiles, ALinkToAPlainFileIsReadAndOnlyWhatIsNotPlainIsNamed) {
    TempFolder folder;
    TempFolder elsewhere;
    const DataFolder data(folder.path());
    WriteBytes(elsewhere / "print.ini", "[Setting]\r\nTitle=明图\r\n");
    std::filesystem::create_symlink(elsewhere / "print.ini", data.printSettings());
    WriteBytes(data.backupSettings(), "[BakSeting]\r\nAutoBak=1\r\n");
    // The link to a plain file is followed and read.
    EXPECT_EQ(ProfileFile(data.printSettings()).readString("Setting", "Title", ""), "明图");
    EXPECT_TRUE(BackupSettings(data).automatic());
    // A followed link to a plain file is not reported.
    EXPECT_TRUE(RefusedFileMessages(data).empty());

    ASSERT_EQ(mkfifo(data.scanRules().c_str(), 0600), 0);
    // The same plain file linked at the log's name is refused, because the log is never followed.
    std::filesystem::create_symlink(elsewhere / "print.ini", data.logFile());
    const std::vector<std::string> messages = RefusedFileMessages(data);
    // Only the log and the scan rules are named, the log first.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].find("日志文件 " + data.logFile().string() + " 是一个符号链接"), 0u);
    EXPECT_EQ(messages[1].find("设置文件 " + data.scanRules().string() + " 是一个管道"), 0u);
}

TEST(SettingsFiles, AReplacingWriteLeavesWhatIsNotAPlainFile) {
    TempFolder folder;
    ASSERT_EQ(mkfifo((folder / "out.pdf").c_str(), 0600), 0);
    // A link to a device.
    std::filesystem::create_symlink("/dev/null", folder / "null.pdf");
    // WriteFileReplacing refuses both and leaves the pipe and the link in place, while it writes a
    // new plain file normally.
    EXPECT_FALSE(WriteFileReplacing(folder / "out.pdf", "%PDF"));
    EXPECT_FALSE(WriteFileReplacing(folder / "null.pdf", "%PDF"));
    EXPECT_TRUE(std::filesystem::is_fifo(folder / "out.pdf"));
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "null.pdf"));
    EXPECT_TRUE(WriteFileReplacing(folder / "plain.pdf", "%PDF"));
    EXPECT_EQ(ReadBytes(folder / "plain.pdf"), "%PDF");
}

}  // namespace
}  // namespace fotodesk
