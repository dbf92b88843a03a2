/*
 * Records every event written while the recorder exists, and restores the previous event log when
 * it is destroyed. Writes may come from several threads, so the list is guarded by a mutex.
 */
#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "common/EventLog.h"

namespace fotodesk::testing {

// Keeps what the program writes to its event log while it lives, as the log file would get it.
class RecordingLog final : public EventLog {
public:
    // Keeps the log that SetEventLog hands back, so the destructor can put it back once the test
    // ends.
    RecordingLog() : previous_(SetEventLog(this)) {}
    ~RecordingLog() override { SetEventLog(previous_); }
    void write(std::string_view event) override {
        std::lock_guard lock(mutex_);
        events_.emplace_back(event);
    }
    // Returns a copy taken under the lock, so has() and all() can scan it without holding the
    // mutex.
    std::vector<std::string> events() const {
        std::lock_guard lock(mutex_);
        return events_;
    }
    bool has(const std::string& part) const {
        for (const std::string& event : events()) {
            if (event.find(part) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
    std::string all() const {
        std::string text;
        for (const std::string& event : events()) {
            text += event + "\n";
        }
        return text;
    }

private:
    EventLog* previous_;
    mutable std::mutex mutex_;
    std::vector<std::string> events_;
};

}  // namespace fotodesk::testing
