#pragma once

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <list>
#include <regex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace fotodesk::testing {

// A TCP proxy on 127.0.0.1 in front of the test server, which breaks a connection at its
// COMMIT (or at a statement) as a network failure would: before the COMMIT reaches the server, or
// after the server has answered it, without passing the answer on. It can also turn new connections
// away, as an unreachable server does. It reads the protocol's message framing only, so
// the connection must not ask for encryption (connectionString turns it off).
class CommitCuttingProxy {
public:
    enum class Cut {
        BeforeCommit,  // the COMMIT never reaches the server: nothing is stored
        AfterAnswer,   // the server commits and answers; the answer is lost
    };

    // server: a libpq connection string with host (a socket folder or a host name) and port.
    explicit CommitCuttingProxy(const std::string& server) {
        std::smatch match;
        if (std::regex_search(server, match, std::regex(R"((?:^|\s)host=(\S+))"))) {
            host_ = match[1];
        }
        if (std::regex_search(server, match, std::regex(R"((?:^|\s)port=(\d+))"))) {
            port_ = match[1];
        }
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (listener_ < 0 ||
            ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(listener_, 16) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            throw std::runtime_error("the proxy cannot listen");
        }
        listenPort_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { run(); });
    }

    ~CommitCuttingProxy() {
        stop_ = true;
        thread_.join();
        for (Link& link : links_) {
            closeLink(link);
        }
        ::close(listener_);
    }
    CommitCuttingProxy(const CommitCuttingProxy&) = delete;
    CommitCuttingProxy& operator=(const CommitCuttingProxy&) = delete;

    // The connection string base with its host and port turned to the proxy.
    std::string connectionString(const std::string& base) const {
        return base + " host=127.0.0.1 port=" + std::to_string(listenPort_) +
               " sslmode=disable gssencmode=disable";
    }

    // Breaks the connection that sends the next COMMIT, once.
    void cutNextCommit(Cut how) {
        cut_ = how;
        armOnStatement_ = false;
        armed_ = true;
    }
    // Breaks the connection that runs the next prepared statement (its Bind message), once:
    // BeforeCommit keeps the statement from the server, AfterAnswer lets the server run it
    // (and commit it, outside a transaction) and loses its answer.
    void cutNextStatement(Cut how) {
        cut_ = how;
        armOnStatement_ = true;
        armed_ = true;
    }
    // Whether an armed cut has happened.
    bool cutDone() const { return !armed_ && cuts_ > 0; }
    int cuts() const { return cuts_; }

    // Turns new connections away (accepted and closed at once) until called with false.
    void refuseConnections(bool refuse) { refuse_ = refuse; }
    int refused() const { return refused_; }

