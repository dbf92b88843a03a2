#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace fotodesk {

// How a receipt printer confirms, after the last byte was sent, that it read everything: on a
// socket or a device file, each wait bounded by a deadline.

// How a printer failed to confirm that it read everything.
enum class Unconfirmed {
    None,
    NoAnswer,      // no answer to the status query in time
    NotRead,       // the bytes still wait in the send queue or the device
    NotClosed,     // all bytes taken, but the connection not closed in time
    Disconnected,  // closed or reset before everything was read
    Failed,        // another error; error holds it
};

// What became of the bytes sent: confirmed (outcome None), with the problems the printer
// reports if any, or why not.
struct Confirmation {
    Confirmation() = default;
    Confirmation(Unconfirmed o, int e = 0, std::string p = {})
        : outcome(o), error(e), problems(std::move(p)) {}

    Unconfirmed outcome = Unconfirmed::None;
    int error = 0;         // the system's error number of a failed connection
    std::string problems;  // what the status answer reports
};

// Waits for the answer to the status query (DLE EOT 2) sent after the bytes and reads the
// problems it reports. Other bytes the printer sends first (automatic status, say) are
// skipped. socket: fd is a socket, else a device.
Confirmation AwaitStatusAnswer(int fd, std::chrono::steady_clock::time_point deadline, bool socket);

// Waits until the printer's side has acknowledged every byte (the send queue is empty), then
// closes the sending side and waits for the printer to close its own: a printer that has read
// everything does; one that closes or resets earlier, or never reads, does not confirm.
Confirmation AwaitDrainedAndClosed(int fd, std::chrono::steady_clock::time_point deadline);

// Waits until a device has taken the last bytes: a terminal's output queue is empty, or any
// other device (a USB printer) is ready for more, which it is only once its last write is
// done.
Confirmation AwaitDeviceDrained(int fd, std::chrono::steady_clock::time_point deadline);

// What the answer to DLE EOT 2 reports that stops printing ("缺纸", "纸仓盖打开", "出错"),
// joined with "、"; empty when nothing does. Nothing when the byte is no such answer.
std::optional<std::string> OfflineStatusProblems(unsigned char status);

}  // namespace fotodesk
