// A connect to the server never waits longer than its limit, whatever connect_timeout the
// connection string gives: 0 ("wait for ever") and more than the limit wait the limit.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "data/Database.h"
#include "data/PostgresEngine.h"

namespace fotodesk {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Must equal the password written into the connection string below: the catch block checks that
// neither the message nor the detail repeats it.
constexpr const char* kPassword = "SecretPw";

// given is the connect_timeout text, limit is the cap passed in, and expected is the wait
// ConnectTimeLimit must return.
struct TimeLimitCase {
    const char* given;
    std::chrono::milliseconds limit;
    std::chrono::milliseconds expected;
};

class ConnectTimeLimitTest : public ::testing::TestWithParam<TimeLimitCase> {};

TEST_P(ConnectTimeLimitTest, TheStringsValueWithinTheLimit) {
    EXPECT_EQ(PostgresEngine::ConnectTimeLimit(GetParam().given, GetParam().limit).count(),
              GetParam().expected.count());
}

// An empty or unreadable value (abc, 2s) gives 5s. The values 0, -1, one too large to read, and
// anything above the cap all give the cap, 10s here for kMaxConnectTime; 3 and 1 are kept. With a
// 1500ms cap, even the empty value comes out at 1500ms, so the default is capped too.
INSTANTIATE_TEST_SUITE_P(
    Values, ConnectTimeLimitTest,
    ::testing::Values(TimeLimitCase{"", Database::kMaxConnectTime, 5s},
                      TimeLimitCase{"0", Database::kMaxConnectTime, 10s},
                      TimeLimitCase{"-1", Database::kMaxConnectTime, 10s},
                      TimeLimitCase{"60", Database::kMaxConnectTime, 10s},
                      TimeLimitCase{"99999999999999999999", Database::kMaxConnectTime, 10s},
                      TimeLimitCase{"11", Database::kMaxConnectTime, 10s},
                      TimeLimitCase{"10", Database::kMaxConnectTime, 10s},
                      TimeLimitCase{"3", Database::kMaxConnectTime, 3s},
                      TimeLimitCase{"1", Database::kMaxConnectTime, 1s},
                      TimeLimitCase{"abc", Database::kMaxConnectTime, 5s},
                      TimeLimitCase{"2s", Database::kMaxConnectTime, 5s},
                      TimeLimitCase{"", 1500ms, 1500ms}, TimeLimitCase{"0", 1500ms, 1500ms},
                      TimeLimitCase{"60", 1500ms, 1500ms}));

// A listener on 127.0.0.1 that accepts every connection and never answers, as a server
// hanging or a wrong port behind a firewall that swallows packets.
class SilentListener {
public:
    SilentListener() {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // The zeroed address leaves the port at 0, so bind takes any free port and getsockname
        // then reads which one it was given.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (listener_ < 0 ||
            ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(listener_, 16) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            throw std::runtime_error("cannot listen");
        }
        port_ = ntohs(address.sin_port);
        // Polls with a 20 ms timeout, so a set stop_ is seen within about that time and the
        // destructor's join never waits on a blocking accept.
        thread_ = std::thread([this] {
            while (!stop_) {
                pollfd wait{listener_, POLLIN, 0};
                if (::poll(&wait, 1, 20) > 0) {
                    const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
                    if (client >= 0) {
                        accepted_.push_back(client);  // held open, never read
                    }
                }
            }
        });
    }
    // stop_ is set before the join, and the accepted sockets are closed only after it.
    ~SilentListener() {
        stop_ = true;
        thread_.join();
        for (int client : accepted_) {
            ::close(client);
        }
        ::close(listener_);
    }
    int port() const { return port_; }

private:
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::vector<int> accepted_;  // the thread's alone until it is joined
    std::thread thread_;
};

struct SilentCase {
    const char* name;
    const char* options;  // %p stands for the listener's port
    std::chrono::milliseconds limit;
    std::chrono::milliseconds shortest;  // the wait is the limit, not less
};

class ConnectToASilentServerTest : public ::testing::TestWithParam<SilentCase> {};

TEST_P(ConnectToASilentServerTest, GivesUpWithinItsTime) {
    SilentListener listener;
    std::string options = GetParam().options;
    // Replaces every %p, searching from the start each time; a port number holds no %p, so the
    // loop ends.
    for (size_t at; (at = options.find("%p")) != std::string::npos;) {
        options.replace(at, 2, std::to_string(listener.port()));
    }
    const std::string server = "host=127.0.0.1 dbname=x user=desk password=SecretPw " + options;
    const auto start = Clock::now();
    try {
        // Must throw: the listener accepts the connection but never answers, so only the time
        // limit ends the attempt.
        Database::connect(server, GetParam().limit);
        FAIL() << "connected";
    } catch (const DbError& e) {
        EXPECT_NE(e.description().find("无法连接数据库服务器"), std::string::npos);
        EXPECT_NE(e.detail().find("no answer within"), std::string::npos) << e.detail();
        EXPECT_EQ(e.messageText().find(kPassword), std::string::npos);
        EXPECT_EQ(e.detail().find(kPassword), std::string::npos);
    }
    // The wait must reach the expected time less 100 ms and stay under it plus 2.5 s. For the
    // three-host case with a 1500 ms limit that is 1400 to 4000 ms, which a limit of 1500 ms per
    // host, 4500 ms in all, would overrun.
    const auto waited = Clock::now() - start;
    EXPECT_GE(waited, GetParam().shortest - 100ms);
    EXPECT_LT(waited, GetParam().shortest + 2500ms);
}

// connect_timeout=2 lies under the cap, so that case waits its 2 s. With no connect_timeout, the
// wait is kDefaultConnectTime. Each case's name becomes its test name.
INSTANTIATE_TEST_SUITE_P(
    Strings, ConnectToASilentServerTest,
    ::testing::Values(
        SilentCase{"ZeroWaitsTheLimitNotForEver", "port=%p connect_timeout=0", 1500ms, 1500ms},
        SilentCase{"MoreThanTheLimitWaitsTheLimit", "port=%p connect_timeout=60", 1500ms, 1500ms},
        SilentCase{"TheLimitHoldsForAllHostsTogether",
                   "host=127.0.0.1,127.0.0.1,127.0.0.1 port=%p,%p,%p connect_timeout=0", 1500ms,
                   1500ms},
        SilentCase{"LessThanTheLimitIsKept", "port=%p connect_timeout=2", Database::kMaxConnectTime,
                   2s},
        SilentCase{"NoneWaitsTheDefault", "port=%p", Database::kMaxConnectTime,
                   Database::kDefaultConnectTime}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace fotodesk
