// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProcessUsage.h"
#include "analysis/Main.h"
#include "analysis/views/GraphView.h"
#include "platform/chart/Chart.h"
#include "platform/core/NumberFormat.h"
#include "table/DataBaseFiles.h"
#include "tests/support/ScriptedDialogRunner.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

using korvant::ScriptedDialogRunner;
using korvant::TForm1;

// A shown main window whose first column holds n values of a noisy wave, or, for
// 43,200,000, the day-long recording written at build time.
std::unique_ptr<TForm1> windowWithColumn(ScriptedDialogRunner& runner, int n)
{
    korvant::setDecimalSeparator(QLatin1Char('.'));
    auto form = std::make_unique<TForm1>(runner);
    if (n == 43200000) {
        korvant::readKsdb(form->table,
                          QStringLiteral(KORVANT_BENCH_DATA_DIR "/recording43200000.ksdb"));
        n -= 1;
    } else {
        form->table.setCell(0, 0, QStringLiteral("wave"));
        for (int i = 1; i <= n; ++i)
            form->table.setCell(0, i,
                                korvant::floatToStr(std::sin(i * 0.01) + 0.1 * std::cos(i * 1.7)));
    }
    form->ZapolnenieComboboxov();
    form->state.RowCount = n + 1;
    form->ui.consGraph->setEnabled(true);
    form->state.LogActive = true;
    form->show();
    QApplication::processEvents();
    return form;
}

// Draws what the chart has pending and puts it on the screen.
void showChart(TForm1& form)
{
    form.ui.Chart1->replotNow();
    QApplication::processEvents();
}

// From the click on Construct to the curve drawn and on the screen. The
// smoothing runs on several threads: process_cpu_ms counts all of them.
void construct(benchmark::State& state, QRadioButton* korvant::analysis::Ui::TForm1::*smoothing,
               bool derivative)
{
    ScriptedDialogRunner runner;
    auto form = windowWithColumn(runner, static_cast<int>(state.range(0)));
    (form->ui.*smoothing)->setChecked(true);
    form->ui.UpDown2->setValue(10);
    form->ui.CheckBox5->setChecked(derivative);
    const double tableMB = korvant::bench::residentMB();
    korvant::bench::resetHighWater(); // the reading's own peak is not the construction's
    const double cpuStart = korvant::bench::processCpuMs();
    double pausedCpu = 0;
    for (auto _ : state) {
        form->ui.consGraph->click();
        showChart(*form);
        state.PauseTiming();
        const double pauseStart = korvant::bench::processCpuMs();
        form->ClearActionExecute();
        showChart(*form);
        pausedCpu += korvant::bench::processCpuMs() - pauseStart;
        state.ResumeTiming();
    }
    korvant::bench::countProcessCpu(state, cpuStart + pausedCpu);
    state.counters["peak_resident_MB"] = korvant::bench::peakResidentMB();
    state.counters["peak_above_table_MB"] = korvant::bench::peakResidentMB() - tableMB;
    form->ui.consGraph->click();
    // A spline of billions of samples has more points than the series counts.
    if (const int points = form->ui.Chart1->series(0).count(); points >= 0)
        state.counters["points"] = points;
}

void BM_ConstructLsm(benchmark::State& state)
{
    construct(state, &korvant::analysis::Ui::TForm1::RadioButton1, true);
}
BENCHMARK(BM_ConstructLsm)->Arg(65535)->Arg(1048575)->Arg(43200000)->Unit(benchmark::kMillisecond);

void BM_ConstructSpline(benchmark::State& state)
{
    construct(state, &korvant::analysis::Ui::TForm1::RadioButton2, false);
}
BENCHMARK(BM_ConstructSpline)
    ->Arg(65535)
    ->Arg(1048575)
    ->Arg(43200000)
    ->Unit(benchmark::kMillisecond);

