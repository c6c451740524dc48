// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/ControlLock.h"
#include "analysis/FigurePoints.h"
#include "analysis/LabelColour.h"
#include "analysis/Main.h"

#include <QTimer>

// The phase portrait: a smoothed column against its derivative, drawn at once or point by
// point under Timer2.

namespace korvant {

namespace {

// Spline samples drawn per tick; the knot sample after them is passed over.
constexpr std::size_t SplineSamplesPerTick = 49;

} // namespace

void TForm1::Button5Click()
{
    if (phaseAnimation.active)
        return;
    const bool animated = ui.CheckBox2->isChecked();
    const ControlLock lock(*this, !animated);
    ui.Chart2->UndoZoom();
    Timer2->setInterval(ui.TrackBar2->value());

    const int column = ui.ComboBox2->currentIndex();
    state.NoNumberInColumn = false;
    CM(column);
    if (state.NoNumberInColumn)
        return;
    const Smoothing smoothing = ui.RadioButton4->isChecked() ? Smoothing::Lsm : Smoothing::Spline;
    const int degree = ui.UpDown3->value();
    smoothColumn(smoothing, degree);

    FigurePoints figure;
    std::size_t perTick = 1;
    if (smoothing == Smoothing::Lsm) {
        figure = phasePortraitPoints(state.LsmValues, state.LsmMax, state.LsmDerivative,
                                     state.LsmDerivativeMax);
    } else if (state.SplinePointCount > 0) {
        figure = phasePortraitPoints(state.SplineValues, state.SplineMax, state.SplineDerivative,
                                     state.SplineDerivativeMax);
        perTick = SplineSamplesPerTick;
    } else {
        // One value has no spline: its point stands still, with no change.
        figure = phasePortraitPoints(state.SourceValues, state.SourceMax,
                                     std::vector<double>(state.SourceValues.size()), 0);
    }

    ui.ProgressBar2->setMaximum(static_cast<int>(figure.size()));
    ChartSeries& series = ui.Chart2->series(0);
    series.Clear();
    const QString title = ui.ComboBox2->itemText(column);
    series.setTitle(title);
    ui.Label1->setText(QStringLiteral("d(") + title + QStringLiteral(")"));
    ui.Label2->setText(title);

    if (animated) {
        phaseAnimation.start(std::move(figure), perTick);
        ui.ProgressBar2->setValue(0);
        Timer2->start();
    } else {
        series.addPoints(figure.x.data(), figure.y.data(), static_cast<int>(figure.size()));
    }

    // Recorded at once, so an animation aborted later is still replayed.
    state.PhasePortraitBuilt = true;
    state.PhaseColumn = column;
    state.PhaseSmoothing = smoothing;
    state.PhaseDegree = degree;
    ui.SaveProjectAction->setEnabled(true);
}

void TForm1::Timer2Timer()
{
    FigureAnimation& a = phaseAnimation;
    if (!a.active || a.paused)
        return;
    Timer2->setInterval(ui.TrackBar2->value());
    const FigureAnimation::Tick tick = a.tick(ui.Chart2->series(0));
    ui.ProgressBar2->setValue(static_cast<int>(tick.position));
    if (tick.last) {
        // The figure stays.
        Timer2->stop();
        a.reset();
        ui.ProgressBar2->setValue(0);
        updateControls();
    }
}

void TForm1::Button3Click()
{
    FigureAnimation& a = phaseAnimation;
    if (!a.active)
        return;
    a.paused = !a.paused;
    if (a.paused)
        Timer2->stop();
    else
        Timer2->start();
    setPhaseControls();
}

void TForm1::Button4Click()
{
    if (!phaseAnimation.active)
        return;
    Timer2->stop();
    phaseAnimation.reset();
    ChartSeries& series = ui.Chart2->series(0);
    series.Clear();
    series.setTitle(QStringLiteral(" "));
    ui.Label1->clear();
    ui.Label2->clear();
    ui.ProgressBar2->setValue(0);
    updateControls();
}

void TForm1::RadioButton4Click()
{
    setLabelColour(ui.Label13, Qt::black);
    setLabelColour(ui.Label3, Qt::black);
    setPhaseControls();
}

void TForm1::RadioButton5Click()
{
    setLabelColour(ui.Label13, DisabledLabelGrey);
    setLabelColour(ui.Label3, DisabledLabelGrey);
    setPhaseControls();
}

} // namespace korvant
