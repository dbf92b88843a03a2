#pragma once

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>

namespace fotodesk::testing {

// The user whose rights an operator's account has: file permissions bind it.
inline constexpr uid_t kUnprivilegedId = 65534;  // nobody / nogroup

// Runs the check where read-only files and folders refuse as they do for a shop's operator:
// here when this process is an ordinary user, else (CI runs as root, whom permissions do not
// bind) in a child process that first becomes the unprivileged user. The folder is handed to
// that user first, so the check works inside it. A failure in the child shows in its output
// and fails the test.
inline void AsOperator(const std::filesystem::path& folder, const std::function<void()>& check) {
    if (::geteuid() != 0) {
        check();
        return;
    }
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        ASSERT_EQ(::lchown(entry.path().c_str(), kUnprivilegedId, kUnprivilegedId), 0);
    }
    ASSERT_EQ(::chown(folder.c_str(), kUnprivilegedId, kUnprivilegedId), 0);
    std::fflush(nullptr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::setgroups(0, nullptr) != 0 ||
            ::setresgid(kUnprivilegedId, kUnprivilegedId, kUnprivilegedId) != 0 ||
            ::setresuid(kUnprivilegedId, kUnprivilegedId, kUnprivilegedId) != 0) {
            std::fprintf(stderr, "cannot become the unprivileged user\n");
            std::_Exit(2);
        }
        check();
        std::fflush(nullptr);
        std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the check as the unprivileged user failed (status " << status << ")";
    // Back to this process's user, so the folder can be removed (root removes it anyway, so a
    // file that stays with the other user does not matter).
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        [[maybe_unused]] const int entryBack = ::lchown(entry.path().c_str(), 0, 0);
    }
    [[maybe_unused]] const int folderBack = ::chown(folder.c_str(), 0, 0);
}

}  // namespace fotodesk::testing
