/*
 * Times code by wall clock and CPU, and prints the comparison table. CpuMillis adds the CPU time
 * of waited-for child processes to the process's own, so Measure around RunSqliteCli also counts
 * the sqlite3 tool's work. The samples reduce to medians, and PrintHeader and PrintRow use
 * matching column widths.
 */
#include "BenchTiming.h"

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>

namespace fotodesk::bench {

double Millis(Stopwatch::time_point start) {
    return std::chrono::duration<double, std::milli>(Stopwatch::now() - start).count();
}

double CpuMillis() {
    timespec own{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &own);
    rusage children{};
    // RUSAGE_CHILDREN counts only children that have ended and been waited for; std::system waits,
    // so the tool's time is counted once the call returns.
    getrusage(RUSAGE_CHILDREN, &children);
    auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
    return own.tv_sec * 1000.0 + own.tv_nsec / 1e6 + ms(children.ru_utime) + ms(children.ru_stime);
}

Timing Median(std::vector<Timing> samples) {
    if (samples.empty()) {
        // No samples gives zero times.
        return {};
    }
    auto middle = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        size_t n = values.size();
        // Example: 3, 1, 2, 10 sorts to 1, 2, 3, 10, with a median of 2.5. The wall and CPU
        // medians are taken separately, so they may come from different runs.
        return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    };
    std::vector<double> walls, cpus;
    for (const Timing& t : samples) {
        walls.push_back(t.wall);
        cpus.push_back(t.cpu);
    }
    return {middle(walls), middle(cpus)};
}

Timing RunSqliteCli(const std::filesystem::path& db, const std::string& script) {
    // The script goes through a file so that quotes in the SQL need no shell escaping; writing
    // it is outside the timing.
    std::filesystem::path file = std::filesystem::temp_directory_path() /
                                 ("fotodesk-bench-" + std::to_string(getpid()) + ".sql");
    {
        std::ofstream out(file, std::ios::binary);
        out << script << "\n";
    }
    std::string command =
        "sqlite3 -batch '" + db.string() + "' < '" + file.string() + "' > /dev/null";
    Timing t = Measure([&] {
        // A failed run is only reported, and its time is still returned.
        if (std::system(command.c_str()) != 0) {
            std::cerr << "sqlite3 failed: " << command << "\n";
        }
    });
    std::filesystem::remove(file);
    return t;
}

std::string SqlLiteral(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'') {
            // Each single quote is doubled: it's becomes 'it''s'.
            quoted += '\'';
        }
        quoted += c;
    }
    quoted += '\'';
    return quoted;
}

void PrintHeader() {
    std::printf("%-44s %10s %10s %10s %10s %7s %7s %8s\n", "operation (medians, ms)", "ours wall",
                "ours cpu", "cli wall", "cli cpu", "wall x", "cpu x", "target");
}

void PrintRow(const std::string& what, Timing ours, Timing cli, double target) {
    // A ratio is 0 when the tool's time is 0. The verdict is "met" when the wall time is under the
    // target and "cpu only" when only the CPU time is.
    std::printf("%-44s %10.2f %10.2f %10.2f %10.2f %7.2f %7.2f %8.0f %s\n", what.c_str(), ours.wall,
                ours.cpu, cli.wall, cli.cpu, cli.wall > 0 ? ours.wall / cli.wall : 0,
                cli.cpu > 0 ? ours.cpu / cli.cpu : 0, target,
                ours.wall < target ? "met" : (ours.cpu < target ? "cpu only" : "MISSED"));
    // Flushing shows each row as soon as it is finished, even when the output goes to a pipe.
    std::fflush(stdout);
}

}  // namespace fotodesk::bench
