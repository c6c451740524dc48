#include "analysis/Main.h"
#include "platform/core/NumberFormat.h"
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

// A shown main window whose first column holds n values of a noisy wave.
std::unique_ptr<TForm1> windowWithColumn(ScriptedDialogRunner& runner, int n)
{
    korvant::setDecimalSeparator(QLatin1Char('.'));
    auto form = std::make_unique<TForm1>(runner);
    form->table.setCell(0, 0, QStringLiteral("wave"));
    for (int i = 1; i <= n; ++i)
        form->table.setCell(0, i,
                            korvant::floatToStr(std::sin(i * 0.01) + 0.1 * std::cos(i * 1.7)));
    form->ZapolnenieComboboxov();
    form->ui.consGraph->setEnabled(true);
    form->state.LogActive = true;
    form->show();
    QApplication::processEvents();
    return form;
}

// From the click on Construct to the series filled, drawn at once.
void construct(benchmark::State& state, QRadioButton* korvant::analysis::Ui::TForm1::*smoothing,
               bool derivative)
{
    ScriptedDialogRunner runner;
    auto form = windowWithColumn(runner, static_cast<int>(state.range(0)));
    (form->ui.*smoothing)->setChecked(true);
    form->ui.UpDown2->setValue(10);
    form->ui.CheckBox5->setChecked(derivative);
    for (auto _ : state) {
        form->ui.consGraph->click();
        state.PauseTiming();
        form->ClearActionExecute();
        state.ResumeTiming();
    }
    form->ui.consGraph->click();
    state.counters["points"] = form->ui.Chart1->series(0).count();
}

void BM_ConstructLsm(benchmark::State& state)
{
    construct(state, &korvant::analysis::Ui::TForm1::RadioButton1, true);
}
BENCHMARK(BM_ConstructLsm)->Arg(65535)->Unit(benchmark::kMillisecond);

void BM_ConstructSpline(benchmark::State& state)
{
    construct(state, &korvant::analysis::Ui::TForm1::RadioButton2, false);
}
BENCHMARK(BM_ConstructSpline)->Arg(65535)->Unit(benchmark::kMillisecond);

// Ticks delivered by the event loop at 1 ms per tick onto a series that
// already holds range(0) points; the window is shown, so every frame repaints.
void BM_AnimationTicks(benchmark::State& state)
{
    ScriptedDialogRunner runner;
    const int existing = static_cast<int>(state.range(0));
    auto form = windowWithColumn(runner, existing);
    form->ui.consGraph->click(); // slot 0 holds `existing` points
    form->ui.TrackBar1->setValue(1);
    form->ui.CheckBox1->setChecked(true);
    double ticks = 0;
    double seconds = 0;
    double timerEvents = 0;
    QObject::connect(form->Timer1, &QTimer::timeout, [&timerEvents] { ++timerEvents; });
    for (auto _ : state) {
        form->ui.consGraph->click(); // animate the same column into slot 1
        const int before = form->ui.Chart1->series(1).count();
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 3000 && form->graphAnimation.active)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        seconds += clock.nsecsElapsed() / 1e9;
        ticks += form->ui.Chart1->series(1).count() - before;
        state.PauseTiming();
        form->AbortActionExecute();
        state.ResumeTiming();
    }
    state.counters["ticks_per_second"] = ticks / seconds;
    state.counters["timer_events_per_second"] = timerEvents / seconds;
    state.counters["points_before"] = form->ui.Chart1->series(0).count();
}
BENCHMARK(BM_AnimationTicks)->Arg(60000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
