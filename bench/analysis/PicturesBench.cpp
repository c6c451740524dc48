// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProcessUsage.h"
#include "analysis/PicturesFromProject.h"
#include "analysis/ProgramCommand.h"
#include "platform/core/NumberFormat.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace korvant {
namespace {

// `--save-pictures` of a project with six LSM graphs and both portraits of degree 10 on
// eight columns of 65,535 or 1,048,575 rows (written at build time): from the project
// file to the three bitmap files written, the reading, the replay and the drawing
// included.
void BM_SavePictures(benchmark::State& state)
{
    const bench::PeakResident peak;
    setDecimalSeparator(u'.');
    const QString project =
        QStringLiteral(KORVANT_BENCH_DATA_DIR "/%1%2.ksp")
            .arg(state.range(0) > 65535 ? QStringLiteral("pictures") : QStringLiteral("project"))
            .arg(state.range(0));
    if (!QFile::exists(project)) {
        state.SkipWithError("the benchmark project is missing: build the bench_table_data target");
        return;
    }
    QTemporaryDir dir;
    ProgramCommand command;
    command.kind = ProgramCommand::Kind::SavePictures;
    command.name = dir.filePath(QStringLiteral("graph"));
    command.project = project;

    const double cpuStart = bench::processCpuMs();
    for (auto _ : state) {
        try {
            savePicturesFromProject(command);
        } catch (const std::exception& error) {
            state.SkipWithError(error.what());
            return;
        }
    }
    bench::countProcessCpu(state, cpuStart); // the reading and smoothing run on every core
    peak.report(state);
    for (const char* picture : {".bmp", "-pp.bmp", "-ppp.bmp"})
        if (QFile(command.name + QLatin1String(picture)).size() == 0)
            state.SkipWithError("the pictures were not written");
}
BENCHMARK(BM_SavePictures)->Arg(65535)->Arg(1048575)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace korvant
