// SPDX-License-Identifier: GPL-3.0-or-later
// The batch conversions of a 65,535-row by 8-column data base, each way.
#include "converter/CommandLine.h"

#include "platform/core/NumberFormat.h"
#include "table/DataBaseFiles.h"
#include "table/DataTable.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cmath>

namespace {

using korvant::converter::TargetFormat;

constexpr int Columns = 8;

// A data base of the given rows (title row included), written once per size.
struct Files
{
    explicit Files(std::int64_t rows)
    {
        korvant::setDecimalSeparator(u'.');
        korvant::DataTable table(Columns, rows);
        for (int c = 0; c < Columns; ++c) {
            table.setCell(c, 0, QStringLiteral("Signal %1").arg(c + 1));
            for (std::int64_t r = 1; r < rows; ++r)
                table.setCell(c, r,
                              korvant::floatToStr(std::sin(0.001 * double(r) * (c + 1)) * 100));
        }
        korvant::writeKsdb(table, ksdb);
        korvant::converter::convertFile(ksdb, xlsx, TargetFormat::Xlsx);
    }
    QTemporaryDir dir;
    QString ksdb = dir.filePath(QStringLiteral("source.ksdb"));
    QString xlsx = dir.filePath(QStringLiteral("source.xlsx"));
    QString out = dir.filePath(QStringLiteral("out"));
};

void BM_CommandLineKsdbToXlsx(benchmark::State& state)
{
    const Files files(state.range(0));
    const QString target = files.out + QStringLiteral(".xlsx");
    for (auto _ : state)
        korvant::converter::convertFile(files.ksdb, target, TargetFormat::Xlsx);
}
BENCHMARK(BM_CommandLineKsdbToXlsx)->Arg(65535)->Unit(benchmark::kMillisecond);

void BM_CommandLineXlsxToKsdb(benchmark::State& state)
{
    const Files files(state.range(0));
    const QString target = files.out + QStringLiteral(".ksdb");
    for (auto _ : state)
        korvant::converter::convertFile(files.xlsx, target, TargetFormat::Ksdb);
}
BENCHMARK(BM_CommandLineXlsxToKsdb)->Arg(65535)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
