// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProcessUsage.h"
#include "numeric/Lsm.h"
#include "numeric/Spline.h"
#include "numeric/SplineSamples.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace {

std::vector<double> signal(std::size_t n)
{
    std::mt19937 random(11);
    std::vector<double> y(n);
    for (std::size_t k = 0; k < n; ++k)
        y[k] = std::sin(static_cast<double>(k) * 1e-3) + static_cast<double>(random()) * 1e-10;
    return y;
}

// Degree 10: fit, values and derivative at every point.
void BM_Mnk(benchmark::State& state)
{
    const std::vector<double> y = signal(static_cast<std::size_t>(state.range(0)));
    const double cpuStart = korvant::bench::processCpuMs();
    for (auto _ : state) {
        korvant::MnkResult r = korvant::mnk(y, 10);
        benchmark::DoNotOptimize(r.LsmValues.data());
        benchmark::DoNotOptimize(r.LsmDerivative.data());
    }
    korvant::bench::countProcessCpu(state, cpuStart); // the evaluation runs on every core
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Mnk)->Arg(65535)->Arg(1048576)->Unit(benchmark::kMillisecond)->UseRealTime();

// Coefficients and all 50·(N-1) samples of the curve and its derivative.
void BM_Spline(benchmark::State& state)
{
    const std::vector<double> y = signal(static_cast<std::size_t>(state.range(0)));
    const double cpuStart = korvant::bench::processCpuMs();
    std::int64_t samples = 0;
    for (auto _ : state) {
        korvant::SplineResult r = korvant::spline(y);
        benchmark::DoNotOptimize(r.SplineValues.data());
        benchmark::DoNotOptimize(r.SplineDerivative.data());
        samples = static_cast<std::int64_t>(r.SplineValues.size());
    }
    korvant::bench::countProcessCpu(state, cpuStart);      // the sampling runs on every core
    state.SetItemsProcessed(state.iterations() * samples); // the samples, 50 an interval
}
BENCHMARK(BM_Spline)->Arg(65535)->Unit(benchmark::kMillisecond)->UseRealTime();

// The spline of a long recording prepared for drawing: its C coefficients and the extremes
// per run of intervals, with no sample stored.
void BM_SplineSamples(benchmark::State& state)
{
    const auto y = std::make_shared<const std::vector<double>>(
        signal(static_cast<std::size_t>(state.range(0))));
    const double cpuStart = korvant::bench::processCpuMs();
    for (auto _ : state) {
        const korvant::SplineSamples samples(y);
        benchmark::DoNotOptimize(samples.largestValue());
    }
    korvant::bench::countProcessCpu(state, cpuStart);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SplineSamples)->Arg(43200000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
