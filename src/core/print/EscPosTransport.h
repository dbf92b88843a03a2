#pragma once

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "print/EscPosSettings.h"

namespace fotodesk {

// A receipt printer that could not be reached or did not take the bytes. what() is the
// reason in the operator's words.
class EscPosError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A printer that was handed the bytes, or some of them, but did not confirm that it read them
// all: part of them may never print. what() is the cause in the operator's words.
class EscPosIncomplete : public EscPosError {
public:
    using EscPosError::EscPosError;
};

namespace escpos {
using namespace std::string_view_literals;
// DLE EOT 2, real-time status: the printer answers with one byte of its offline causes as soon
// as it reads the command, so an answer after a receipt says that it read the receipt.
inline constexpr std::string_view kOfflineStatusQuery = "\x10\x04\x02"sv;
}  // namespace escpos

// How long the printer may take to answer.
struct EscPosTimeouts {
    std::chrono::milliseconds connect{3000};  // a network printer accepting the connection
    std::chrono::milliseconds write{5000};    // the printer taking all the bytes
    std::chrono::milliseconds queue{10000};   // lp handing the job to CUPS
    // After the last byte: the printer answering the status query, or reading everything and
    // closing the connection (a device: taking the last bytes).
    std::chrono::milliseconds confirm{5000};
};

// Sends raw bytes to the ESC/POS printer of the settings: to a CUPS queue through
// `lp -d QUEUE -o raw`, run with an argument vector and never through a shell; into a
// character device file opened directly; or over TCP to host:port (port 9100 when not given).
// A network printer or a device then has to confirm, within timeouts.confirm, that it read
// everything, in the way the settings' confirmation says; CUPS takes the job on for the queue.
// Throws EscPosError when the printer cannot be reached or does not take the bytes in time,
// EscPosIncomplete when it took bytes but did not confirm reading all of them (the connection
// is then reset, so that a printer which recovers prints no leftover part).
void SendToEscPosPrinter(const EscPosSettings& printer, std::string_view bytes,
                         const EscPosTimeouts& timeouts = {}, const std::string& lpProgram = "lp");

// Where the settings send receipts, for the event log: "network printer HOST:PORT",
// "device PATH" or "CUPS queue NAME".
std::string EscPosDestination(const EscPosSettings& printer);

// A network printer's address split into host and port.
struct NetworkAddress {
    std::string host;
    std::string port;
};

// Parses "host", "host:port" and "[v6 address]:port"; nothing when the text is not one.
std::optional<NetworkAddress> ParseNetworkAddress(std::string_view text);

}  // namespace fotodesk
