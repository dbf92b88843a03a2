#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "TestServer.h"

namespace fotodesk::testing {

// A PostgreSQL cluster of one test's own, which the test may stop and start under a
// connected counter without disturbing the shared test server that other tests use at the
// same time. It listens only on a Unix socket in its private folder, and is owned by an
// unprivileged user when the tests run as root (the server refuses root). Made only where
// the server cases run (FOTODESK_TEST_PG is set) and the PostgreSQL programs are installed.
class ThrowawayServer {
public:
    // The folder of the server's programs, or nothing when none is installed.
    static std::optional<std::filesystem::path> ProgramFolder() {
        std::vector<std::filesystem::path> found;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/postgresql", ec)) {
            const auto bin = entry.path() / "bin";
            if (std::filesystem::exists(bin / "initdb", ec) &&
                std::filesystem::exists(bin / "pg_ctl", ec)) {
                found.push_back(bin);
            }
        }
        if (found.empty()) {
            return std::nullopt;
        }
        // The newest version: "16" sorts after "15"; versions have two digits since 10.
        return *std::max_element(found.begin(), found.end());
    }

    static bool Available() { return TestServer() && ProgramFolder(); }

    static constexpr const char* kUnavailableMessage =
        "no throwaway PostgreSQL cluster: FOTODESK_TEST_PG is not set or the server's programs "
        "are not installed (./scripts/test runs the server cases)";

    ThrowawayServer() : bin_(*ProgramFolder()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "fotodesk-own-pg.XXXXXX");
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot make the cluster's folder");
        }
        folder_ = pattern;
        ::chmod(folder_.c_str(), 0755);
        if (::getuid() == 0) {
            run("chown nobody " + Quoted(folder_.string()));
        }
        if (!runAsOwner(Quoted((bin_ / "initdb").string()) + " --no-sync -D " +
                        Quoted((folder_ / "data").string()) +
                        " -U fotodesk --auth=trust --encoding=UTF8 --locale=C.UTF-8 > " +
                        Quoted((folder_ / "initdb.log").string()) + " 2>&1")) {
            throw std::runtime_error("initdb failed; see " + (folder_ / "initdb.log").string());
        }
        start();
    }

    ~ThrowawayServer() {
        runAsOwner(pgCtl() + " -m immediate -s stop > /dev/null 2>&1");
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    ThrowawayServer(const ThrowawayServer&) = delete;
    ThrowawayServer& operator=(const ThrowawayServer&) = delete;

    std::string connectionString() const {
        return "host=" + folder_.string() + " dbname=postgres user=fotodesk";
    }

    // Starts the server and waits until it accepts connections.
    void start() {
        if (!runAsOwner(pgCtl() + " -w -s -l " + Quoted((folder_ / "server.log").string()) +
                        " -o " + Quoted(options()) + " start")) {
            throw std::runtime_error("the cluster did not start; see " +
                                     (folder_ / "server.log").string());
        }
    }

    // Stops the server: "fast" ends every session as an administrator's shutdown does,
    // "immediate" as a crash does.
    void stop(const std::string& mode = "fast") {
        if (!runAsOwner(pgCtl() + " -w -s -m " + mode + " stop")) {
            throw std::runtime_error("the cluster did not stop");
        }
    }

    void restart(const std::string& mode = "fast") {
        stop(mode);
        start();
    }

private:
    static std::string Quoted(const std::string& text) {
        std::string quoted = "'";
        for (char c : text) {
            quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
        }
        return quoted + "'";
    }

    static bool run(const std::string& command) { return std::system(command.c_str()) == 0; }

    bool runAsOwner(const std::string& command) const {
        return run(::getuid() == 0 ? "runuser -u nobody -- sh -c " + Quoted(command) : command);
    }

    std::string pgCtl() const {
        return Quoted((bin_ / "pg_ctl").string()) + " -D " + Quoted((folder_ / "data").string());
    }

    // Without fsync (throwaway data), but every commit reaches the write-ahead log before it
    // is answered, so that a stop as a crash does it keeps what was committed.
    std::string options() const {
        return "-c listen_addresses='' -c unix_socket_directories='" + folder_.string() +
               "' -c fsync=off";
    }

    std::filesystem::path bin_;
    std::filesystem::path folder_;
};

}  // namespace fotodesk::testing
