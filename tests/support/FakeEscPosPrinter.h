#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

namespace fotodesk::testing {

// A network receipt printer on 127.0.0.1: it accepts one connection on a free port and records
// every byte until the sender closes the connection or the time limit passes, then stops by
// itself.
class FakeEscPosPrinter {
public:
    // A printer that accepts the connection but reads nothing, like one out of paper.
    static constexpr bool kStalled = true;

    explicit FakeEscPosPrinter(std::chrono::milliseconds limit = std::chrono::seconds(5),
                               bool stalled = false)
        : stalled_(stalled) {
        listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(listener_, 1);
        socklen_t length = sizeof address;
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this, limit] { serve(std::chrono::steady_clock::now() + limit); });
    }

    ~FakeEscPosPrinter() {
        if (thread_.joinable()) {
            thread_.join();
        }
        close(listener_);
    }

    FakeEscPosPrinter(const FakeEscPosPrinter&) = delete;
    FakeEscPosPrinter& operator=(const FakeEscPosPrinter&) = delete;

    int port() const { return port_; }
    std::string address() const { return "127.0.0.1:" + std::to_string(port_); }

    // Everything received; waits until the printer has stopped.
    const std::string& received() {
        if (thread_.joinable()) {
            thread_.join();
        }
        return bytes_;
    }

    // Whether a sender connected at all.
    bool connected() {
        received();
        return connected_;
    }

private:
    static int MillisecondsLeft(std::chrono::steady_clock::time_point deadline) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                        deadline - std::chrono::steady_clock::now())
                        .count();
        return left > 0 ? int(left) : 0;
    }

    void serve(std::chrono::steady_clock::time_point deadline) {
        pollfd waiting{listener_, POLLIN, 0};
        if (poll(&waiting, 1, MillisecondsLeft(deadline)) <= 0) {
            return;
        }
        const int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) {
            return;
        }
        connected_ = true;
        if (stalled_) {
            pollfd closing{connection, POLLRDHUP, 0};
            poll(&closing, 1, MillisecondsLeft(deadline));
            close(connection);
            return;
        }
        for (;;) {
            pollfd reading{connection, POLLIN, 0};
            if (poll(&reading, 1, MillisecondsLeft(deadline)) <= 0) {
                break;
            }
            char buffer[4096];
            const ssize_t n = recv(connection, buffer, sizeof buffer, 0);
            if (n <= 0) {
                break;
            }
            bytes_.append(buffer, size_t(n));
        }
        close(connection);
    }

    bool stalled_ = false;
    int listener_ = -1;
    int port_ = 0;
    bool connected_ = false;
    std::string bytes_;
    std::thread thread_;
};

}  // namespace fotodesk::testing
