/*
 * Delivers raw ESC/POS bytes to a receipt printer by one of three routes that SendToEscPosPrinter
 * picks: a TCP socket, a character device, or the CUPS lp command fed a temporary file. The socket
 * and device routes write through nonblocking descriptors under deadlines from EscPosTimeouts.
 * When asked, they add a status query after the receipt. They then wait for confirmation through
 * the PrinterConfirmation helpers. A failed write throws EscPosError, except that a network
 * printer hanging up after taking some bytes throws EscPosIncomplete, as does any unconfirmed
 * print. The queue route only learns whether lp accepted the job. Open descriptors are held in
 * Descriptor or TemporaryFile, so they are released when an exception leaves the scope.
 */
#include "EscPosTransport.h"

#include "print/PrinterConfirmation.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

// The process environment, passed to posix_spawnp so lp inherits this program's variables.
extern char** environ;

namespace fotodesk {
namespace {

using Clock = std::chrono::steady_clock;

// Port used when the address gives none; 9100 is the common port for raw printing.
constexpr const char* kDefaultPort = "9100";

// A file descriptor closed when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() { reset(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    // Closes any descriptor already held before taking the new one; reset() with no argument only
    // closes.
    void reset(int fd = -1) {
        if (fd_ >= 0) {
            close(fd_);
        }
        fd_ = fd;
    }

private:
    int fd_;
};

// Milliseconds left until the deadline, at least 0, for poll.
int MillisecondsLeft(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // Capped at 60 s so the value fits poll's int timeout; a deadline already past gives 0, which
    // makes poll return at once.
    return int(std::clamp<long long>(left, 0, 60'000));
}

// The system's reason for an error number, for the cases a printer gives most often in the
// operator's words.
std::string Reason(int error) {
    switch (error) {
        case ECONNREFUSED:
            return "拒绝连接";
        case ETIMEDOUT:
            return "连接超时";
        case EHOSTUNREACH:
        case ENETUNREACH:
            return "网络不可达";
        case ENOENT:
        case ENODEV:
        case ENXIO:
            return "设备不存在或没有连接";
        case EACCES:
        case EPERM:
            return "没有权限";
        case EBUSY:
            return "设备正忙";
        case ENOSPC:
        case EIO:
            return "打印机不能接收数据";
        case EPIPE:
        case ECONNRESET:
            return "连接被打印机断开";
        default:
            return std::strerror(error);
    }
}

// Writes every byte, waiting for the descriptor to take more until the deadline. Sockets are
// written without SIGPIPE, so a printer that hangs up is an error, not the end of the program.
// Returns 0, or the error number (ETIMEDOUT when the deadline passed); sent counts the bytes
// taken.
int WriteAll(int fd, std::string_view bytes, Clock::time_point deadline, bool socket,
             size_t* sent = nullptr) {
    size_t taken = 0;
    // Every return goes through result, so sent is filled on errors as well as on success.
    auto result = [&](int error) {
        if (sent != nullptr) {
            *sent = taken;
        }
        return error;
    };
    // A partial write drops what was taken and tries again with the rest until nothing is left.
    while (!bytes.empty()) {
        // MSG_NOSIGNAL exists only for send, so sockets use send while devices and files use
        // write.
        const ssize_t n = socket ? send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL)
                                 : write(fd, bytes.data(), bytes.size());
        if (n > 0) {
            bytes.remove_prefix(size_t(n));
            taken += size_t(n);
            continue;
        }
        // Would-block and interrupted calls are not errors; they fall through to wait for room, as
        // does a return of 0.
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            return result(errno);
        }
        pollfd p{fd, POLLOUT, 0};
        // A 0 from poll means the deadline passed before the descriptor could take more.
        const int ready = poll(&p, 1, MillisecondsLeft(deadline));
        if (ready == 0) {
            return result(ETIMEDOUT);
        }
        if (ready < 0 && errno != EINTR) {
            return result(errno);
        }
        // An error or hang-up without writability ends the write: a socket reports its pending
        // error through SO_ERROR, anything else reports EIO.
        if (ready > 0 && (p.revents & (POLLERR | POLLHUP)) && !(p.revents & POLLOUT)) {
            int error = 0;
            socklen_t length = sizeof error;
            if (socket && getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error) {
                return result(error);
            }
            return result(EIO);
        }
    }
    return result(0);
}

// The cause of an unconfirmed print, after the printer's name.
std::string UnconfirmedCause(const Confirmation& c) {
    switch (c.outcome) {
        case Unconfirmed::None:
            // A confirmed print can still carry problems the printer reported; with none the cause
            // is empty.
            return c.problems.empty() ? std::string() : " 报告" + c.problems + "。";
        case Unconfirmed::NoAnswer:
            return " 没有应答状态查询（超时）。";
        case Unconfirmed::NotRead:
            return " 没有读完发出的数据（超时）。";
        case Unconfirmed::NotClosed:
            return " 收下数据后没有结束连接（超时）。";
        case Unconfirmed::Disconnected:
            return " 没有读完数据就断开了连接。";
        case Unconfirmed::Failed:
            break;
    }
    // Failed ends here with the error number the confirmation kept, in the operator's words from
    // Reason.
    return " 确认收到数据时出错：" + Reason(c.error) + "。";
}

// Resets the connection instead of closing it: a printer that recovers later must not print
// the part of the bytes still waiting in the buffers.
void ResetOnClose(int fd) {
    // l_onoff 1 with l_linger 0 makes close send a reset and discard unsent data instead of
    // delivering it.
    const linger reset{1, 0};
    setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
}

// Connects to one address within the timeout; returns the socket, or -1 with errno set.
int ConnectTo(const addrinfo& address, std::chrono::milliseconds timeout) {
    // Nonblocking so that connect returns at once and the wait can be bounded; close-on-exec keeps
    // the socket out of any spawned program.
    int fd = socket(address.ai_family, address.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                    address.ai_protocol);
    if (fd < 0) {
        return -1;
    }
    if (connect(fd, address.ai_addr, address.ai_addrlen) == 0) {
        return fd;
    }
    // EINPROGRESS means the connection is under way; any other error ends this attempt, with errno
    // saved across close.
    if (errno != EINPROGRESS) {
        const int error = errno;
        close(fd);
        errno = error;
        return -1;
    }
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        pollfd p{fd, POLLOUT, 0};
        const int ready = poll(&p, 1, MillisecondsLeft(deadline));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        // A 0 from poll is a timeout; once the socket is ready, SO_ERROR holds the outcome of the
        // connect, and 0 means connected.
        int error = ready == 0 ? ETIMEDOUT : ready < 0 ? errno : 0;
        if (ready > 0) {
            socklen_t length = sizeof error;
            if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) {
                error = errno;
            }
        }
        if (error == 0) {
            return fd;
        }
        close(fd);
        errno = error;
        return -1;
    }
}

