// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <benchmark/benchmark.h>
#include <cstdio>
#include <malloc.h>
#include <time.h>
#include <unistd.h>

namespace korvant::bench {

// CPU time of every thread of the process, in milliseconds.
inline double processCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Reports the process CPU time per iteration since startMs as "process_cpu_ms",
// beside the wall time, for code that runs on worker threads.
inline void countProcessCpu(benchmark::State& state, double startMs)
{
    state.counters["process_cpu_ms"] =
        benchmark::Counter(processCpuMs() - startMs, benchmark::Counter::kAvgIterations);
}

// The process's resident size now, in megabytes (0 where the system does not say).
inline double residentMB()
{
    long pages = 0;
    long resident = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1048576;
}

// Starts the high-water mark that peakResidentMB() reads again from the resident size now.
// A benchmark that reports its peak calls this first, so the figure is its own and not that
// of the benchmarks run before it in the process.
inline void resetHighWater()
{
    // What the benchmarks before freed goes back to the system first: still resident in
    // the allocator's free lists, it would count as this one's.
    malloc_trim(0);
    if (std::FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
}

// The resident high-water mark since resetHighWater() (or the start), in megabytes.
inline double peakResidentMB()
{
    double kb = 0;
    if (std::FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f))
            if (std::sscanf(line, "VmHWM: %lf kB", &kb) == 1)
                break;
        std::fclose(f);
    }
    return kb / 1024;
}

// A benchmark's own peak memory, from its start (where this is made) on. It reports
// peak_resident_MB, the high-water mark since the start, and peak_growth_MB, how far that
// rose above the resident size at the start: the part earlier benchmarks of the process
// leave resident (thread stacks, the allocator's pages) counts in the first, not the second.
class PeakResident
{
public:
    PeakResident()
    {
        resetHighWater();
        startMB_ = residentMB();
    }
    void report(benchmark::State& state) const
    {
        const double peak = peakResidentMB();
        state.counters["peak_resident_MB"] = peak;
        state.counters["peak_growth_MB"] = peak - startMB_;
    }

private:
    double startMB_ = 0;
};

} // namespace korvant::bench
