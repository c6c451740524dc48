// SPDX-License-Identifier: GPL-3.0-or-later
// Reading and writing data bases at realistic sizes, and what a loaded
// table costs in memory beyond its text.
#include "platform/core/NumberFormat.h"
#include "platform/core/TextLineFile.h"
#include "table/CsvFiles.h"
#include "table/DataBaseFiles.h"
#include "table/DataTable.h"

#include "HeapCounter.h"
#include "ProcessUsage.h"
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <malloc.h>
#include <optional>
#include <vector>

namespace {

using korvant::DataTable;

constexpr int Columns = 8;

const QTemporaryDir& scratch()
{
    static const QTemporaryDir dir;
    return dir;
}

// Columns of three-decimal values, about 4 MB for eight columns of 65,535 rows.
DataTable sampleTable(std::int64_t rows, int columns = Columns)
{
    DataTable table(columns, rows);
    for (int c = 0; c < columns; ++c) {
        table.setCell(c, 0, QStringLiteral("Signal %1 (V)").arg(c + 1));
        for (std::int64_t r = 1; r < rows; ++r)
            table.setCell(c, r, QString::number(std::sin(0.01 * double(r) + c), 'f', 3));
    }
    return table;
}

// A data base written at build time (bench/data/make_bench_data.py): a
// file this process wrote itself would still be in its own mapped memory.
QString benchData(const QString& name, benchmark::State& state)
{
    const QString path = QStringLiteral(KORVANT_BENCH_DATA_DIR "/") + name;
    if (!QFile::exists(path))
        state.SkipWithError("the benchmark data base is missing: build the bench_table target");
    return path;
}

QString sampleKsdb(benchmark::State& state)
{
    return benchData(QStringLiteral("sample%1.ksdb").arg(state.range(0)), state);
}

std::int64_t heapInUse()
{
    // Heap chunks in use plus the large blocks malloc maps on its own.
    const struct mallinfo2 info = mallinfo2();
    return std::int64_t(info.uordblks + info.hblkhd);
}

// The characters' bytes in the form the table stores them.
std::int64_t textBytes(const DataTable& table)
{
    std::int64_t bytes = 0;
    for (std::int64_t c = 0; c < table.columnCount(); ++c)
        for (std::int64_t r = 0; r < table.storedRows(c); ++r) {
            const korvant::CellText cell = table.cellView(c, r);
            bytes += cell.size() * (cell.isLatin1() ? 1 : std::int64_t(sizeof(char16_t)));
        }
    return bytes;
}

void BM_KsdbRead(benchmark::State& state)
{
    korvant::setDecimalSeparator(u'.');
    const QString path = sampleKsdb(state);
    if (state.error_occurred())
        return;
    const std::int64_t fileBytes = QFileInfo(path).size();

    // Memory of one loaded table, measured outside the timed loop.
    {
        const std::int64_t before = heapInUse();
        DataTable table;
        korvant::readKsdb(table, path);
        const std::int64_t cells = table.columnCount() * table.rowCount();
        const double perCell = double(heapInUse() - before - textBytes(table)) / double(cells);
        state.counters["bytes_per_cell_beyond_text"] = perCell;
    }

    const double cpuStart = korvant::bench::processCpuMs();
    const auto wallStart = std::chrono::steady_clock::now();
    for (auto _ : state) {
        DataTable table;
        korvant::readKsdb(table, path);
        benchmark::DoNotOptimize(table);
    }
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - wallStart;
    korvant::bench::countProcessCpu(state, cpuStart);
    // The rate by the clock on the wall: the calling thread's CPU time, the
    // default measure, leaves out the threads that do most of the work.
    state.counters["bytes_per_second"] =
        benchmark::Counter(double(state.iterations()) * double(fileBytes) / wall.count(),
                           benchmark::Counter::kDefaults, benchmark::Counter::kIs1024);
    state.counters["file_MB"] = double(fileBytes) / 1e6;
}
// The reader works on several threads: process_cpu_ms counts all of them.
BENCHMARK(BM_KsdbRead)->Arg(65535)->Unit(benchmark::kMillisecond);

// The platform's line loading alone, the share of BM_KsdbRead that is not
// the table's.
void BM_LoadLines(benchmark::State& state)
{
    korvant::setDecimalSeparator(u'.');
    const QString path = sampleKsdb(state);
    if (state.error_occurred())
        return;
    for (auto _ : state)
        benchmark::DoNotOptimize(korvant::loadLines(path));
    state.SetBytesProcessed(state.iterations() * QFileInfo(path).size());
}
BENCHMARK(BM_LoadLines)->Arg(65535)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same file decoded once into one text and its line boundaries.
void BM_LoadTextLines(benchmark::State& state)
{
    korvant::setDecimalSeparator(u'.');
    const QString path = sampleKsdb(state);
    if (state.error_occurred())
        return;
    for (auto _ : state)
        benchmark::DoNotOptimize(korvant::loadTextLines(path));
    state.SetBytesProcessed(state.iterations() * QFileInfo(path).size());
}
BENCHMARK(BM_LoadTextLines)->Arg(65535)->Unit(benchmark::kMillisecond)->UseRealTime();

// The lines handed over one at a time through a small buffer, the form the
// data base readers use.
void BM_ForEachLine(benchmark::State& state)
{
    korvant::setDecimalSeparator(u'.');
    const QString path = sampleKsdb(state);
    if (state.error_occurred())
        return;
    for (auto _ : state) {
        qsizetype characters = 0;
        korvant::forEachLine(path, [&](QStringView line) {
            characters += line.size();
            return true;
        });
        benchmark::DoNotOptimize(characters);
    }
    state.SetBytesProcessed(state.iterations() * QFileInfo(path).size());
}
BENCHMARK(BM_ForEachLine)->Arg(65535)->Unit(benchmark::kMillisecond)->UseRealTime();

// A write of the sample table (eight columns at 65,535 rows, four at
// 1,048,575) by the clock on the wall, and the heap it takes beyond the
// table's, against the size of what it writes.
template <typename Write>
void measureWrite(benchmark::State& state, const QString& name, Write write)
{
    korvant::setDecimalSeparator(u'.');
    const DataTable table = sampleTable(state.range(0), state.range(0) > 65535 ? 4 : Columns);
    const QString path = scratch().filePath(name);
    write(table, path);
    const std::int64_t fileBytes = QFileInfo(path).size();
    korvant::bench::startCounting();
    write(table, path);
    const std::int64_t heap = korvant::bench::stopCounting();

    const double cpuStart = korvant::bench::processCpuMs();
    const auto wallStart = std::chrono::steady_clock::now();
    for (auto _ : state)
        write(table, path);
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - wallStart;
    korvant::bench::countProcessCpu(state, cpuStart);
    state.counters["bytes_per_second"] =
        benchmark::Counter(double(state.iterations()) * double(fileBytes) / wall.count(),
                           benchmark::Counter::kDefaults, benchmark::Counter::kIs1024);
    state.counters["file_MB"] = double(fileBytes) / 1e6;
    state.counters["heap_peak_MB"] = double(heap) / 1e6;
    state.counters["heap_peak_per_output_pct"] = 100.0 * double(heap) / double(fileBytes);
}

void BM_KsdbWrite(benchmark::State& state)
{
    measureWrite(
        state, QStringLiteral("written.ksdb"),
        [](const DataTable& table, const QString& path) { korvant::writeKsdb(table, path); });
}
BENCHMARK(BM_KsdbWrite)->Arg(65535)->Arg(1048575)->Unit(benchmark::kMillisecond);

void BM_CsvWrite(benchmark::State& state)
{
    measureWrite(
        state, QStringLiteral("written.csv"),
        [](const DataTable& table, const QString& path) { korvant::writeCsv(table, path); });
}
BENCHMARK(BM_CsvWrite)->Arg(65535)->Arg(1048575)->Unit(benchmark::kMillisecond);

void BM_TextRead(benchmark::State& state)
{
    korvant::setDecimalSeparator(u'.');
    const QString path = benchData(QStringLiteral("column%1.txt").arg(state.range(0)), state);
    if (state.error_occurred())
        return;
    const double cpuStart = korvant::bench::processCpuMs();
    for (auto _ : state) {
        DataTable table;
        korvant::readTextColumn(table, path);
        benchmark::DoNotOptimize(table);
    }
    korvant::bench::countProcessCpu(state, cpuStart);
    state.SetBytesProcessed(state.iterations() * QFileInfo(path).size());
}
BENCHMARK(BM_TextRead)->Arg(1048576)->Unit(benchmark::kMillisecond)->UseRealTime();

// What another reading takes, measured in a process of its own: the time
// of the reading alone and the process's peak resident size.
struct PeerFigures
{
    double ms = 0;
    double peakMB = 0;
};

std::optional<PeerFigures> runPeer(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(600000) || process.exitCode() != 0)
        return std::nullopt;
    const QStringList figures = QString::fromUtf8(process.readAllStandardOutput()).split(u' ');
    if (figures.size() != 2)
        return std::nullopt;
    return PeerFigures{figures[0].toDouble(), figures[1].toDouble()};
}