void SendOverNetwork(const std::string& device, std::string_view bytes,
                     EscPosConfirmation confirmation, const EscPosTimeouts& timeouts) {
    const std::optional<NetworkAddress> address = ParseNetworkAddress(device);
    if (!address) {
        // An address that does not parse is reported, with the expected form, before any lookup.
        throw EscPosError("打印机地址“" + device +
                          "”无效，应写成“主机:端口”，例如 192.168.1.100:9100。");
    }
    const std::string name = address->host + ":" + address->port;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // AI_NUMERICSERV fits because the port is always digits: ParseNetworkAddress checks it or
    // supplies 9100.
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    if (getaddrinfo(address->host.c_str(), address->port.c_str(), &hints, &found) != 0 ||
        found == nullptr) {
        throw EscPosError("找不到网络打印机 " + name + "，请检查地址。");
    }
    Descriptor connection;
    int error = ECONNREFUSED;
    // Each resolved address is tried in turn until one connects; error keeps the last failure,
    // which the message reports.
    for (const addrinfo* a = found; a != nullptr && connection.get() < 0; a = a->ai_next) {
        const int fd = ConnectTo(*a, timeouts.connect);
        if (fd >= 0) {
            connection.reset(fd);
        } else {
            error = errno;
        }
    }
    // Freed before any throw below, so the lookup result is not leaked.
    freeaddrinfo(found);
    if (connection.get() < 0) {
        if (error == ETIMEDOUT) {
            throw EscPosError("网络打印机 " + name +
                              " 没有应答（连接超时），请检查打印机是否开机并连上网络。");
        }
        throw EscPosError("无法连接网络打印机 " + name + "：" + Reason(error) + "。");
    }
    // Copied so that the status query goes after the receipt in the same write.
    std::string sending(bytes);
    if (confirmation == EscPosConfirmation::StatusQuery) {
        sending += escpos::kOfflineStatusQuery;
    }
    size_t sent = 0;
    // sent lets a hang-up after partial delivery be told apart from one before any byte was taken.
    error = WriteAll(connection.get(), sending, Clock::now() + timeouts.write, true, &sent);
    if (error != 0) {
        // A failed write resets the connection, so bytes still buffered are not delivered later as
        // a partial receipt.
        ResetOnClose(connection.get());
        if (error == ETIMEDOUT) {
            throw EscPosError("网络打印机 " + name +
                              " 没有接收数据（超时），请检查打印机是否缺纸或出错。");
        }
        // A hang-up after some bytes went out may have printed part of the receipt, so it counts
        // as incomplete; with nothing sent it is an ordinary failure.
        if (sent > 0 && (error == EPIPE || error == ECONNRESET)) {
            throw EscPosIncomplete("网络打印机 " + name + " 没有读完数据就断开了连接。");
        }
        throw EscPosError("向网络打印机 " + name + " 发送失败：" + Reason(error) + "。");
    }
    // The confirmation wait starts after the last byte was taken and has its own timeout.
    const auto deadline = Clock::now() + timeouts.confirm;
    Confirmation confirmed;
    if (confirmation == EscPosConfirmation::StatusQuery) {
        confirmed = AwaitStatusAnswer(connection.get(), deadline, true);
        if (confirmed.outcome == Unconfirmed::None) {
            // After a good answer, the write side is shut down so the printer gets the end of the
            // stream.
            shutdown(connection.get(), SHUT_WR);
        }
    } else {
        confirmed = AwaitDrainedAndClosed(connection.get(), deadline);
    }
    if (confirmed.outcome != Unconfirmed::None) {
        // An unconfirmed print is also reset, for the same reason as a failed write.
        ResetOnClose(connection.get());
    }
    // Problems the printer reported make even a confirmed print EscPosIncomplete; UnconfirmedCause
    // names them.
    if (confirmed.outcome != Unconfirmed::None || !confirmed.problems.empty()) {
        throw EscPosIncomplete("网络打印机 " + name + UnconfirmedCause(confirmed));
    }
}

