#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace fotodesk::testing {

// A network receipt printer on 127.0.0.1: it accepts one connection on a free port and, by
// default, records every byte until the sender closes the connection or the time limit
// passes, then stops by itself. Other behaviours stand for printers that fail halfway.
class FakeEscPosPrinter {
public:
    // A printer that accepts the connection but reads nothing, like one out of paper.
    static constexpr bool kStalled = true;

    enum class Reads {
        All,          // everything, until the sender closes
        Nothing,      // nothing; it closes when the sender closes its side (a reset, as bytes wait)
        NothingEver,  // nothing, and it never closes: it waits for its limit or a reset
        Part,         // the first bytes, then it closes the connection
    };

    struct Behaviour {
        Reads reads = Reads::All;
        size_t partBytes = 0;                       // Part: how many bytes it reads
        std::optional<unsigned char> statusAnswer;  // answers each DLE EOT 2 with this byte
        int receiveBuffer = 0;  // SO_RCVBUF of its socket when not 0, so little fits in
    };

    explicit FakeEscPosPrinter(std::chrono::milliseconds limit = std::chrono::seconds(5),
                               bool stalled = false)
        : FakeEscPosPrinter(limit,
                            Behaviour{stalled ? Reads::Nothing : Reads::All, 0, std::nullopt, 0}) {}

    FakeEscPosPrinter(std::chrono::milliseconds limit, Behaviour behaviour)
        : behaviour_(behaviour) {
        listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (behaviour_.receiveBuffer > 0) {
            // Set before listening, so the connection's window is small from its start.
            setsockopt(listener_, SOL_SOCKET, SO_RCVBUF, &behaviour_.receiveBuffer,
                       sizeof behaviour_.receiveBuffer);
        }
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
        if (behaviour_.reads == Reads::Nothing) {
            pollfd closing{connection, POLLRDHUP, 0};
            poll(&closing, 1, MillisecondsLeft(deadline));
            close(connection);
            return;
        }
        if (behaviour_.reads == Reads::NothingEver) {
            // Woken only by a reset (or a hang-up), never by the sender's end of data.
            pollfd reset{connection, 0, 0};
            poll(&reset, 1, MillisecondsLeft(deadline));
            close(connection);
            return;
        }
        constexpr std::string_view kStatusQuery("\x10\x04\x02", 3);
        size_t looked = 0;  // bytes already searched for a status query
        for (;;) {
            pollfd reading{connection, POLLIN, 0};
            if (poll(&reading, 1, MillisecondsLeft(deadline)) <= 0) {
                break;
            }
            char buffer[4096];
            size_t wanted = sizeof buffer;
            if (behaviour_.reads == Reads::Part) {
                wanted = std::min(wanted, behaviour_.partBytes - bytes_.size());
            }
            const ssize_t n = recv(connection, buffer, wanted, 0);
            if (n <= 0) {
                break;
            }
            bytes_.append(buffer, size_t(n));
            if (behaviour_.reads == Reads::Part && bytes_.size() >= behaviour_.partBytes) {
                break;
            }
            if (behaviour_.statusAnswer) {
                for (size_t at; (at = bytes_.find(kStatusQuery, looked)) != std::string::npos;) {
                    looked = at + kStatusQuery.size();
                    send(connection, &*behaviour_.statusAnswer, 1, MSG_NOSIGNAL);
                }
            }
        }
        close(connection);
    }

    Behaviour behaviour_;
    int listener_ = -1;
    int port_ = 0;
    bool connected_ = false;
    std::string bytes_;
    std::thread thread_;
};

}  // namespace fotodesk::testing
