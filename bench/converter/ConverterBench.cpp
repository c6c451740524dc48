// SPDX-License-Identifier: GPL-3.0-or-later
// The batch conversions of a 65,535-row by 8-column data base, each way.
#include "ProcessUsage.h"
#include "converter/CommandLine.h"

#include "platform/core/NumberFormat.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Sources written at build time, so the files existed before this process;
// the readers work on several threads, and process_cpu_ms counts all of them.
struct Files
{
    explicit Files(std::int64_t rows)
        : ksdb(QStringLiteral(KORVANT_BENCH_DATA_DIR "/sample%1.ksdb").arg(rows)),
          xlsx(QStringLiteral(KORVANT_BENCH_DATA_DIR "/numbers%1.xlsx").arg(rows))
    {
        korvant::setDecimalSeparator(u'.');
    }
    QTemporaryDir dir;
    QString ksdb;
    QString xlsx;
    QString out = dir.filePath(QStringLiteral("out"));
};

void BM_CommandLineKsdbToXlsx(benchmark::State& state)
{
    const Files files(state.range(0));
    const QString target = files.out + QStringLiteral(".xlsx");
    const double cpuStart = korvant::bench::processCpuMs();
    for (auto _ : state)
        korvant::converter::convertFile(files.ksdb, target, QStringLiteral("xlsx"));
    korvant::bench::countProcessCpu(state, cpuStart);
}
BENCHMARK(BM_CommandLineKsdbToXlsx)->Arg(65535)->Unit(benchmark::kMillisecond);

void BM_CommandLineXlsxToKsdb(benchmark::State& state)
{
    const Files files(state.range(0));
    const QString target = files.out + QStringLiteral(".ksdb");
    const double cpuStart = korvant::bench::processCpuMs();
    for (auto _ : state)
        korvant::converter::convertFile(files.xlsx, target, QStringLiteral("ksdb"));
    korvant::bench::countProcessCpu(state, cpuStart);
}
BENCHMARK(BM_CommandLineXlsxToKsdb)->Arg(65535)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