void SendToDevice(const std::string& path, std::string_view bytes, EscPosConfirmation confirmation,
                  const EscPosTimeouts& timeouts) {
    // Only an absolute path is accepted, before anything is opened.
    if (path.empty() || path.front() != '/') {
        throw EscPosError("打印机设备“" + path + "”无效，应写成完整路径，例如 /dev/usb/lp0。");
    }
    // The status answer comes back through the same device.
    const bool askStatus = confirmation == EscPosConfirmation::StatusQuery;
    Descriptor device(
        open(path.c_str(), (askStatus ? O_RDWR : O_WRONLY) | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (device.get() < 0) {
        const int error = errno;
        if (error == ENOENT || error == ENODEV || error == ENXIO) {
            throw EscPosError("打印机设备 " + path + " 不存在，请检查打印机是否已连接并开机。");
        }
        if (error == EACCES || error == EPERM) {
            throw EscPosError("没有权限写入打印机设备 " + path +
                              "，请把操作员的系统帐户加入 lp 组。");
        }
        throw EscPosError("无法打开打印机设备 " + path + "：" + Reason(error) + "。");
    }
    // Only a printer: a regular file typed by mistake must not be overwritten.
    struct stat info {};
    // The check is made on the opened descriptor, so it tests the very file that was opened;
    // opening without O_TRUNC or O_CREAT has not changed a regular file.
    if (fstat(device.get(), &info) != 0 || !S_ISCHR(info.st_mode)) {
        throw EscPosError(path + " 不是打印机设备。");
    }
    if (askStatus) {
        // An answer left over from an earlier receipt must not confirm this one.
        unsigned char stale[64];
        // On the nonblocking descriptor, read returns -1 once nothing is waiting, which ends the
        // loop.
        while (read(device.get(), stale, sizeof stale) > 0) {
        }
    }
    std::string sending(bytes);
    if (askStatus) {
        sending += escpos::kOfflineStatusQuery;
    }
    // No sent count is taken: on a device, a timeout or error after a partial write is reported as
    // EscPosError.
    const int error = WriteAll(device.get(), sending, Clock::now() + timeouts.write, false);
    if (error == ETIMEDOUT) {
        throw EscPosError("打印机设备 " + path +
                          " 没有接收数据（超时），请检查打印机是否缺纸或出错。");
    }
    if (error != 0) {
        throw EscPosError("向打印机设备 " + path + " 写入失败：" + Reason(error) + "。");
    }
    const auto deadline = Clock::now() + timeouts.confirm;
    // Without a status query, the device is confirmed by waiting for it to drain, since there is
    // no connection to close.
    const Confirmation confirmed = askStatus ? AwaitStatusAnswer(device.get(), deadline, false)
                                             : AwaitDeviceDrained(device.get(), deadline);
    if (confirmed.outcome != Unconfirmed::None || !confirmed.problems.empty()) {
        throw EscPosIncomplete("打印机设备 " + path + UnconfirmedCause(confirmed));
    }
}

// CUPS refuses these in queue names; a name with them cannot be a queue.
bool IsQueueName(const std::string& name) {
    // At most 127 characters, not empty, and not starting with '-', which lp would read as an
    // option.
    if (name.empty() || name.size() > 127 || name.front() == '-') {
        return false;
    }
    return std::none_of(name.begin(), name.end(), [](char c) {
        const unsigned char u = static_cast<unsigned char>(c);
        // Control characters, space, DEL and the listed punctuation each reject the name.
        return u <= 0x20 || u == 0x7f || c == '/' || c == '\\' || c == '#' || c == '\'' ||
               c == '"' || c == '?';
    });
}

// A file of the bytes in the temporary folder, removed with the object.
class TemporaryFile {
public:
    explicit TemporaryFile(std::string_view bytes) {
        std::error_code ec;
        std::string pattern =
            (std::filesystem::temp_directory_path(ec) / "fotodesk-receipt-XXXXXX").string();
        // mkstemp fills in the XXXXXX in the pattern in place and creates and opens a new file.
        Descriptor fd(mkstemp(pattern.data()));
        if (fd.get() < 0) {
            return;
        }
        path_ = pattern;
        // A file that could not be written in full is removed, and the empty path_ tells the
        // caller that it failed.
        if (WriteAll(fd.get(), bytes, Clock::now() + std::chrono::seconds(10), false) != 0) {
            unlink(path_.c_str());
            path_.clear();
        }
    }
    ~TemporaryFile() {
        if (!path_.empty()) {
            unlink(path_.c_str());
        }
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

void SendToQueue(const std::string& queue, std::string_view bytes, const EscPosTimeouts& timeouts,
                 const std::string& lpProgram) {
    if (!IsQueueName(queue)) {
        throw EscPosError("打印队列名称“" + queue + "”无效。");
    }
    TemporaryFile job(bytes);
    if (job.path().empty()) {
        throw EscPosError("无法写入临时文件，打印任务没有交给打印队列。");
    }
    int output[2];
    // One pipe collects both lp's output and its errors. Close-on-exec keeps the original ends out
    // of the child, which gets the write end only through the dup2 actions.
    if (pipe2(output, O_CLOEXEC) != 0) {
        throw EscPosError("无法启动打印命令 lp：" + Reason(errno) + "。");
    }
    Descriptor readEnd(output[0]);
    Descriptor writeEnd(output[1]);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard input comes from /dev/null, so lp cannot wait for input.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, writeEnd.get(), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, writeEnd.get(), STDERR_FILENO);
    // The argument vector goes to the program as it is: no shell sees the queue's name.
    std::vector<std::string> arguments{lpProgram, "-d",   queue, "-o",      "raw",
                                       "-t",      "小票", "--",  job.path()};
    // posix_spawnp takes char pointers; the strings in arguments outlive the call.
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    pid_t child = -1;
    const int spawned =
        posix_spawnp(&child, lpProgram.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end is closed at once, so the read below sees end of file once the
    // child's copies are closed.
    writeEnd.reset();
    if (spawned != 0) {
        if (spawned == ENOENT) {
            throw EscPosError("找不到打印命令 lp，请安装 cups-client。");
        }
        throw EscPosError("无法启动打印命令 lp：" + Reason(spawned) + "。");
    }

    // lp's messages, until it ends or the time is up.
    std::string messages;
    const auto deadline = Clock::now() + timeouts.queue;
    bool timedOut = false;
    // Reads until end of file, an error or the deadline. Only the first 4096 bytes or so are kept,
    // but the pipe goes on being drained.
    for (;;) {
        pollfd p{readEnd.get(), POLLIN, 0};
        const int ready = poll(&p, 1, MillisecondsLeft(deadline));
        if (ready == 0) {
            timedOut = true;
            break;
        }
        if (ready < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        char buffer[512];
        const ssize_t n = read(readEnd.get(), buffer, sizeof buffer);
        if (n > 0) {
            if (messages.size() < 4096) {
                messages.append(buffer, size_t(n));
            }
        } else if (n == 0 || errno != EINTR) {
            break;
        }
    }
    if (timedOut) {
        // A timed-out lp is killed so that the waitpid below does not block.
        kill(child, SIGKILL);
    }
    int status = 0;
    // The child is reaped in every case, and the wait is retried when a signal interrupts it.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (timedOut) {
        throw EscPosError("打印命令 lp 没有应答（超时），请检查 CUPS 打印服务。");
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        // Trailing newlines and spaces are trimmed, so lp's text ends the message.
        while (!messages.empty() && (messages.back() == '\n' || messages.back() == ' ')) {
            messages.pop_back();
        }
        throw EscPosError("打印队列 " + queue + " 没有接受打印任务" +
                          (messages.empty() ? std::string("。") : "：" + messages));
    }
}

}  // namespace

std::optional<NetworkAddress> ParseNetworkAddress(std::string_view text) {
    NetworkAddress address;
    std::string_view port;
    if (!text.empty() && text.front() == '[') {
        const size_t end = text.find(']');
        if (end == std::string_view::npos) {
            return std::nullopt;
        }
        // The brackets are dropped; anything after ']' other than ':port' rejects the text.
        address.host = std::string(text.substr(1, end - 1));
        std::string_view rest = text.substr(end + 1);
        if (!rest.empty()) {
            if (rest.front() != ':') {
                return std::nullopt;
            }
            port = rest.substr(1);
        }
    } else {
        const size_t colon = text.rfind(':');
        if (colon != std::string_view::npos && text.find(':') != colon) {
            // More than one colon: an IPv6 address without a port.
            address.host = std::string(text);
        } else if (colon != std::string_view::npos) {
            address.host = std::string(text.substr(0, colon));
            port = text.substr(colon + 1);
        } else {
            address.host = std::string(text);
        }
    }
    const bool hostOk =
        !address.host.empty() && std::none_of(address.host.begin(), address.host.end(), [](char c) {
            return static_cast<unsigned char>(c) <= 0x20 || c == '/';
        });
    if (!hostOk) {
        return std::nullopt;
    }
    if (port.empty()) {
        address.port = kDefaultPort;
        return address;
    }
    // At most five digits before stoi, so the conversion cannot overflow or throw; 65536 to 99999
    // are then rejected by the range check.
    if (port.size() > 5 || port.find_first_not_of("0123456789") != std::string_view::npos) {
        return std::nullopt;
    }
    const int number = std::stoi(std::string(port));
    if (number < 1 || number > 65535) {
        return std::nullopt;
    }
    // Rewritten from the number, so leading zeros drop: 09100 becomes 9100.
    address.port = std::to_string(number);
    return address;
}

// The destination text for the event log, made of the route and the device or address only.
std::string EscPosDestination(const EscPosSettings& printer) {
    switch (printer.connection) {
        case EscPosConnection::Network:
            return "network printer " + printer.device;
        case EscPosConnection::DeviceFile:
            return "device " + printer.device;
        case EscPosConnection::CupsQueue:
            break;
    }
    // CupsQueue and any value outside the enumerators both end here.
    return "CUPS queue " + printer.device;
}

void SendToEscPosPrinter(const EscPosSettings& printer, std::string_view bytes,
                         const EscPosTimeouts& timeouts, const std::string& lpProgram) {
    // An empty device is rejected here for all three routes, before anything is opened.
    if (printer.device.empty()) {
        throw EscPosError("没有设置小票打印机的设备或地址，请在“打印设置”中填写。");
    }
    switch (printer.connection) {
        case EscPosConnection::Network:
            SendOverNetwork(printer.device, bytes, printer.confirmation, timeouts);
            return;
        case EscPosConnection::DeviceFile:
            SendToDevice(printer.device, bytes, printer.confirmation, timeouts);
            return;
        case EscPosConnection::CupsQueue:
            SendToQueue(printer.device, bytes, timeouts, lpProgram);
            return;
    }
}

}  // namespace fotodesk
