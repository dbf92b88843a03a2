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

// How long the printer may take to answer.
struct EscPosTimeouts {
    std::chrono::milliseconds connect{3000};  // a network printer accepting the connection
    std::chrono::milliseconds write{5000};    // the printer taking all the bytes
    std::chrono::milliseconds queue{10000};   // lp handing the job to CUPS
};

// Sends raw bytes to the ESC/POS printer of the settings: to a CUPS queue through
// `lp -d QUEUE -o raw`, run with an argument vector and never through a shell; into a
// character device file opened directly; or over TCP to host:port (port 9100 when not given).
// Throws EscPosError when the printer cannot be reached or does not take the bytes in time.
void SendToEscPosPrinter(const EscPosSettings& printer, std::string_view bytes,
                         const EscPosTimeouts& timeouts = {}, const std::string& lpProgram = "lp");

// A network printer's address split into host and port.
struct NetworkAddress {
    std::string host;
    std::string port;
};

// Parses "host", "host:port" and "[v6 address]:port"; nothing when the text is not one.
std::optional<NetworkAddress> ParseNetworkAddress(std::string_view text);

}  // namespace fotodesk
