#include "PrinterConfirmation.h"

#include <linux/sockios.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>

namespace fotodesk {
namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds left until the deadline, at least 0, for poll.
int MillisecondsLeft(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return int(std::clamp<long long>(left, 0, 60'000));
}

// The pending error of a socket, or EIO when it has none to tell.
int SocketError(int fd) {
    int error = 0;
    socklen_t length = sizeof error;
    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error == 0) {
        return EIO;
    }
    return error;
}

// How often a send queue or a device's output queue is looked at while it empties.
constexpr auto kQueueLook = std::chrono::milliseconds(10);

int ShortWait(Clock::time_point deadline) {
    return std::min<int>(MillisecondsLeft(deadline), int(kQueueLook.count()));
}

// A connection that failed: closed or reset by the printer, or another error.
Confirmation Broken(int error) {
    const bool lost = error == ECONNRESET || error == EPIPE || error == EIO;
    return {lost ? Unconfirmed::Disconnected : Unconfirmed::Failed, error};
}

// Reads and drops what the printer sends unasked; true once it has closed its side.
// error is set when the connection failed.
bool DiscardIncoming(int fd, int& error) {
    for (;;) {
        char unasked[256];
        const ssize_t n = recv(fd, unasked, sizeof unasked, MSG_DONTWAIT);
        if (n > 0) {
            continue;
        }
        if (n == 0) {
            return true;
        }
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            error = errno;
        }
        return false;
    }
}

}  // namespace

Confirmation AwaitStatusAnswer(int fd, Clock::time_point deadline, bool socket) {
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        const int ready = poll(&p, 1, MillisecondsLeft(deadline));
        if (ready == 0) {
            return {Unconfirmed::NoAnswer};
        }
        if (ready < 0) {
            if (errno == EINTR) {
                continue;
            }
            return {Unconfirmed::Failed, errno};
        }
        if (!(p.revents & POLLIN)) {
            return Broken(socket ? SocketError(fd) : EIO);
        }
        unsigned char answer[64];
        const ssize_t n =
            socket ? recv(fd, answer, sizeof answer, 0) : read(fd, answer, sizeof answer);
        if (n == 0) {
            return {Unconfirmed::Disconnected};
        }
        if (n < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) {
                continue;
            }
            return Broken(errno);
        }
        for (ssize_t i = 0; i < n; ++i) {
            if (std::optional<std::string> problems = OfflineStatusProblems(answer[i])) {
                return {Unconfirmed::None, 0, *problems};
            }
        }
    }
}

Confirmation AwaitDrainedAndClosed(int fd, Clock::time_point deadline) {
    bool peerClosed = false;
    for (;;) {
        int queued = 0;
        if (ioctl(fd, SIOCOUTQ, &queued) != 0) {
            queued = 0;  // no queue to look at: the write returning is all there is
        }
        if (queued == 0) {
            break;
        }
        if (MillisecondsLeft(deadline) == 0) {
            return {Unconfirmed::NotRead};
        }
        // A half-closed printer may still read; one that closed completely answers the rest
        // with a reset, which wakes this poll.
        pollfd p{fd, short(peerClosed ? 0 : POLLIN), 0};
        const int ready = poll(&p, 1, ShortWait(deadline));
        if (ready < 0 && errno != EINTR) {
            return {Unconfirmed::Failed, errno};
        }
        if (ready > 0 && (p.revents & (POLLERR | POLLHUP))) {
            return Broken(SocketError(fd));
        }
        if (ready > 0 && (p.revents & POLLIN)) {
            int error = 0;
            peerClosed = DiscardIncoming(fd, error) || peerClosed;
            if (error != 0) {
                return Broken(error);
            }
        }
    }
    shutdown(fd, SHUT_WR);
    while (!peerClosed) {
        pollfd p{fd, POLLIN, 0};
        const int ready = poll(&p, 1, MillisecondsLeft(deadline));
        if (ready == 0) {
            return {Unconfirmed::NotClosed};
        }
        if (ready < 0) {
            if (errno == EINTR) {
                continue;
            }
            return {Unconfirmed::Failed, errno};
        }
        int error = 0;
        peerClosed = DiscardIncoming(fd, error);
        if (error == 0 && !peerClosed && (p.revents & (POLLERR | POLLHUP))) {
            error = SocketError(fd);
        }
        if (error != 0) {
            return Broken(error);
        }
    }
    return {};
}

Confirmation AwaitDeviceDrained(int fd, Clock::time_point deadline) {
    for (;;) {
        int queued = 0;
        if (ioctl(fd, TIOCOUTQ, &queued) == 0) {
            if (queued == 0) {
                return {};
            }
            if (MillisecondsLeft(deadline) == 0) {
                return {Unconfirmed::NotRead};
            }
            std::this_thread::sleep_for(std::min<std::chrono::milliseconds>(
                kQueueLook, std::chrono::milliseconds(MillisecondsLeft(deadline))));
            continue;
        }
        pollfd p{fd, POLLOUT, 0};
        const int ready = poll(&p, 1, MillisecondsLeft(deadline));
        if (ready == 0) {
            return {Unconfirmed::NotRead};
        }
        if (ready < 0) {
            if (errno == EINTR) {
                continue;
            }
            return {Unconfirmed::Failed, errno};
        }
        if (p.revents & (POLLERR | POLLHUP)) {
            return {Unconfirmed::Disconnected, EIO};
        }
        return {};
    }
}

std::optional<std::string> OfflineStatusProblems(unsigned char status) {
    // Bits 1 and 4 are always set in the answer, bits 0 and 7 never.
    if ((status & 0x93) != 0x12) {
        return std::nullopt;
    }
    std::string problems;
    auto add = [&problems](const char* problem) {
        problems += problems.empty() ? problem : std::string("、") + problem;
    };
    if (status & 0x20) {
        add("缺纸");
    }
    if (status & 0x04) {
        add("纸仓盖打开");
    }
    if (status & 0x40) {
        add("出错");
    }
    return problems;
}

}  // namespace fotodesk
