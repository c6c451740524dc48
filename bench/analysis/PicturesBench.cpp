// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/Main.h"
#include "analysis/views/GraphView.h"
#include "platform/core/NumberFormat.h"
#include "tests/support/ScriptedDialogRunner.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <ctime>

namespace korvant {
namespace {

double processCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// The three pictures of the charts a 65,535-row project with six LSM graphs
// and both portraits draws (written at build time), each rendered afresh
// and written as a bitmap file.
void BM_SavePictures(benchmark::State& state)
{
    setDecimalSeparator(u'.');
    const QString project =
        QStringLiteral(KORVANT_BENCH_DATA_DIR "/project%1.ksp").arg(state.range(0));
    if (!QFile::exists(project)) {
        state.SkipWithError("the benchmark project is missing: build the bench_table_data target");
        return;
    }
    ScriptedDialogRunner runner;
    TForm1 form(runner);
    form.show();
    runner.answerFile(project);
    form.ui.OpenProjectAction->trigger();
    QCoreApplication::processEvents();
    if (form.graphView().state().SeriesIndex != 6 || form.ui.Chart2->series(0).count() == 0 ||
        form.ui.Chart3->series(0).count() == 0) {
        state.SkipWithError("the project was not replayed whole");
        return;
    }
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("graph"));

    const double cpuStart = processCpuMs();
    for (auto _ : state)
        form.savePictures(name, PictureFormat::Bmp);
    state.counters["process_cpu_ms"] =
        benchmark::Counter(processCpuMs() - cpuStart, benchmark::Counter::kAvgIterations);
    if (!runner.messages.isEmpty() || QFile(name + QStringLiteral("-ppp.bmp")).size() == 0)
        state.SkipWithError("the pictures were not written");
}
BENCHMARK(BM_SavePictures)->Arg(65535)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace korvant
