// SPDX-License-Identifier: GPL-3.0-or-later
#include "HeapCounter.h"
#include "ProcessUsage.h"
#include "platform/core/NumberFormat.h"
#include "table/DataTable.h"
#include "table/Workbook.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace korvant {
namespace {

// Eight numeric columns of the given length, numbers of 1 to 15 digits.
DataTable numericTable(std::int64_t rows)
{
    DataTable table;
    for (std::int64_t c = 0; c < 8; ++c)
        for (std::int64_t r = 0; r < rows; ++r)
            table.setCell(c, r, floatToStr(double(r) * 1.37 + double(c) / 7));
    return table;
}

// Reads the workbook at path; the reader works on several threads, and
// process_cpu_ms counts all of them.
void importBench(benchmark::State& state, const QString& path, std::int64_t columns = 8)
{
    const double cpuStart = bench::processCpuMs();
    for (auto _ : state) {
        DataTable table;
        const LoadedCounts counts = ImportWorkbook(table, path);
        benchmark::DoNotOptimize(counts);
    }
    bench::countProcessCpu(state, cpuStart);
    state.SetItemsProcessed(state.iterations() * state.range(0) * columns);
}

// A workbook of 8 numeric columns that openpyxl wrote at build time; the
// larger ones, of 4 columns, show whether the time grows with the sheet.
void BM_ImportXlsx(benchmark::State& state)
{
    importBench(state, QStringLiteral(KORVANT_BENCH_DATA_DIR "/numbers%1.xlsx").arg(state.range(0)),
                state.range(0) == 65535 ? 8 : 4);
}

// The same table as a BIFF8 workbook that xlwt wrote at build time.
void BM_ImportXls(benchmark::State& state)
{
    importBench(state, QStringLiteral(KORVANT_BENCH_DATA_DIR "/numbers%1.xls").arg(state.range(0)));
}

// The same table as an OpenDocument spreadsheet, in LibreOffice's shape,
// written at build time by a generator of its own.
void BM_ImportOds(benchmark::State& state)
{
    importBench(state, QStringLiteral(KORVANT_BENCH_DATA_DIR "/numbers%1.ods").arg(state.range(0)));
}

// The same table as a binary workbook of real-number cells, written at
// build time by a generator of its own.
void BM_ImportXlsb(benchmark::State& state)
{
    importBench(state,
                QStringLiteral(KORVANT_BENCH_DATA_DIR "/numbers%1.xlsb").arg(state.range(0)));
}

// Time of the export; then the peak heap of one more export, above the
// table it writes, and the benchmark's own peak resident size.
void BM_ExportXlsx(benchmark::State& state)
{
    const bench::PeakResident resident;
    const DataTable table = numericTable(state.range(0));
    QTemporaryDir folder;
    const QString path = folder.filePath("export.xlsx");
    for (auto _ : state)
        ExportWorkbook(table, path);
    bench::startCounting();
    ExportWorkbook(table, path);
    const std::int64_t peak = bench::stopCounting();
    state.counters["export_peak_heap_MB"] = double(peak) / (1024 * 1024);
    resident.report(state);
}

BENCHMARK(BM_ImportXlsx)
    ->Arg(65535)
    ->Arg(262143)
    ->Arg(1048575)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_ImportXls)->Arg(65535)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ImportOds)->Arg(65535)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ImportXlsb)->Arg(65535)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ExportXlsx)->Arg(65535)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace korvant

BENCHMARK_MAIN();
