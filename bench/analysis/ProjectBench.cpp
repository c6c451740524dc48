// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/Main.h"
#include "analysis/views/GraphView.h"
#include "platform/core/NumberFormat.h"
#include "tests/support/ScriptedDialogRunner.h"

#include "ProcessUsage.h"
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <ctime>

namespace korvant {
namespace {

// A project of 8 columns x 65,535 rows with six LSM graphs of degree 10 and
// both portraits, or of 8 columns x 1,048,575 rows with the cells alone (those
// of BM_OpenDataBase's data base), written at build time
// (bench/data/make_bench_data.py), so the opening reads a file this process
// did not write.
QString benchProject(benchmark::State& state)
{
    const QString path =
        QStringLiteral(KORVANT_BENCH_DATA_DIR "/project%1.ksp").arg(state.range(0));
    if (!QFile::exists(path))
        state.SkipWithError("the benchmark project is missing: build the bench_table_data target");
    return path;
}

bool replayedWhole(const TForm1& form, std::int64_t rows)
{
    if (rows > 65535) // the cells alone
        return form.state.RowCount == rows && form.ui.ComboBox9->count() == 8;
    return form.state.RowCount == rows && form.graphView().state().SeriesIndex == 6 &&
           form.ui.Chart2->series(0).count() > 0 && form.ui.Chart3->series(0).count() > 0;
}

// From the open dialog's answer to the table loaded, the six graphs and both
// portraits drawn, and the window repainted.
void BM_OpenProject(benchmark::State& state)
{
    setDecimalSeparator(u'.');
    const QString path = benchProject(state);
    if (state.error_occurred())
        return;
    ScriptedDialogRunner runner;
    TForm1 form(runner);
    // The cells alone are seen on the table's tab, as BM_OpenDataBase sees them.
    if (state.range(0) > 65535)
        form.ui.PageControl1->setCurrentWidget(form.ui.TabSheet1);
    form.show();
    QCoreApplication::processEvents();

    const double cpuStart = korvant::bench::processCpuMs();
    for (auto _ : state) {
        runner.answerFile(path);
        form.ui.OpenProjectAction->trigger();
        QCoreApplication::processEvents(); // the charts and the grid paint
    }
    korvant::bench::countProcessCpu(state, cpuStart);
    if (!runner.messages.isEmpty() || !replayedWhole(form, state.range(0)))
        state.SkipWithError("the project was not replayed whole");
}
BENCHMARK(BM_OpenProject)->Arg(65535)->Arg(1048575)->Unit(benchmark::kMillisecond);

// From the save dialog's answer to the project's lines built and the file
// written in full; the peak memory is the saving's, the opening's left out.
void BM_SaveProject(benchmark::State& state)
{
    setDecimalSeparator(u'.');
    const QString path = benchProject(state);
    if (state.error_occurred())
        return;
    ScriptedDialogRunner runner;
    TForm1 form(runner);
    runner.answerFile(path);
    form.ui.OpenProjectAction->trigger();
    if (!replayedWhole(form, state.range(0))) {
        state.SkipWithError("the project was not replayed whole");
        return;
    }
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("saved.ksp"));

    const bench::PeakResident peak;
    const double cpuStart = korvant::bench::processCpuMs();
    for (auto _ : state) {
        runner.answerFile(target);
        form.ui.SaveProjectasAction->trigger();
    }
    korvant::bench::countProcessCpu(state, cpuStart);
    peak.report(state);
    if (!runner.messages.isEmpty() || QFile(target).size() != QFile(path).size())
        state.SkipWithError("the project was not saved whole");
}
BENCHMARK(BM_SaveProject)->Arg(65535)->Arg(1048575)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace korvant
