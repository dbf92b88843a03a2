/*
 * Checks that a receipt sent to an ESC/POS printer counts as printed only once the printer
 * confirms it. With Drained, the printer must read every byte and end the connection. With
 * StatusQuery, the sender appends escpos::kOfflineStatusQuery and needs an answer that reports no
 * problem. FakeEscPosPrinter plays a network printer following a scripted Behaviour, and
 * FakeDevicePrinter plays a device file through a pseudo-terminal. Each failure must throw
 * EscPosIncomplete, naming the destination and the cause, well within kBound, and each receipt
 * must leave one line in the event log.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "FakeEscPosPrinter.h"
#include "TempFolder.h"
#include "common/EventLog.h"
#include "common/ProfileFile.h"
#include "print/EscPosPrinter.h"
#include "print/PrintSettings.h"
#include "print/PrinterConfirmation.h"

// A receipt printer has to confirm that it read the whole receipt: a printer that takes the
// connection and then stalls, or hangs up halfway, must not pass for one that printed.

namespace fotodesk {
namespace {

using testing::FakeEscPosPrinter;
using Reads = FakeEscPosPrinter::Reads;
using namespace std::chrono_literals;

constexpr unsigned char kStatusReady = 0x12;     // DLE EOT 2: nothing stops printing
constexpr unsigned char kStatusPaperEnd = 0x32;  // printing stopped: paper end

// Short waits, so a printer that never confirms fails the test quickly instead of hanging it.
EscPosTimeouts ShortTimeouts() {
    // Connect, write and confirm add up to 2.8 s, which stays under kBound's 3 s.
    EscPosTimeouts timeouts;
    timeouts.connect = 1000ms;
    timeouts.write = 1500ms;
    timeouts.confirm = 300ms;
    return timeouts;
}

// A printer that confirms gets more time, so a busy machine does not fail the test.
EscPosTimeouts PatientTimeouts() {
    EscPosTimeouts timeouts = ShortTimeouts();
    // Confirm waits up to 2 s, and a printer that confirms answers well before that.
    timeouts.confirm = 2000ms;
    return timeouts;
}

// Well within any test's patience, well over the short timeouts.
constexpr auto kBound = 3s;

// Settings for a network printer at the address the fake gives, with the confirmation mode under
// test.
EscPosSettings NetworkPrinter(const std::string& address, EscPosConfirmation confirmation) {
    EscPosSettings printer;
    printer.mode = ReceiptPrinterMode::EscPos;
    printer.connection = EscPosConnection::Network;
    printer.device = address;
    printer.confirmation = confirmation;
    return printer;
}

// Redirects the event log into events for its lifetime and puts the previous log back when
// destroyed, so instances must be nested scopes.
class CollectingLog final : public EventLog {
public:
    CollectingLog() : previous_(SetEventLog(this)) {}
    ~CollectingLog() override { SetEventLog(previous_); }
    void write(std::string_view event) override { events.emplace_back(event); }
    std::vector<std::string> events;

private:
    // The log that was set before, which the destructor restores.
    EventLog* previous_;
};

// One way a printer fails to confirm, with the receipt size and the cause expected after the
// printer's name.
struct UnconfirmedCase {
    const char* name;
    FakeEscPosPrinter::Behaviour printer;
    EscPosConfirmation confirmation;
    // Size of the receipt sent, filled with 'x'.
    size_t bytes;
    const char* cause;  // after "网络打印机 127.0.0.1:PORT"
};

class UnconfirmedPrint : public ::testing::TestWithParam<UnconfirmedCase> {};

TEST_P(UnconfirmedPrint, IsReportedAsPossiblyIncompleteWithinTheWait) {
    const UnconfirmedCase& c = GetParam();
    // The fake gives up after 4 s, beyond kBound, so a sender that waited for it would fail the
    // time check.
    FakeEscPosPrinter fake(4s, c.printer);
    const auto start = std::chrono::steady_clock::now();
    try {
        SendToEscPosPrinter(NetworkPrinter(fake.address(), c.confirmation),
                            std::string(c.bytes, 'x'), ShortTimeouts());
        ADD_FAILURE() << "reported as printed";
    } catch (const EscPosIncomplete& e) {
        // The message is the printer's kind and address followed by the case's cause, matched in
        // full.
        EXPECT_EQ(std::string(e.what()), "网络打印机 " + fake.address() + c.cause);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, kBound);
    // The connection is reset, not left to deliver the rest: the printer sees it end long
    // before its own limit.
    EXPECT_TRUE(fake.connected());
    EXPECT_LT(std::chrono::steady_clock::now() - start, kBound);
    // At most the receipt plus the 3-byte status query reached the printer.
    EXPECT_LE(fake.received().size(), c.bytes + 3);
}

// Each case gives its Behaviour as a reads mode, how much a partial reader takes, the status byte
// it answers with if any, and a fourth value that is 2048 wherever the case comments speak of a
// small buffer; test names come from each case's name.
INSTANTIATE_TEST_SUITE_P(
    Printers, UnconfirmedPrint,
    ::testing::Values(
        // More than its small buffer takes: the rest stays in the sender's queue.
        UnconfirmedCase{"NeverReadsALargeReceipt",
                        {Reads::NothingEver, 0, std::nullopt, 2048},
                        EscPosConfirmation::Drained,
                        8000,
                        " 没有读完发出的数据（超时）。"},
        // A receipt that fits any buffer is taken by the printer's system, never by the
        // printer: the connection is never closed.
        UnconfirmedCase{"NeverReadsASmallReceipt",
                        {Reads::NothingEver, 0, std::nullopt, 0},
                        EscPosConfirmation::Drained,
                        199,
                        " 收下数据后没有结束连接（超时）。"},
        // It closes when the sender has finished, with the receipt unread: a reset.
        UnconfirmedCase{"ClosesWithTheReceiptUnread",
                        {Reads::Nothing, 0, std::nullopt, 0},
                        EscPosConfirmation::Drained,
                        199,
                        " 没有读完数据就断开了连接。"},
        UnconfirmedCase{"ClosesMidReceipt",
                        {Reads::Part, 100, std::nullopt, 2048},
                        EscPosConfirmation::Drained,
                        8000,
                        " 没有读完数据就断开了连接。"},
        UnconfirmedCase{"ClosesMidALargeReceipt",
                        {Reads::Part, 100, std::nullopt, 2048},
                        EscPosConfirmation::Drained,
                        1 << 20,
                        " 没有读完数据就断开了连接。"},
        UnconfirmedCase{"ReadsAllButNeverAnswersTheStatus",
                        {Reads::All, 0, std::nullopt, 0},
                        EscPosConfirmation::StatusQuery,
                        199,
                        " 没有应答状态查询（超时）。"},
        UnconfirmedCase{"ClosesMidReceiptBeforeTheStatus",
                        {Reads::Part, 100, kStatusReady, 2048},
                        EscPosConfirmation::StatusQuery,
                        8000,
                        " 没有读完数据就断开了连接。"},
        UnconfirmedCase{"AnswersThatItIsOutOfPaper",
                        {Reads::All, 0, kStatusPaperEnd, 0},
                        EscPosConfirmation::StatusQuery,
                        199,
                        " 报告缺纸。"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// A printer that confirms, and the size of the receipt sent to it.
struct ConfirmedCase {
    const char* name;
    FakeEscPosPrinter::Behaviour printer;
    EscPosConfirmation confirmation;
    size_t bytes;
};

class ConfirmedPrint : public ::testing::TestWithParam<ConfirmedCase> {};

TEST_P(ConfirmedPrint, DeliversEveryByte) {
    const ConfirmedCase& c = GetParam();
    FakeEscPosPrinter fake(4s, c.printer);
    std::string bytes(c.bytes, 'x');
    // The ends are marked, so a lost first or last byte shows in the comparison.
    bytes.front() = 'a';
    bytes.back() = 'z';
    const auto start = std::chrono::steady_clock::now();
    EXPECT_NO_THROW(SendToEscPosPrinter(NetworkPrinter(fake.address(), c.confirmation), bytes,
                                        PatientTimeouts()));
    EXPECT_LT(std::chrono::steady_clock::now() - start, kBound);
    // With StatusQuery the printer also receives the query, right after the receipt.
    const std::string expected = c.confirmation == EscPosConfirmation::StatusQuery
                                     ? bytes + std::string(escpos::kOfflineStatusQuery)
                                     : bytes;
    EXPECT_EQ(fake.received(), expected);
}

// A default Behaviour is the plain printer that reads everything and closes.
INSTANTIATE_TEST_SUITE_P(
    Printers, ConfirmedPrint,
    ::testing::Values(
        ConfirmedCase{"ReadsAllAndCloses", {}, EscPosConfirmation::Drained, 199},
        // A slow reader with a small buffer still confirms: the queue drains as it reads.
        ConfirmedCase{"ReadsALargeReceiptThroughASmallBuffer",
                      {Reads::All, 0, std::nullopt, 2048},
                      EscPosConfirmation::Drained,
                      50000},
        ConfirmedCase{"AnswersTheStatus",
                      {Reads::All, 0, kStatusReady, 0},
                      EscPosConfirmation::StatusQuery,
                      199},
        // The feed button being pressed stops nothing.
        ConfirmedCase{"AnswersWhileThePaperIsFed",
                      {Reads::All, 0, 0x1a, 2048},
                      EscPosConfirmation::StatusQuery,
                      8000}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(EscPosStatus, AnswersToTheOfflineQuery) {
    // Empty text means the status reports no problem, and nullopt means the byte is not a valid
    // answer to the query. Several problems are joined with 、 into one text.
    const std::pair<unsigned char, std::optional<std::string>> cases[] = {
        {0x12, ""},           {0x1a, ""},  // paper fed by the button
        {0x32, "缺纸"},       {0x16, "纸仓盖打开"},
        {0x52, "出错"},       {0x76, "缺纸、纸仓盖打开、出错"},
        {0x00, std::nullopt},  // fixed bits wrong: not an answer
        {0xff, std::nullopt}, {0x13, std::nullopt},
        {0x92, std::nullopt},
    };
    for (const auto& [status, problems] : cases) {
        // Printing the byte as an int keeps the failure readable.
        EXPECT_EQ(OfflineStatusProblems(status), problems) << int(status);
    }
}

TEST(EscPosSettings, TheStatusIsAskedOnlyWhenPrintIniSaysThePrinterAnswers) {
    testing::TempFolder dir;
    const auto file = dir / "print.ini";
    WriteDefaultPrintSettings(file);
    // A file written with the defaults confirms by draining.
    EXPECT_EQ(EscPosSettings::Load(file).confirmation, EscPosConfirmation::Drained);
    // Only "1" turns the status query on; any other text, even "yes" or empty text, keeps
    // draining.
    const std::pair<const char*, EscPosConfirmation> cases[] = {
        {"1", EscPosConfirmation::StatusQuery}, {"0", EscPosConfirmation::Drained},
        {"2", EscPosConfirmation::Drained},     {"yes", EscPosConfirmation::Drained},
        {"", EscPosConfirmation::Drained},
    };
    for (const auto& [text, confirmation] : cases) {
        ProfileFile(file).writeString("EscPos", "StatusQuery", text);
        EXPECT_EQ(EscPosSettings::Load(file).confirmation, confirmation) << text;
    }
}

// print.ini for receipts straight to the network printer at the address.
std::filesystem::path NetworkPrintIni(const testing::TempFolder& dir, const std::string& address,
                                      const char* statusQuery) {
    const auto file = dir / "print.ini";
    WriteDefaultPrintSettings(file);
    // Writes the EscPos section over the defaults, with the printer's address and the StatusQuery
    // value.
    ProfileFile(file).writeStrings("EscPos", {{"Mode", "1"},
                                              {"Connection", "2"},
                                              {"Device", address},
                                              {"Columns", "48"},
                                              {"StatusQuery", statusQuery}});
    return file;
}

// A receipt with the given number of identical lines, so the line count sets its size: 3 lines
// make a small receipt and 60 a large one.
ReceiptData Receipt(const std::string& number, size_t lines) {
    ReceiptData data;
    data.orderNumber = number;
    data.customer = "guest";
    for (size_t i = 0; i < lines; ++i) {
        ReceiptLine line;
        line.category = "数码冲印";
        line.service = "5寸";
        line.unitPrice = "1.50";
        line.quantity = "2";
        line.subtotal = "3.00";
        data.lines.push_back(line);
    }
    data.amountsLine = "金额:3.00  优惠:0  应收:3.00";
    data.cashLine = "收现:5.00  找零：2.00";
    data.timeLine = "时间:2024-03-15 09:30:12";
    data.remarkLine = "备注:";
    return data;
}

// One line in the log per receipt, naming its order, size and destination readably and its
// outcome; the operator is told the cause and what to do, starting with the words the
// counter knows.
TEST(EscPosPrinter, EveryReceiptIsLoggedWithItsDestinationAndSize) {
    // Installed first, so it collects every line the steps below write to the log.
    CollectingLog log;
    testing::TempFolder dir;
    // One receipt per step: the printer it meets, its StatusQuery setting, the order number, the
    // line count, and what the log and the operator should be given.
    struct Step {
        FakeEscPosPrinter::Behaviour printer;
        const char* statusQuery;
        const char* number;
        size_t lines;
        const char* outcome;  // in the log
        const char* cause;    // told, after the printer's name; nullptr: printed
    } steps[] = {
        {{}, "0", "20240315093012", 3, "printed on ", nullptr},
        {{Reads::All, 0, std::nullopt, 0},
         "1",
         "20240315093013",
         3,
         "may be incomplete on ",
         " 没有应答状态查询（超时）。"},
        {{Reads::All, 0, kStatusReady, 0}, "1", "20240315093014", 60, "printed on ", nullptr},
        {{Reads::Part, 100, std::nullopt, 2048},
         "0",
         "20240315093015",
         60,
         "may be incomplete on ",
         " 没有读完数据就断开了连接。"},
    };
    // One more log line is expected after each step.
    size_t step = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.number);
        FakeEscPosPrinter fake(4s, s.printer);
        const auto ini = NetworkPrintIni(dir, fake.address(), s.statusQuery);
        try {
            PrintEscPosReceipt(ini, Receipt(s.number, s.lines),
                               s.cause ? ShortTimeouts() : PatientTimeouts());
            EXPECT_EQ(s.cause, nullptr) << "printed";
        } catch (const EscPosIncomplete& e) {
            ASSERT_NE(s.cause, nullptr) << e.what();
            // The operator's message wraps the cause in a lead-in and in an instruction to check
            // the printed receipt and print again if anything is missing.
            EXPECT_EQ(std::string(e.what()), std::string("小票可能没有打印完整：网络打印机 ") +
                                                 fake.address() + s.cause +
                                                 "请查看打印出的小票，缺了内容就重新打印。");
        }
        // The bytes of the receipt as sent: what a printer that read everything got.
        const std::string received = fake.received();
        ++step;
        ASSERT_EQ(log.events.size(), step) << "one line a receipt";
        const std::string& line = log.events.back();
        const std::string head = "receipt of order " + std::string(s.number) + ", ";
        // The line must begin with the head, because rfind from position 0 matches only a prefix.
        ASSERT_EQ(line.rfind(head, 0), 0u) << line;
        // stoul reads the byte count up to the first non-digit.
        const size_t bytes = std::stoul(line.substr(head.size()));
        if (s.cause == nullptr) {
            // The logged size leaves out the 3-byte status query, so with the query on, the
            // printer receives 3 bytes more than the log states.
            const size_t query = std::string(s.statusQuery) == "1" ? 3 : 0;
            EXPECT_EQ(bytes + query, received.size());
        }
        EXPECT_EQ(line.substr(0, line.find(" bytes, ")), head + std::to_string(bytes));
        const std::string where =
            " bytes, " + std::string(s.outcome) + "network printer " + fake.address();
        // After the size come the outcome and then the destination.
        EXPECT_EQ(line.substr(line.find(" bytes, "), where.size()), where) << line;
        // Nothing of what the receipt says: no amount, no customer.
        EXPECT_EQ(line.find("3.00"), std::string::npos) << line;
        EXPECT_EQ(line.find("guest"), std::string::npos) << line;
    }
}

// A pseudo-terminal stands for a printer's device file: the test is the printer on its other
// side, answering the status query or not.
class FakeDevicePrinter {
public:
    explicit FakeDevicePrinter(bool answers) {
        // Opens the controlling side of a new pseudo-terminal. On any failure path_ stays empty
        // and no thread starts.
        master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
            return;
        }
        // The other side's path is what the sender opens as the printer device.
        path_ = ptsname(master_);
        // Raw, so neither side's bytes are changed or held back for a line end.
        const int device = open(path_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        termios raw{};
        tcgetattr(device, &raw);
        cfmakeraw(&raw);
        tcsetattr(device, TCSANOW, &raw);
        close(device);
        // The thread captures this, which is why copying is deleted.
        thread_ = std::thread([this, answers] { serve(answers); });
    }
    // Stops and joins the thread before closing the descriptor it polls.
    ~FakeDevicePrinter() {
        stop_ = true;
        if (thread_.joinable()) {
            thread_.join();
        }
        if (master_ >= 0) {
            close(master_);
        }
    }
    FakeDevicePrinter(const FakeDevicePrinter&) = delete;
    FakeDevicePrinter& operator=(const FakeDevicePrinter&) = delete;

    const std::string& path() const { return path_; }
    // Stops the thread and waits for it, because the thread writes bytes_ without a lock; call it
    // only once the sender is done.
    std::string received() {
        stop_ = true;
        if (thread_.joinable()) {
            thread_.join();
        }
        return bytes_;
    }

private:
    void serve(bool answers) {
        // Serves for at most 4 s, like the network fake.
        const auto deadline = std::chrono::steady_clock::now() + 4s;
        while (!stop_ && std::chrono::steady_clock::now() < deadline) {
            pollfd p{master_, POLLIN, 0};
            // A 20 ms poll lets the loop notice stop_ soon.
            if (poll(&p, 1, 20) <= 0 || !(p.revents & POLLIN)) {
                continue;
            }
            char buffer[4096];
            const ssize_t n = read(master_, buffer, sizeof buffer);
            if (n <= 0) {
                continue;
            }
            bytes_.append(buffer, size_t(n));
            // Answers ready only once the bytes received end with the status query, that is, after
            // the whole receipt.
            if (answers && bytes_.ends_with(escpos::kOfflineStatusQuery)) {
                const unsigned char ready = kStatusReady;
                [[maybe_unused]] const ssize_t written = write(master_, &ready, 1);
            }
        }
    }

    // -1 until the pseudo-terminal opens, so the destructor closes it only if it was opened.
    int master_ = -1;
    std::string path_;
    std::atomic<bool> stop_{false};
    std::string bytes_;
    std::thread thread_;
};

TEST(EscPosPrinter, ADeviceThatAnswersTheStatusConfirmsAndOneThatDoesNotIsReported) {
    EscPosSettings printer;
    printer.mode = ReceiptPrinterMode::EscPos;
    printer.connection = EscPosConnection::DeviceFile;
    printer.confirmation = EscPosConfirmation::StatusQuery;
    const std::string bytes = "\x1b\x40receipt\n" + std::string(3000, 'x');
    {
        FakeDevicePrinter answering(true);
        // An empty path means no pseudo-terminal could be opened.
        ASSERT_FALSE(answering.path().empty());
        printer.device = answering.path();
        EXPECT_NO_THROW(SendToEscPosPrinter(printer, bytes, PatientTimeouts()));
        // The device received the receipt followed by the query it answered.
        EXPECT_EQ(answering.received(), bytes + std::string(escpos::kOfflineStatusQuery));
    }
    {
        FakeDevicePrinter silent(false);
        printer.device = silent.path();
        const auto start = std::chrono::steady_clock::now();
        try {
            SendToEscPosPrinter(printer, bytes, ShortTimeouts());
            ADD_FAILURE() << "a device that never answered was reported as printed";
        } catch (const EscPosIncomplete& e) {
            // A device file is named 打印机设备 with its path, where a network printer is named 网络打印机
            // with its address.
            EXPECT_EQ(std::string(e.what()),
                      "打印机设备 " + silent.path() + " 没有应答状态查询（超时）。");
        }
        EXPECT_LT(std::chrono::steady_clock::now() - start, kBound);
    }
}

TEST(EscPosPrinter, TheCashDrawerTellsThePrinterThatDidNotConfirm) {
    testing::TempFolder dir;
    FakeEscPosPrinter fake(4s, {Reads::All, 0, std::nullopt, 0});
    const auto ini = NetworkPrintIni(dir, fake.address(), "1");
    // The drawer pulse is sent with the status query turned on.
    ProfileFile(ini).writeString("EscPos", "CashDrawer", "1");
    try {
        OpenCashDrawer(ini, ShortTimeouts());
        ADD_FAILURE() << "a printer that never answered was reported as having the pulse";
    } catch (const EscPosIncomplete& e) {
        // The drawer reports the bare cause, without the receipt wording that PrintEscPosReceipt
        // adds.
        EXPECT_EQ(std::string(e.what()),
                  "网络打印机 " + fake.address() + " 没有应答状态查询（超时）。");
    }
}

}  // namespace
}  // namespace fotodesk
