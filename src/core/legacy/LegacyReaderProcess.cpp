/*
 * Runs the external reader program as a child process. It passes the Access file and the table
 * names as arguments and collects the table stream from stdout and messages from stderr. The
 * parent drains both pipes under one deadline and an output cap. It kills the child when either is
 * exceeded or a pipe is still open, and always reaps it. The exit status, and for a clean exit the
 * parsed stream, then decide the LegacyReadResult status.
 */
#include "LegacyReaderProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "LegacyStream.h"
#include "common/DataFolder.h"

namespace fotodesk {
namespace {

using Clock = std::chrono::steady_clock;

class Pipe {
public:
    Pipe() {
        // O_CLOEXEC keeps these ends out of any other program this process starts. On failure both
        // ends are -1, and ok() reports false.
        if (::pipe2(fds_, O_CLOEXEC) != 0) {
            fds_[0] = fds_[1] = -1;
        }
    }
    ~Pipe() {
        closeRead();
        closeWrite();
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    bool ok() const { return fds_[0] >= 0; }
    int read() const { return fds_[0]; }
    int write() const { return fds_[1]; }
    void closeRead() {
        if (fds_[0] >= 0) {
            ::close(fds_[0]);
            fds_[0] = -1;
        }
    }
    void closeWrite() {
        if (fds_[1] >= 0) {
            ::close(fds_[1]);
            fds_[1] = -1;
        }
    }

private:
    int fds_[2];
};

// In the child between fork and exec: only calls that are safe there.
[[noreturn]] void RunChild(const char* program, char* const* argv, int out, int err) {
    // stdin comes from /dev/null, so the reader cannot wait for terminal input.
    const int nothing = ::open("/dev/null", O_RDONLY);
    if (nothing >= 0) {
        ::dup2(nothing, STDIN_FILENO);
    }
    ::dup2(out, STDOUT_FILENO);
    ::dup2(err, STDERR_FILENO);
    // Nothing else of the program goes along: not its database, not the data folder's lock.
    ::close_range(3, ~0U, 0);
    // No core files. The address space is capped at kMemoryLimitBytes, so a damaged file cannot
    // make the reader grow without bound.
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    const rlimit memory{LegacyReaderProcess::kMemoryLimitBytes,
                        LegacyReaderProcess::kMemoryLimitBytes};
    ::setrlimit(RLIMIT_AS, &memory);
    ::execv(program, argv);
    // Reached only when execv fails; the exit code 127 is what the parent maps to CannotStart.
    static const char kMessage[] = "cannot start the reader\n";
    [[maybe_unused]] ssize_t written = ::write(STDERR_FILENO, kMessage, sizeof kMessage - 1);
    ::_exit(127);
}

}  // namespace

LegacyReaderProcess LegacyReaderProcess::BesideExecutable() {
    return LegacyReaderProcess(ExecutableFolder() / kProgramName);
}

LegacyReadResult LegacyReaderProcess::read(const std::filesystem::path& file,
                                           const std::vector<std::string>& tables) const {
    LegacyReadResult result;
    // The strings in args back the argv pointers and stay alive in the child until execv copies
    // them.
    std::vector<std::string> args = {program_.string(), file.string()};
    args.insert(args.end(), tables.begin(), tables.end());
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);

    Pipe out;
    Pipe err;
    if (!out.ok() || !err.ok()) {
        result.status = LegacyReadResult::Status::CannotStart;
        result.detail = std::strerror(errno);
        return result;
    }
    const pid_t pid = ::fork();
    if (pid < 0) {
        result.status = LegacyReadResult::Status::CannotStart;
        result.detail = std::strerror(errno);
        return result;
    }
    if (pid == 0) {
        RunChild(argv[0], argv.data(), out.write(), err.write());
    }
    // The parent must close its write ends, or reading would never see end of file after the child
    // exits.
    out.closeWrite();
    err.closeWrite();

    std::string stream;
    std::string messages;
    bool timedOut = false;
    bool tooLong = false;
    const Clock::time_point deadline = Clock::now() + timeLimit_;
    // Both pipes are polled together, so a child blocked on a full stderr pipe cannot stall the
    // read of stdout.
    pollfd fds[2] = {{out.read(), POLLIN, 0}, {err.read(), POLLIN, 0}};
    int open = 2;
    char buffer[65536];
    while (open > 0) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            timedOut = true;
            break;
        }
        // Each wait lasts at most one second, so the deadline is checked again at least that
        // often.
        const int ready = ::poll(fds, 2, static_cast<int>(std::min<long long>(left.count(), 1000)));
        if (ready < 0 && errno != EINTR) {
            break;
        }
        for (int i = 0; i < 2 && ready > 0; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) {
                continue;
            }
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                std::string& into = i == 0 ? stream : messages;
                // Past about 4096 bytes, stderr is still read, so the child never blocks, but it
                // is no longer kept.
                if (i == 1 && messages.size() > 4096) {
                    continue;
                }
                into.append(buffer, static_cast<size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                fds[i].fd = -1;
                --open;
            }
        }
        if (stream.size() > kOutputLimitBytes) {
            tooLong = true;
            break;
        }
    }
    // open > 0 here also covers a poll failure, so the child is killed rather than left waiting.
    if (timedOut || tooLong || open > 0) {
        ::kill(pid, SIGKILL);
    }
    int status = 0;
    // Retried on EINTR so the child is always reaped, killed or not.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    result.detail = messages;
    if (timedOut) {
        result.status = LegacyReadResult::Status::TimedOut;
    } else if (tooLong) {
        result.status = LegacyReadResult::Status::Unreadable;
        result.detail = "the reader sent more than the output limit";
    } else if (WIFSIGNALED(status)) {
        result.status = LegacyReadResult::Status::Crashed;
        result.detail =
            std::string("the reader ended by signal ") + std::to_string(WTERMSIG(status));
    } else if (WIFEXITED(status) && WEXITSTATUS(status) == 127) {
        result.status = LegacyReadResult::Status::CannotStart;
    } else if (WIFEXITED(status) && WEXITSTATUS(status) == 2) {
        result.status = LegacyReadResult::Status::NotAccess;
    } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        result.status = LegacyReadResult::Status::Unreadable;
    } else if (auto source = ParseLegacyStream(stream)) {
        result.status = LegacyReadResult::Status::Read;
        result.source = std::move(source);
    } else {
        result.status = LegacyReadResult::Status::Unreadable;
        result.detail = "the reader's output is incomplete";
    }
    return result;
}

}  // namespace fotodesk
