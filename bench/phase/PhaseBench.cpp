// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/Main.h"
#include "platform/core/NumberFormat.h"
#include "tests/support/ScriptedDialogRunner.h"

#include <QApplication>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

// The phase-space views' constructions, from the click on Construct to the chart drawn.

namespace {

using korvant::ScriptedDialogRunner;
using korvant::TForm1;

// A shown main window with `columns` columns of n values of a noisy wave each, on `page`.
std::unique_ptr<TForm1> windowWithColumns(ScriptedDialogRunner& runner, int columns, int n,
                                          QWidget* korvant::Ui::TForm1::*page)
{
    korvant::setDecimalSeparator(QLatin1Char('.'));
    auto form = std::make_unique<TForm1>(runner);
    for (int c = 0; c < columns; ++c) {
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

// Clicks Construct and draws the chart, each iteration.
void constructAndDraw(benchmark::State& state, QPushButton* construct, korvant::Chart* chart)
{
    for (auto _ : state) {
        construct->click();
        chart->replotNow();
    }
    state.counters["points"] = chart->series(0).count();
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
BENCHMARK(BM_PhaseSpline)->Arg(65535)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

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

} // namespace
