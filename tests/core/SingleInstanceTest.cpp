#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>

#include "TempFolder.h"
#include "common/DataFolder.h"
#include "common/SingleInstance.h"

namespace fotodesk {
namespace {

// Runs the action in a child process and gives its result (0..255), or -1 when the child
// did not end by itself.
int InChild(const std::function<int()>& action) {
    pid_t pid = fork();
    if (pid == 0) {
        _exit(action());
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

// Another start of the program: its own process, with another user's kind of environment
// (no runtime folder, another temporary folder and home). 1 when it got the lock.
int StartElsewhere(const std::filesystem::path& lockFile) {
    return InChild([&] {
        unsetenv("XDG_RUNTIME_DIR");
        setenv("TMPDIR", "/var/tmp", 1);
        setenv("HOME", "/nonexistent-home", 1);
        return SingleInstance::acquire(lockFile) ? 1 : 0;
    });
}

// Kills and reaps a child process when the test ends, also after a failed assertion.
struct KilledAtEnd {
    pid_t pid;
    void kill() {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            pid = -1;
        }
    }
    ~KilledAtEnd() { kill(); }
};

TEST(SingleInstance, OnlyOneHolderUntilItEnds) {
    testing::TempFolder dir;
    auto lockFile = DataFolder(dir.path()).lockFile();
    auto first = SingleInstance::acquire(lockFile);
    ASSERT_TRUE(first);
    std::error_code reason;
    EXPECT_FALSE(SingleInstance::acquire(lockFile, reason));
    EXPECT_EQ(reason, std::errc::operation_would_block);
    first.reset();
    EXPECT_TRUE(SingleInstance::acquire(lockFile, reason));
    EXPECT_FALSE(reason);
}

TEST(SingleInstance, LockLivesInTheDataFolderWhateverTheEnvironment) {
    testing::TempFolder shop;
    testing::TempFolder otherShop;
    auto held = SingleInstance::acquire(DataFolder(shop.path()).lockFile());
    ASSERT_TRUE(held);
    EXPECT_EQ(DataFolder(shop.path()).lockFile(), shop / "RunOnlyOnefotodesk.lock");
    struct stat info {};
    ASSERT_EQ(stat(DataFolder(shop.path()).lockFile().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    EXPECT_EQ(StartElsewhere(DataFolder(shop.path()).lockFile()), 0);
    EXPECT_EQ(StartElsewhere(DataFolder(otherShop.path()).lockFile()), 1);
}

TEST(SingleInstance, EndOfTheHolderReleasesTheLock) {
    testing::TempFolder shop;
    const auto lockFile = DataFolder(shop.path()).lockFile();
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    KilledAtEnd holder{fork()};
    ASSERT_GE(holder.pid, 0);
    if (holder.pid == 0) {
        auto lock = SingleInstance::acquire(lockFile);
        char held = lock ? '1' : '0';
        (void)!write(ready[1], &held, 1);
        pause();  // until killed, as a crashed program would end
        _exit(0);
    }
    close(ready[1]);
    char held = 0;
    ASSERT_EQ(read(ready[0], &held, 1), 1);
    close(ready[0]);
    ASSERT_EQ(held, '1');
    EXPECT_FALSE(SingleInstance::acquire(lockFile));
    holder.kill();
    EXPECT_TRUE(SingleInstance::acquire(lockFile));
}

TEST(SingleInstance, UnusableLockPlaceCountsAsRunning) {
    std::error_code reason;
    EXPECT_FALSE(SingleInstance::acquire("/nonexistent-folder/x.lock", reason));
    EXPECT_EQ(reason, std::errc::no_such_file_or_directory);
}

}  // namespace
}  // namespace fotodesk
