// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/ControlLock.h"
#include "analysis/FigurePoints.h"
#include "analysis/LabelColour.h"
#include "analysis/Main.h"

#include <QTimer>

#include <algorithm>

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

    // The smoothed values against their derivative, each over its largest magnitude.
    const SharedArray* values = &state.LsmValues;
    double valuesMax = state.LsmMax;
    const SharedArray* slopes = &state.LsmDerivative;
    double slopesMax = state.LsmDerivativeMax;
    std::size_t perTick = 1;
    if (smoothing == Smoothing::Spline) {
        values = &state.SplineValues;
        valuesMax = state.SplineMax;
        slopes = &state.SplineDerivative;
        slopesMax = state.SplineDerivativeMax;
        perTick = SplineSamplesPerTick;
    }
    // One value has no spline: its point stands still, with no change.
    SharedArray still;
    if (smoothing == Smoothing::Spline && state.SplinePointCount == 0) {
        still = std::vector<double>(state.SourceValues.size());
        values = &state.SourceValues;
        valuesMax = state.SourceMax;
        slopes = &still;
        slopesMax = 0;
        perTick = 1;
    }
    const std::size_t points = std::min(values->size(), slopes->size());

    ui.ProgressBar2->setMaximum(static_cast<int>(points));
    ChartSeries& series = ui.Chart2->series(0);
    series.Clear();
    const QString title = ui.ComboBox2->itemText(column);
    series.setTitle(title);
    ui.Label1->setText(QStringLiteral("d(") + title + QStringLiteral(")"));
    ui.Label2->setText(title);

    if (animated) {
        // The animation plots its own copy, which no later construction can change.
        phaseAnimation.start(phasePortraitPoints(*values, valuesMax, *slopes, slopesMax), perTick);
        ui.ProgressBar2->setValue(0);
        Timer2->start();
    } else {
        // Drawn at once, the series shares the smoothing's arrays instead of a copy.
        series.setSharedCurve(values->share(), valuesMax, slopes->share(), slopesMax);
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
