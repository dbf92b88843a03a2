#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "LegacyTableSource.h"

namespace fotodesk {

// What reading an Access file in the reader process gave.
struct LegacyReadResult {
    enum class Status {
        Read,         // source holds the tables
        NotAccess,    // the reader found no Access database in the file
        Unreadable,   // the reader could not read it, or sent something incomplete
        Crashed,      // the reader ended by a signal (a fault in libmdb on a damaged file)
        TimedOut,     // the reader took longer than the time limit and was stopped
        CannotStart,  // the reader program could not be started
    };
    Status status = Status::Unreadable;
    std::optional<MemoryTableSource> source;
    std::string detail;  // what went wrong, for the log
};

// Runs the reader program (fotodesk-mdb-reader) on a file in a process of its own, with a
// time and memory limit, and reads back what it sends: whatever the file does to libmdb,
// this process only sees a result.
class LegacyReaderProcess {
public:
    static constexpr const char* kProgramName = "fotodesk-mdb-reader";
    static constexpr std::chrono::milliseconds kDefaultTimeLimit{120'000};
    // Bounds that a damaged file cannot push the reader past.
    static constexpr unsigned long long kMemoryLimitBytes = 4ULL << 30;
    static constexpr size_t kOutputLimitBytes = size_t{1} << 30;

    explicit LegacyReaderProcess(std::filesystem::path program,
                                 std::chrono::milliseconds timeLimit = kDefaultTimeLimit)
        : program_(std::move(program)), timeLimit_(timeLimit) {}

    // The reader beside the running executable.
    static LegacyReaderProcess BesideExecutable();

    // Lists the file's tables and reads the rows of the named ones (without case).
    LegacyReadResult read(const std::filesystem::path& file,
                          const std::vector<std::string>& tables) const;

private:
    std::filesystem::path program_;
    std::chrono::milliseconds timeLimit_;
};

}  // namespace fotodesk
