// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProcessUsage.h"
#include "analysis/Main.h"
#include "analysis/views/PhasePortraitView.h"
#include "analysis/views/PseudoPhaseView.h"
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

// The phase-space views' constructions, from the click on Construct to the chart drawn.

namespace {

using korvant::ScriptedDialogRunner;
using korvant::TForm1;

// The day-long recording (one column) written at build time.
constexpr int Recording = 43200000;

// A shown main window with `columns` columns of n values of a noisy wave each, on `page`;
// for Recording values, the recording in every column.
std::unique_ptr<TForm1> windowWithColumns(ScriptedDialogRunner& runner, int columns, int n,
                                          QWidget* korvant::Ui::TForm1::*page)
{
    korvant::setDecimalSeparator(QLatin1Char('.'));
    auto form = std::make_unique<TForm1>(runner);
    if (n == Recording)
        korvant::readKsdb(form->table,
                          QStringLiteral(KORVANT_BENCH_DATA_DIR "/recording43200000.ksdb"));
    for (int c = 0; c < columns && n != Recording; ++c) {
        form->table.setCell(c, 0, QStringLiteral("wave%1").arg(c));
        for (int i = 1; i <= n; ++i)
            form->table.setCell(
                c, i, korvant::floatToStr(std::sin(i * 0.01 * (c + 1)) + 0.1 * std::cos(i * 1.7)));
    }
    form->ZapolnenieComboboxov();
    form->state.LogActive = true;
    form->updateControls();
    form->ui.PageControl1->setCurrentWidget(form->ui.*page);
    form->show();
    QApplication::processEvents();
    return form;
}

// Clicks Construct and draws the chart, each iteration. The
// smoothing and the drawing run on several threads: process_cpu_ms counts all of them.
void constructAndDraw(benchmark::State& state, QPushButton* construct, korvant::Chart* chart)
{
    const double tableMB = korvant::bench::residentMB();
    korvant::bench::resetHighWater(); // the reading's own peak is not the construction's
    for (auto _ : state) {
        construct->click();
        chart->replotNow();
    }
    state.counters["peak_above_table_MB"] = korvant::bench::peakResidentMB() - tableMB;
    state.counters["points"] = static_cast<double>(chart->series(0).size());
}

void BM_PhaseLsm(benchmark::State& state)
{
    ScriptedDialogRunner runner;
    auto form = windowWithColumns(runner, 1, static_cast<int>(state.range(0)),
                                  &korvant::Ui::TForm1::TabSheet3);
    form->ui.RadioButton4->setChecked(true);
    form->ui.UpDown3->setValue(10);
    constructAndDraw(state, form->ui.Button5, form->ui.Chart2);
}
BENCHMARK(BM_PhaseLsm)->Arg(65535)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_PhaseSpline(benchmark::State& state)
{
    ScriptedDialogRunner runner;
    auto form = windowWithColumns(runner, 1, static_cast<int>(state.range(0)),
                                  &korvant::Ui::TForm1::TabSheet3);
    form->ui.RadioButton5->setChecked(true);
    constructAndDraw(state, form->ui.Button5, form->ui.Chart2);
}
BENCHMARK(BM_PhaseSpline)
    ->Arg(65535)
    ->Arg(Recording)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

// The spline portrait of the day-long recording (two billion samples, evaluated as drawn)
// repainted zoomed out and zoomed in 1,000 times each way, as after a zoom or a resize:
// each iteration shows another place, so nothing of the last picture is laid again.
void BM_ReplotPhase(benchmark::State& state)
{
    ScriptedDialogRunner runner;
    auto form = windowWithColumns(runner, 1, static_cast<int>(state.range(0)),
                                  &korvant::Ui::TForm1::TabSheet3);
    form->ui.RadioButton5->setChecked(true);
    form->ui.Button5->click();
    korvant::Chart& chart = *form->ui.Chart2;
    chart.replotNow();
    const double width = 2.02 / static_cast<double>(state.range(1));
    const double cpuStart = korvant::bench::processCpuMs();
    int k = 0;
    for (auto _ : state) {
        const double left = (k++ % 2 == 0 ? 0.1 : 0.1 + width / 4) - 1.01;
        chart.setAxisRange(korvant::ChartAxis::Bottom, left, left + width);
        chart.setAxisRange(korvant::ChartAxis::Left, -0.3, -0.3 + width);
        chart.replotNow();
    }
    korvant::bench::countProcessCpu(state, cpuStart);
}
BENCHMARK(BM_ReplotPhase)
    ->ArgNames({"", "zoom"})
    ->Args({Recording, 1})
    ->Args({Recording, 1000})
    ->Unit(benchmark::kMillisecond);

// The recording against itself when it is the one column.
void BM_PseudoSpline(benchmark::State& state)
{
    ScriptedDialogRunner runner;
    const int n = static_cast<int>(state.range(0));
    auto form = windowWithColumns(runner, 2, n, &korvant::Ui::TForm1::TabSheet4);
    form->ui.RadioButton7->setChecked(true);
    form->ui.ComboBox4->setCurrentIndex(n == Recording ? 0 : 1);
    constructAndDraw(state, form->ui.Button6, form->ui.Chart3);
}
BENCHMARK(BM_PseudoSpline)
    ->Arg(65535)
    ->Arg(Recording)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

// The five graphs of a spline from the click on Construct to their first tick drawn: the
// recording in all five (smoothed once), at 1 ms a tick.
void BM_FiveGraphsSpline(benchmark::State& state)
{
    ScriptedDialogRunner runner;
    const int n = static_cast<int>(state.range(0));
    auto form = windowWithColumns(runner, 1, n, &korvant::Ui::TForm1::TabSheet5);
    form->ui.RadioButton10->setChecked(true);
    form->ui.TrackBar4->setValue(1);
    const double tableMB = korvant::bench::residentMB();
    korvant::bench::resetHighWater();
    for (auto _ : state) {
        form->ui.Button9->click();
        form->Timer5->stop(); // the one tick below only
        form->Timer5Timer();
        for (korvant::Chart* chart : form->fiveGraphCharts())
            chart->replotNow();
        state.PauseTiming();
        form->ui.Button11->click();
        state.ResumeTiming();
    }
    state.counters["peak_above_table_MB"] = korvant::bench::peakResidentMB() - tableMB;
}
BENCHMARK(BM_FiveGraphsSpline)
    ->Arg(65535)
    ->Arg(Recording)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

void BM_PseudoLsm(benchmark::State& state)
{
    ScriptedDialogRunner runner;
    auto form = windowWithColumns(runner, 2, static_cast<int>(state.range(0)),
                                  &korvant::Ui::TForm1::TabSheet4);
    form->ui.RadioButton6->setChecked(true);
    form->ui.UpDown1->setValue(10);
    form->ui.ComboBox4->setCurrentIndex(1);
    constructAndDraw(state, form->ui.Button6, form->ui.Chart3);
}
BENCHMARK(BM_PseudoLsm)->Arg(65535)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// One five-graphs tick onto five charts that already show range(0) points each, with the
// window's event processing after it, so the coalesced repaints (one per frame) count too.
void BM_FiveGraphsTick(benchmark::State& state)
{
    constexpr int MaxTicks = 40000;
    ScriptedDialogRunner runner;
    const int drawn = static_cast<int>(state.range(0));
    auto form = windowWithColumns(runner, 1, drawn + MaxTicks + 1, &korvant::Ui::TForm1::TabSheet5);
    form->ui.RadioButton8->setChecked(true);
    form->ui.Button9->click(); // the same column in all five graphs
    form->Timer4->stop();      // ticks come from the loop below only
    for (int t = 0; t < drawn; ++t)
        form->Timer4Timer();
    for (korvant::Chart* chart : form->fiveGraphCharts())
        chart->replotNow();
    QApplication::processEvents();
    for (auto _ : state) {
        form->Timer4Timer();
        QApplication::processEvents();
    }
    state.counters["points_per_chart"] = form->fiveGraphSeries(0).count();
}
BENCHMARK(BM_FiveGraphsTick)
    ->Arg(65535)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(30000)
    ->MeasureProcessCPUTime();

// A phase-space tab's animation controls.
template <class View> struct AnimatedTab
{
    using Ui = korvant::Ui::TForm1;
    int columns;
    QWidget* Ui::*page;
    View& (TForm1::*view)();
    QRadioButton* Ui::*spline;
    QSlider* Ui::*speed;
    QCheckBox* Ui::*animate;
    QPushButton* Ui::*construct;
    korvant::Chart* Ui::*chart;
    void (TForm1::*tick)();                 // one tick, as the timer's event draws it unpaced
    QComboBox* Ui::*secondColumn = nullptr; // set to the second column when given
};

// Ticks delivered by the event loop at 1 ms per tick while a spline of 65,535 values is
// animated, from 60,000 intervals in (about 2.9 million points drawn), for three seconds
// of the window's own timers and repaints; the window is shown, so every frame repaints.
template <class View>
void animationTicksDense(benchmark::State& state, const AnimatedTab<View>& tab)
{
    constexpr int Values = 65535;
    constexpr int TicksBefore = 60000;
    ScriptedDialogRunner runner;
    auto form = windowWithColumns(runner, tab.columns, Values, tab.page);
    korvant::Chart* chart = form->ui.*tab.chart;
    View& view = ((*form).*tab.view)();
    (form->ui.*tab.spline)->setChecked(true);
    if (tab.secondColumn)
        (form->ui.*tab.secondColumn)->setCurrentIndex(1);
    (form->ui.*tab.speed)->setValue(1);
    (form->ui.*tab.animate)->setChecked(true);
    double ticks = 0;
    QObject::connect(&view, &View::progressed, [&ticks](int value) {
        if (value != 0)
            ++ticks;
    });
    double timerEvents = 0;
    QObject::connect(&view.animation().timer(), &QTimer::timeout,
                     [&timerEvents] { ++timerEvents; });
    double allTicks = 0;
    double seconds = 0;
    double points = 0;
    const double cpuStart = korvant::bench::processCpuMs();
    double setUpCpu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const double setUpStart = korvant::bench::processCpuMs();
        (form->ui.*tab.construct)->click();
        for (int t = 0; t < TicksBefore; ++t)
            ((*form).*tab.tick)();
        chart->replotNow();
        QApplication::processEvents();
        setUpCpu += korvant::bench::processCpuMs() - setUpStart;
        const int before = chart->series(0).count();
        ticks = 0;
        timerEvents = 0;
        state.ResumeTiming();
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 3000 && view.animation().active())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        seconds += static_cast<double>(clock.nsecsElapsed()) / 1e9;
        allTicks += ticks;
        points += chart->series(0).count() - before;
        state.PauseTiming();
        view.abort();
        state.ResumeTiming();
    }
    korvant::bench::countProcessCpu(state, cpuStart + setUpCpu);
    state.counters["ticks_per_second"] = allTicks / seconds;
    state.counters["points_added_per_second"] = points / seconds;
    state.counters["timer_events_per_second"] = timerEvents / seconds;
}

void BM_PhaseAnimationTicksDense(benchmark::State& state)
{
    using Ui = korvant::Ui::TForm1;
    animationTicksDense<korvant::PhasePortraitView>(
        state, {1, &Ui::TabSheet3, &TForm1::phaseView, &Ui::RadioButton5, &Ui::TrackBar2,
                &Ui::CheckBox2, &Ui::Button5, &Ui::Chart2, &TForm1::Timer2Timer});
}
BENCHMARK(BM_PhaseAnimationTicksDense)
    ->Name("BM_PhaseAnimationTicks/dense")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void BM_PseudoAnimationTicksDense(benchmark::State& state)
{
    using Ui = korvant::Ui::TForm1;
    animationTicksDense<korvant::PseudoPhaseView>(
        state, {2, &Ui::TabSheet4, &TForm1::pseudoView, &Ui::RadioButton7, &Ui::TrackBar3,
                &Ui::CheckBox3, &Ui::Button6, &Ui::Chart3, &TForm1::Timer3Timer, &Ui::ComboBox4});
}
BENCHMARK(BM_PseudoAnimationTicksDense)
    ->Name("BM_PseudoAnimationTicks/dense")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace
