#include <gtest/gtest.h>

#include "FileBytes.h"
#include "TempFolder.h"
#include "common/EventLog.h"

namespace fotodesk {
namespace {

using testing::ReadBytes;

TEST(EventLog, KeepsOrderNumbersAndHidesAmounts) {
    const std::pair<const char*, const char*> cases[] = {
        {"order 20240102030405 saved", "order 20240102030405 saved"},
        {"现收 120.50 找零 0.5", "现收 # 找零 #"},
        {"余额不足：-3.00\r\n请充值", "余额不足：-# / 请充值"},
        {"version 1.", "version 1."},
        {"", ""},
    };
    for (auto [event, logged] : cases) {
        EXPECT_EQ(RedactedEvent(event), logged) << event;
    }
}

// A message may repeat a typed amount as a whole number; only order numbers stay.
TEST(EventLog, ShownMessagesKeepOnlyOrderNumbers) {
    const std::pair<const char*, const char*> cases[] = {
        {"应收：11.00\n现收：20\n找零：9.00", "应收：# / 现收：# / 找零：#"},
        {"确定删除单号20240102030405吗？", "确定删除单号20240102030405吗？"},
        {"充值 500 元，余额 1500", "充值 # 元，余额 #"},
        {"12345678901234.50", "#"},
        {"123456789012345", "#"},
    };
    for (auto [text, logged] : cases) {
        EXPECT_EQ(RedactedEvent(RedactedMessage(text)), logged) << text;
    }
}

// A place (a printer's address, a folder) is written as it stands, the text around it as
// every event is: an address keeps its digits, an amount next to it does not.
TEST(EventLog, APlaceKeepsItsDigitsAndTheRestIsRedacted) {
    struct Case {
        const char* before;
        const char* place;
        const char* after;
        const char* logged;
    } cases[] = {
        {"receipt of order 20240102030405, 612 bytes, printed on ",
         "network printer 192.168.1.100:9100", "",
         "receipt of order 20240102030405, 612 bytes, printed on network printer "
         "192.168.1.100:9100"},
        {"backup into ", "/mnt/备份/2024.05", " failed: paid 5.00",
         "backup into /mnt/备份/2024.05 failed: paid #"},
        {"x ", "line\r\nbreak", "", "x line / break"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EventAt(c.before, c.place, c.after), c.logged) << c.place;
    }
}

// A sequence of writes never lets the log pass its limit and keeps the newest lines in the
// numbered files, the oldest dropped.
TEST(EventLog, RotatesAtItsLimitAndKeepsThreeOlderFiles) {
    testing::TempFolder dir;
    const auto file = dir / "fotodesk.log";
    RotatingFileLog log(file, 200, 3);
    for (int i = 0; i < 40; ++i) {
        log.write("event " + std::to_string(i));
        ASSERT_LE(std::filesystem::file_size(file), 200u) << i;
    }
    EXPECT_NE(ReadBytes(file).find("event 39\n"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(dir / "fotodesk.log.3"));
    EXPECT_FALSE(std::filesystem::exists(dir / "fotodesk.log.4"));
    EXPECT_EQ(ReadBytes(dir / "fotodesk.log.3").find("event 0\n"), std::string::npos);
    EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

class CollectingLog final : public EventLog {
public:
    void write(std::string_view event) override { events.emplace_back(event); }
    std::vector<std::string> events;
};

TEST(EventLog, WritesThroughTheInstalledLogOnly) {
    CollectingLog log;
    LogEvent("before");
    EventLog* previous = SetEventLog(&log);
    LogEvent("paid 5.00");
    SetEventLog(previous);
    LogEvent("after");
    EXPECT_EQ(log.events, std::vector<std::string>{"paid #"});
}

}  // namespace
}  // namespace fotodesk
