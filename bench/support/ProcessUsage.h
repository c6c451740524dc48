// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>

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

// The process's peak resident size so far, in megabytes.
inline double peakResidentMB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024;
}

} // namespace korvant::bench