// The median of three runs.
std::optional<PeerFigures> medianOfPeer(const QString& program, const QStringList& arguments)
{
    std::vector<PeerFigures> runs;
    for (int k = 0; k < 3; ++k) {
        const std::optional<PeerFigures> run = runPeer(program, arguments);
        if (!run)
            return std::nullopt;
        runs.push_back(*run);
    }
    std::sort(runs.begin(), runs.end(), [](auto a, auto b) { return a.ms < b.ms; });
    PeerFigures median = runs[1];
    median.peakMB = std::max({runs[0].peakMB, runs[1].peakMB, runs[2].peakMB});
    return median;
}

// 65,535 rows: eight numeric columns with semicolons and decimal commas, as a
// European spreadsheet saves. 1,048,575 rows: four numeric columns with
// commas and decimal points, as a data logger writes, beside pandas.read_csv
// (its C reader) on the same file, and both readings' peak memory, each in a
// process of its own.
void BM_ImportCsv(benchmark::State& state)
{
    korvant::setDecimalSeparator(u'.');
    const bool large = state.range(0) > 65535;
    const QString path =
        benchData((large ? QStringLiteral("commas%1.csv") : QStringLiteral("semicolons%1.csv"))
                      .arg(state.range(0)),
                  state);
    if (state.error_occurred())
        return;
    const std::int64_t fileBytes = QFileInfo(path).size();
    const double cpuStart = korvant::bench::processCpuMs();
    const auto wallStart = std::chrono::steady_clock::now();
    for (auto _ : state) {
        DataTable table;
        korvant::readCsv(table, path);
        benchmark::DoNotOptimize(table);
    }
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - wallStart;
    korvant::bench::countProcessCpu(state, cpuStart);
    state.counters["bytes_per_second"] =
        benchmark::Counter(double(state.iterations()) * double(fileBytes) / wall.count(),
                           benchmark::Counter::kDefaults, benchmark::Counter::kIs1024);
    state.counters["file_MB"] = double(fileBytes) / 1e6;
    if (!large)
        return;
    const double ms = 1e3 * wall.count() / double(state.iterations());
    if (const auto own = runPeer(QStringLiteral(KORVANT_CSV_PEAK), {path}))
        state.counters["peak_MB"] = own->peakMB;
    const QString pandas = QStringLiteral(
        "import sys, time\n"
        "import pandas\n"
        "start = time.perf_counter()\n"
        "frame = pandas.read_csv(sys.argv[1])\n"
        "ms = 1e3 * (time.perf_counter() - start)\n"
        "peak = [l for l in open('/proc/self/status') if l.startswith('VmHWM:')][0]\n"
        "print(ms, int(peak.split()[1]) / 1024, end='')\n");
    if (const auto peer = medianOfPeer(QStringLiteral("/usr/bin/python3"),
                                       {QStringLiteral("-c"), pandas, path})) {
        state.counters["pandas_ms"] = peer->ms;
        state.counters["pandas_peak_MB"] = peer->peakMB;
        state.counters["times_faster_than_pandas"] = peer->ms / ms;
    }
}
BENCHMARK(BM_ImportCsv)->Arg(65535)->Arg(1048575)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
