#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <optional>
#include <thread>

namespace fotodesk::testing {

// Runs the action in a child process and gives its exit status (0..255); nothing when the
// child did not end by itself within the time, and it is then killed. An action that might
// block forever (an open() of a pipe) cannot hold the test up.
inline std::optional<int> WithinSeconds(int seconds, const std::function<int()>& action) {
    const pid_t child = fork();
    if (child == 0) {
        alarm(unsigned(seconds) + 1);  // the child ends even if the test runner is stopped
        _exit(action());
    }
    if (child < 0) {
        return std::nullopt;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int status = 0;
    for (;;) {
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child) {
            break;
        }
        if (done < 0 || std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!WIFEXITED(status)) {
        return std::nullopt;
    }
    return WEXITSTATUS(status);
}

}  // namespace fotodesk::testing
