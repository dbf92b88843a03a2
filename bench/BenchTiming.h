#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace fotodesk::bench {

using Stopwatch = std::chrono::steady_clock;

// Milliseconds since start on the steady clock.
double Millis(Stopwatch::time_point start);

// CPU time of this process and of its finished children, in ms. The machine is shared, so
// wall-clock times carry other people's load; CPU times compare the work itself.
double CpuMillis();

// Wall-clock and CPU time of one or more runs, in ms.
struct Timing {
    double wall = 0;
    double cpu = 0;
};

// Runs f and measures it.
template <typename F>
Timing Measure(F&& f) {
    double cpuStart = CpuMillis();
    auto start = Stopwatch::now();
    f();
    return {Millis(start), CpuMillis() - cpuStart};
}

// Median wall and median CPU time (each taken on its own) of the samples.
Timing Median(std::vector<Timing> samples);

// The best of several runs, wall-clock and CPU.
template <typename F>
Timing Best(int runs, F&& f) {
    Timing best{1e18, 1e18};
    for (int i = 0; i < runs; ++i) {
        Timing t = Measure(f);
        best.wall = std::min(best.wall, t.wall);
        best.cpu = std::min(best.cpu, t.cpu);
    }
    return best;
}

// The median of several runs; before(i) prepares run i outside the timing.
template <typename Before, typename F>
Timing MedianOf(int runs, Before&& before, F&& f) {
    std::vector<Timing> samples;
    for (int i = 0; i < runs; ++i) {
        before(i);
        samples.push_back(Measure([&] { f(i); }));
    }
    return Median(std::move(samples));
}

// One run of the sqlite3 command-line tool on the database with the statements of the
// script fed on its standard input, output discarded. Includes starting the tool.
Timing RunSqliteCli(const std::filesystem::path& db, const std::string& script);

// Ours against the sqlite3 tool, interleaved so that both see the same load: for each run,
// before(i) prepares outside the timing, then ours(i) is timed, then the tool runs script(i).
// Returns the medians of ours and of the tool.
template <typename Before, typename Ours, typename Script>
std::pair<Timing, Timing> Compare(const std::filesystem::path& db, int runs, Before&& before,
                                  Ours&& ours, Script&& script) {
    std::vector<Timing> own, cli;
    for (int i = 0; i < runs; ++i) {
        before(i);
        own.push_back(Measure([&] { ours(i); }));
        cli.push_back(RunSqliteCli(db, script(i)));
    }
    return {Median(std::move(own)), Median(std::move(cli))};
}

// Quotes a text as an SQL string literal for the sqlite3 scripts.
std::string SqlLiteral(const std::string& text);

// One result line: the operation, ours and sqlite3's median wall and CPU times, their
// ratios and the target in ms.
void PrintHeader();
void PrintRow(const std::string& what, Timing ours, Timing cli, double target);

}  // namespace fotodesk::bench