// The spline of the day-long recording (two billion samples, evaluated as drawn) repainted
// zoomed out and zoomed in 1,000 times, as a redraw after a zoom or a resize.
void BM_ReplotDense(benchmark::State& state)
{
    ScriptedDialogRunner runner;
    auto form = windowWithColumn(runner, static_cast<int>(state.range(0)));
    form->ui.RadioButton2->setChecked(true);
    form->ui.consGraph->click();
    showChart(*form);
    korvant::Chart& chart = *form->ui.Chart1;
    const double width = 1.0 / static_cast<double>(state.range(1));
    chart.setAxisRange(korvant::ChartAxis::Bottom, 0.4, 0.4 + width);
    showChart(*form);
    const double cpuStart = korvant::bench::processCpuMs();
    for (auto _ : state) {
        chart.requestReplot();
        showChart(*form);
    }
    korvant::bench::countProcessCpu(state, cpuStart);
}
BENCHMARK(BM_ReplotDense)
    ->ArgNames({"", "zoom"})
    ->Args({43200000, 1})
    ->Args({43200000, 1000})
    ->Unit(benchmark::kMillisecond);

// Ticks delivered by the event loop at 1 ms per tick while `column` values
// are animated into the next free slot; the window is shown, so every frame
// repaints. `setUp` fills the slots drawn before.
template <class SetUp> void animationTicks(benchmark::State& state, int column, SetUp setUp)
{
    ScriptedDialogRunner runner;
    auto form = windowWithColumn(runner, column);
    setUp(*form);
    const int slot = form->graphView().state().SeriesIndex;
    showChart(*form);
    form->ui.TrackBar1->setValue(1);
    form->ui.CheckBox1->setChecked(true);
    double ticks = 0;
    double seconds = 0;
    double timerEvents = 0;
    QObject::connect(form->Timer1, &QTimer::timeout, [&timerEvents] { ++timerEvents; });
    const double cpuStart = korvant::bench::processCpuMs();
    for (auto _ : state) {
        form->ui.consGraph->click();
        const int before = form->ui.Chart1->series(slot).count();
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 3000 && form->graphView().animation().active())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        seconds += static_cast<double>(clock.nsecsElapsed()) / 1e9;
        ticks += form->ui.Chart1->series(slot).count() - before;
        state.PauseTiming();
        form->AbortActionExecute();
        state.ResumeTiming();
    }
    korvant::bench::countProcessCpu(state, cpuStart);
    state.counters["ticks_per_second"] = ticks / seconds;
    state.counters["timer_events_per_second"] = timerEvents / seconds;
    int drawn = 0;
    for (int s = 0; s < slot; ++s)
        drawn += form->ui.Chart1->series(s).count();
    state.counters["points_before"] = drawn;
}

// One construction of the 60,000-value column drawn before.
void BM_AnimationTicks(benchmark::State& state)
{
    animationTicks(state, static_cast<int>(state.range(0)),
                   [](TForm1& form) { form.ui.consGraph->click(); });
}
BENCHMARK(BM_AnimationTicks)->Arg(60000)->Unit(benchmark::kMillisecond)->Iterations(1);

// Five curves of 1,048,576 points drawn before, as five dense constructions leave them.
void BM_AnimationTicksDense(benchmark::State& state)
{
    animationTicks(state, 60000, [](TForm1& form) {
        constexpr int points = 1048576;
        for (int s = 0; s < 5; ++s) {
            auto values = std::make_shared<std::vector<double>>(points);
            for (int i = 0; i < points; ++i)
                (*values)[static_cast<std::size_t>(i)] =
                    std::sin(i * 0.0001 * (s + 1)) + 0.2 * std::sin(i * 0.37);
            form.ui.Chart1->series(s).setUniform(std::move(values), points - 1, 1.2);
        }
        form.graphView().state().SeriesIndex = 5;
    });
}
BENCHMARK(BM_AnimationTicksDense)
    ->Name("BM_AnimationTicks/dense")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace
