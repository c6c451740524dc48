// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/ControlLock.h"
#include "analysis/FigurePoints.h"
#include "analysis/LabelColour.h"
#include "analysis/Main.h"
#include "krv/KRV.h"

#include <QTimer>
#include <algorithm>

// The pseudo-phase portrait: one smoothed column against another at equal sample index,
// drawn at once or under Timer3.

namespace korvant {

namespace {

// Plots one smoothed column against another, paired by sample index. Button6Click fills
// PseudoXValues and PseudoYValues through pseudoColumn, then either shares them with the series of
// Chart3 or gives pseudoAnimation a point list that Timer3Timer plots tick by tick. Button8Click
// pauses and resumes that run and Button7Click abandons it. A plot drawn at once, a finished run
// and an abandoned one all end in timerend2.
constexpr std::size_t SplineSamplesPerTick = 49;
// The 49 samples a tick draws plus the knot it passes over, so the two constants change together.
constexpr std::size_t SamplesPerInterval = 50;

} // namespace

// Returns false before touching the output arguments when the column holds no number. The result
// is assigned to the caller's array because the next call smooths into the same state fields.
bool TForm1::pseudoColumn(int column, Smoothing smoothing, int degree, SharedArray& values,
                          double& maximum, bool& samples)
{
    // Cleared first, or a flag left by an earlier column would reject this one.
    state.NoNumberInColumn = false;
    CM(column);
    if (state.NoNumberInColumn)
        return false;
    smoothColumn(smoothing, degree);
    samples = smoothing == Smoothing::Spline && state.SplinePointCount > 0;
    if (smoothing == Smoothing::Lsm)
        values = state.LsmValues;
    else if (samples)
        values = state.SplineValues;
    else
        values = state.SourceValues; // one value has no spline
    maximum = Maxa(values);
    return true;
}

void TForm1::Button6Click()
{
    if (pseudoAnimation.active)
        return;
    const bool animated = ui.CheckBox3->isChecked();
    const ControlLock lock(*this, !animated);
    ui.Chart3->UndoZoom();

    const int columnX = ui.ComboBox3->currentIndex();
    const int columnY = ui.ComboBox4->currentIndex();
    const Smoothing smoothing = ui.RadioButton6->isChecked() ? Smoothing::Lsm : Smoothing::Spline;
    const int degree = ui.UpDown1->value();
    bool samplesX = false;
    bool samplesY = false;
    // X goes first, and a failure there skips Y. Either failure returns before the series, the
    // progress bar and the recorded settings change.
    if (!pseudoColumn(columnX, smoothing, degree, state.PseudoXValues, state.PseudoXMax,
                      samplesX) ||
        !pseudoColumn(columnY, smoothing, degree, state.PseudoYValues, state.PseudoYMax, samplesY))
        return;

    const std::size_t points = std::min(state.PseudoXValues.size(), state.PseudoYValues.size());
    // Both columns must have spline samples: 151 points then take 151 / 50 + 1 = 4 steps. If one
    // column has a single value, only one point can be paired and it gets a tick of its own.
    const bool samples = samplesX && samplesY;
    // One progress step per tick: a value, or an interval of spline samples.
    const std::size_t values = samples ? points / SamplesPerInterval + 1 : points;
    ui.ProgressBar3->setMaximum(static_cast<int>(values));

    ChartSeries& series = ui.Chart3->series(0);
    series.Clear();
    series.setTitle(ui.ComboBox4->itemText(columnY) + QStringLiteral(" (") +
                    ui.ComboBox3->itemText(columnX) + QStringLiteral(")"));

    if (animated) {
        // The animation plots its own copy, which no later construction can change.
        pseudoAnimation.start(pseudoPhasePoints(state.PseudoXValues, state.PseudoXMax,
                                                state.PseudoYValues, state.PseudoYMax),
                              samples ? SplineSamplesPerTick : 1);
        ui.ProgressBar3->setValue(0);
        Timer3->setInterval(ui.TrackBar3->value());
        Timer3->start();
    } else {
        // Drawn at once, the series shares the smoothed columns instead of a copy.
        series.setSharedCurve(state.PseudoXValues.share(), state.PseudoXMax,
                              state.PseudoYValues.share(), state.PseudoYMax);
        timerend2();
    }

    state.PseudoPhaseBuilt = true;
    state.PseudoColumnX = columnX;
    state.PseudoColumnY = columnY;
    state.PseudoSmoothing = smoothing;
    state.PseudoDegree = degree;
    ui.SaveProjectAction->setEnabled(true);
}

void TForm1::Timer3Timer()
{
    FigureAnimation& a = pseudoAnimation;
    if (!a.active || a.paused)
        return;
    // Read again on each tick, so moving the track bar changes the speed of a running animation.
    Timer3->setInterval(ui.TrackBar3->value());
    // Counts ticks, matching the maximum set in Button6Click, not points.
    ui.ProgressBar3->setValue(ui.ProgressBar3->value() + 1);
    if (a.tick(ui.Chart3->series(0)).last) {
        Timer3->stop();
        timerend2();
    }
}

void TForm1::Button8Click()
{
    FigureAnimation& a = pseudoAnimation;
    if (!a.active)
        return;
    a.paused = !a.paused;
    if (a.paused)
        Timer3->stop();
    else
        Timer3->start();
    setPseudoControls();
}

void TForm1::Button7Click()
{
    // ClearC2C3 calls this handler unconditionally, so it has to do nothing when no animation is
    // active.
    if (!pseudoAnimation.active)
        return;
    Timer3->stop();
    ChartSeries& series = ui.Chart3->series(0);
    series.Clear();
    series.setTitle(QStringLiteral(" "));
    timerend2();
}

void TForm1::RadioButton6Click()
{
    setLabelColour(ui.Label15, Qt::black);
    setLabelColour(ui.Label8, Qt::black);
    setPseudoControls();
}

void TForm1::RadioButton7Click()
{
    setLabelColour(ui.Label15, DisabledLabelGrey);
    setLabelColour(ui.Label8, DisabledLabelGrey);
    setPseudoControls();
}

} // namespace korvant
