// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProcessUsage.h"
#include "analysis/Main.h"
#include "analysis/StartUp.h"
#include "platform/core/NumberFormat.h"
#include "tests/support/ScriptedDialogRunner.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <optional>

namespace korvant {
namespace {

// From the open dialog's answer to the grid and the nine selectors filled:
// eight columns of 65,535 or 1,048,575 rows, or a day's recording at 500 Hz in one.
void BM_OpenDataBase(benchmark::State& state)
{
    // Written at build time, so the file existed before this process.
    const bool recording = state.range(0) > 1048576;
    const QString path =
        QStringLiteral(KORVANT_BENCH_DATA_DIR "/%1%2.ksdb")
            .arg(recording ? QStringLiteral("recording") : QStringLiteral("sample"))
            .arg(state.range(0));
    const bench::PeakResident peak;
    ScriptedDialogRunner runner;
    TForm1 form(runner);
    form.ui.PageControl1->setCurrentWidget(form.ui.TabSheet1);
    form.show();
    QCoreApplication::processEvents();

    const double cpuStart = bench::processCpuMs();
    for (auto _ : state) {
        runner.answerFile(path, 2);
        form.ui.OpenAction->trigger();
        QCoreApplication::processEvents(); // the grid lays itself out and paints
    }
    bench::countProcessCpu(state, cpuStart); // the reader splits its lines on worker threads
    peak.report(state);
    state.counters["cells_MB"] = double(form.table.cellBytes()) / 1e6;
    if (form.ui.ComboBox9->count() != (recording ? 1 : 8) || form.state.RowCount != state.range(0))
        state.SkipWithError("the data base was not opened");
}
BENCHMARK(BM_OpenDataBase)->Arg(65535)->Arg(1048575)->Arg(43200000)->Unit(benchmark::kMillisecond);

// The work of the start: the splash shown, the main window built and shown at once, with
// the splash's pause left out. The figure to compare with other programs' starts.
void BM_StartUpWithoutSplashPause(benchmark::State& state)
{
    ScriptedDialogRunner runner;
    for (auto _ : state) {
        std::optional<StartUp> startUp;
        startUp.emplace(runner, QStringList{});
        startUp->finish();
        QCoreApplication::processEvents();
        state.PauseTiming();
        startUp.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartUpWithoutSplashPause)->Unit(benchmark::kMillisecond)->UseRealTime();

// What a user waits: from the start to the main window shown, the splash's pause included.
void BM_StartUpToShownWindow(benchmark::State& state)
{
    ScriptedDialogRunner runner;
    for (auto _ : state) {
        std::optional<StartUp> startUp;
        startUp.emplace(runner, QStringList{});
        while (!startUp->mainWidget().isVisible())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::processEvents();
        state.PauseTiming();
        startUp.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartUpToShownWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

} // namespace
} // namespace korvant