private:
    // One client connection and its connection to the server, each direction with the bytes
    // of a message not yet complete.
    struct Link {
        int client = -1;
        int server = -1;
        std::string fromClient;
        std::string fromServer;
        bool startupSeen = false;
        bool swallowAnswer = false;  // the COMMIT went on; its answer goes nowhere
    };

    static bool SendAll(int fd, const char* data, size_t size) {
        while (size > 0) {
            ssize_t sent = ::send(fd, data, size, MSG_NOSIGNAL);
            if (sent <= 0) {
                return false;
            }
            data += sent;
            size -= static_cast<size_t>(sent);
        }
        return true;
    }

    static uint32_t ReadLength(const std::string& bytes, size_t at) {
        uint32_t length = 0;
        std::memcpy(&length, bytes.data() + at, 4);
        return ntohl(length);
    }

    static bool IsCommit(const std::string& message) {
        // 'Q', length, the query text and its NUL.
        std::string text = message.substr(5);
        while (!text.empty() &&
               (text.back() == '\0' || std::isspace(static_cast<unsigned char>(text.back())))) {
            text.pop_back();
        }
        std::transform(text.begin(), text.end(), text.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        return text == "COMMIT";
    }

    int connectServer() const {
        if (!host_.empty() && host_.front() == '/') {
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            const std::string path = host_ + "/.s.PGSQL." + port_;
            std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
            int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (fd >= 0 &&
                ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
                ::close(fd);
                fd = -1;
            }
            return fd;
        }
        addrinfo hints{};
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* found = nullptr;
        if (::getaddrinfo(host_.empty() ? "localhost" : host_.c_str(), port_.c_str(), &hints,
                          &found) != 0) {
            return -1;
        }
        int fd = -1;
        for (addrinfo* a = found; a != nullptr && fd < 0; a = a->ai_next) {
            fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
            if (fd >= 0 && ::connect(fd, a->ai_addr, a->ai_addrlen) != 0) {
                ::close(fd);
                fd = -1;
            }
        }
        ::freeaddrinfo(found);
        return fd;
    }

    static void closeLink(Link& link) {
        if (link.client >= 0) {
            ::close(link.client);
        }
        if (link.server >= 0) {
            ::close(link.server);
        }
        link.client = link.server = -1;
    }

    void accept() {
        int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) {
            return;
        }
        if (refuse_) {
            ++refused_;
            ::close(client);
            return;
        }
        Link link;
        link.client = client;
        link.server = connectServer();
        if (link.server < 0) {
            closeLink(link);
            return;
        }
        links_.push_back(std::move(link));
    }

    // Passes on the complete messages from the client, watching for the COMMIT; false when
    // the link is to close.
    bool relayClient(Link& link) {
        std::string& bytes = link.fromClient;
        size_t at = 0;
        for (;;) {
            // The startup message has no type byte; every later one has.
            const size_t header = link.startupSeen ? 5 : 4;
            if (bytes.size() - at < header) {
                break;
            }
            const size_t size = (link.startupSeen ? 1 : 0) + ReadLength(bytes, at + header - 4);
            if (bytes.size() - at < size) {
                break;
            }
            const std::string message = bytes.substr(at, size);
            at += size;
            const bool target =
                armOnStatement_ ? message[0] == 'B' : message[0] == 'Q' && IsCommit(message);
            if (link.startupSeen && armed_ && target) {
                armed_ = false;
                ++cuts_;
                if (cut_ == Cut::BeforeCommit) {
                    return false;
                }
                link.swallowAnswer = true;
            }
            link.startupSeen = true;
            if (!SendAll(link.server, message.data(), message.size())) {
                return false;
            }
        }
        bytes.erase(0, at);
        return true;
    }

    // Passes on the complete messages from the server; after a COMMIT that is to lose its
    // answer, swallows them until the server is ready again and then breaks the link.
    bool relayServer(Link& link) {
        std::string& bytes = link.fromServer;
        size_t at = 0;
        while (bytes.size() - at >= 5) {
            const size_t size = 1 + ReadLength(bytes, at + 1);
            if (bytes.size() - at < size) {
                break;
            }
            const char type = bytes[at];
            if (link.swallowAnswer) {
                if (type == 'Z') {
                    return false;  // committed and answered: the answer is lost
                }
            } else if (!SendAll(link.client, bytes.data() + at, size)) {
                return false;
            }
            at += size;
        }
        bytes.erase(0, at);
        return true;
    }

    void run() {
        while (!stop_) {
            std::vector<pollfd> fds{{listener_, POLLIN, 0}};
            for (const Link& link : links_) {
                fds.push_back({link.client, POLLIN, 0});
                fds.push_back({link.server, POLLIN, 0});
            }
            if (::poll(fds.data(), fds.size(), 20) <= 0) {
                continue;
            }
            if (fds[0].revents & POLLIN) {
                accept();
            }
            size_t i = 1;
            for (auto it = links_.begin(); it != links_.end() && i + 1 < fds.size(); i += 2) {
                Link& link = *it;
                bool open = true;
                char buffer[65536];
                if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) {
                    ssize_t got = ::recv(link.client, buffer, sizeof buffer, 0);
                    open = got > 0;
                    if (open) {
                        link.fromClient.append(buffer, static_cast<size_t>(got));
                        open = relayClient(link);
                    }
                }
                if (open && (fds[i + 1].revents & (POLLIN | POLLHUP | POLLERR))) {
                    ssize_t got = ::recv(link.server, buffer, sizeof buffer, 0);
                    open = got > 0;
                    if (open) {
                        link.fromServer.append(buffer, static_cast<size_t>(got));
                        open = relayServer(link);
                    }
                }
                if (open) {
                    ++it;
                } else {
                    closeLink(link);
                    it = links_.erase(it);
                }
            }
        }
    }

    std::string host_;
    std::string port_ = "5432";
    int listener_ = -1;
    int listenPort_ = 0;
    std::thread thread_;
    std::list<Link> links_;  // the proxy thread's alone
    std::atomic<bool> stop_{false};
    std::atomic<bool> armed_{false};
    std::atomic<bool> armOnStatement_{false};
    std::atomic<Cut> cut_{Cut::AfterAnswer};
    std::atomic<int> cuts_{0};
    std::atomic<bool> refuse_{false};
    std::atomic<int> refused_{0};
};

}  // namespace fotodesk::testing
