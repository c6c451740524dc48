// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/ControlLock.h"
#include "analysis/LabelColour.h"
#include "analysis/Main.h"
#include "krv/KRV.h"

#include <QTimer>

#include <algorithm>
#include <array>

// The five-graphs view: five columns played side by side in time, one sample (Timer4) or
// one spline interval (Timer5) per tick, each curve between its own minimum and maximum.

namespace korvant {

namespace {

// Plays five columns against one shared cursor. Button9Click stores each column's values and range
// in state, sets the axes and starts Timer4 or, for splines, Timer5. Each tick adds the samples at
// the cursor to every graph that still has some, until the longest one is done and t45e ends the
// run. The spline choice is kept in state.FiveGraphSpline, so pausing and stopping reach the timer
// that was started even if another radio button has been selected since.
constexpr std::size_t SamplesPerInterval = 50;

QString elapsedLabel(std::size_t seconds)
{
    return QStringLiteral("T= ") + QString::number(seconds) + QStringLiteral(" s.");
}

} // namespace

std::array<Chart*, 5> TForm1::fiveGraphCharts() const
{
    return {ui.Chart4, ui.Chart5, ui.Chart6, ui.Chart7, ui.Chart8};
}

ChartSeries& TForm1::fiveGraphSeries(int k)
{
    // Graph k draws on the k-th series of its chart, so the five curves differ in colour.
    return fiveGraphCharts()[static_cast<std::size_t>(k)]->series(k);
}

// Reading and smoothing work through arrays shared by all columns, so the result is copied into
// graph k's own vector before the next column replaces it. A column without a number is reported
// through a flag in state, which has to be cleared before the read.
bool TForm1::fiveGraphColumn(int k, int column, Smoothing smoothing, int degree)
{
    state.NoNumberInColumn = false;
    CM(column);
    if (state.NoNumberInColumn)
        return false;
    smoothColumn(smoothing, degree);
    std::vector<double>& values = state.FiveGraphValues[static_cast<std::size_t>(k)];
    if (smoothing == Smoothing::Lsm)
        values = state.LsmValues;
    else if (smoothing == Smoothing::Spline && state.SplinePointCount > 0)
        values = state.SplineValues;
    else
        values = state.SourceValues; // no smoothing, or one value without a spline
    // Taken from the values to be drawn, not from the source column, so a smoothed curve that
    // leaves the source's range still fits its own.
    state.FiveGraphMax[static_cast<std::size_t>(k)] = Maxm(values);
    state.FiveGraphMin[static_cast<std::size_t>(k)] = Mina(values);
    return true;
}

void TForm1::Button9Click()
{
    if (fiveGraphAnimation.active)
        return;
    // Always animated, but five splines take a moment to set up.
    const ControlLock lock(*this, ui.RadioButton10->isChecked());

    Smoothing smoothing = Smoothing::None;
    if (ui.RadioButton9->isChecked())
        smoothing = Smoothing::Lsm;
    else if (ui.RadioButton10->isChecked())
        smoothing = Smoothing::Spline;
    const int degree = ui.UpDown4->value();
    const QComboBox* const boxes[] = {ui.ComboBox5, ui.ComboBox6, ui.ComboBox7, ui.ComboBox8,
                                      ui.ComboBox9};
    std::array<std::int64_t, 5> counts{};
    for (int k = 0; k < 5; ++k) {
        // A column without a number ends the command before any chart is cleared or a timer
        // started.
        if (!fiveGraphColumn(k, boxes[k]->currentIndex(), smoothing, degree))
            return;
        // Saved for each column because state holds a single PointCount.
        counts[static_cast<std::size_t>(k)] = state.PointCount;
    }

    std::size_t length = 0;
    const auto charts = fiveGraphCharts();
    for (int k = 0; k < 5; ++k) {
        const auto i = static_cast<std::size_t>(k);
        fiveGraphSeries(k).Clear();
        const std::size_t samples = state.FiveGraphValues[i].size();
        length = std::max(length, samples);
        // Each chart ends at its own last value: x = N - 1, or one past the last spline
        // sample; never a range of no width.
        const bool spline = smoothing == Smoothing::Spline && samples > 1;
        // Ten plain values end at x = 9 and 450 spline samples at x = 450; a single value gives 0,
        // which is raised to 1 below.
        const double last =
            spline ? static_cast<double>(samples) : static_cast<double>(samples) - 1;
        charts[i]->setAxisMaximum(ChartAxis::Bottom, std::max(last, 1.0));
    }

    // The progress counts the values of the longest column.
    ui.ProgressBar4->setMaximum(static_cast<int>(*std::max_element(counts.begin(), counts.end())));
    ui.ProgressBar4->setValue(0);
    fiveGraphAnimation = FiveGraphAnimation();
    fiveGraphAnimation.active = true;
    fiveGraphAnimation.length = length;
    state.FiveGraphSpline = smoothing == Smoothing::Spline;
    QTimer* timer = state.FiveGraphSpline ? Timer5 : Timer4;
    timer->setInterval(ui.TrackBar4->value());
    timer->start();
}

// The x values go on from the number of points already in the series, so each series must be empty
// when the animation starts and take points from nowhere else while it runs.
void TForm1::addFiveGraphSamples(std::size_t from, std::size_t count)
{
    double xs[SamplesPerInterval];
    double ys[SamplesPerInterval];
    for (int k = 0; k < 5; ++k) {
        const auto i = static_cast<std::size_t>(k);
        const std::vector<double>& values = state.FiveGraphValues[i];
        if (from >= values.size())
            continue; // this graph has reached its last value
        // A graph of 120 samples gets 20 in the tick that starts at sample 100; the third limit is
        // the size of the local arrays.
        const std::size_t n = std::min({count, values.size() - from, SamplesPerInterval});
        ChartSeries& series = fiveGraphSeries(k);
        const double x0 = static_cast<double>(series.count());
        for (std::size_t j = 0; j < n; ++j) {
            xs[j] = x0 + static_cast<double>(j);
            ys[j] = NormirMM(values.data(), from + j, state.FiveGraphMax[i], state.FiveGraphMin[i]);
        }
        if (n == 1)
            series.AddXY(xs[0], ys[0]);
        else
            series.addPoints(xs, ys, static_cast<int>(n));
    }
}

void TForm1::Timer4Timer()
{
    FiveGraphAnimation& a = fiveGraphAnimation;
    if (!a.active || a.paused)
        return;
    ui.ProgressBar4->setValue(static_cast<int>(a.cursor));
    // Read again on each tick, so moving the slider changes the pace of a running animation.
    Timer4->setInterval(ui.TrackBar4->value());
    // Two samples count as one second: cursor 5 shows 2.
    ui.Label20->setText(elapsedLabel(a.cursor / 2));
    addFiveGraphSamples(a.cursor, 1);
    // The tick that draws the last sample also ends the run: with length 3, the one at cursor 2.
    if (a.cursor + 1 >= a.length) {
        t45e(Timer4);
        ui.ProgressBar4->setValue(0);
        return;
    }
    ++a.cursor;
}

void TForm1::Timer5Timer()
{
    FiveGraphAnimation& a = fiveGraphAnimation;
    if (!a.active || a.paused)
        return;
    // The bar's maximum counts column values, not spline samples, so the cursor is turned into
    // intervals.
    ui.ProgressBar4->setValue(static_cast<int>(a.cursor / SamplesPerInterval));
    Timer5->setInterval(ui.TrackBar4->value());
    // Two intervals make a second, the same scale as in Timer4Timer: cursor 250 shows 2.
    ui.Label20->setText(elapsedLabel(a.cursor / (2 * SamplesPerInterval)));
    addFiveGraphSamples(a.cursor, SamplesPerInterval);
    a.cursor += SamplesPerInterval;
    // With 120 samples the ticks start at 0, 50 and 100, and the third moves the cursor to 150 and
    // ends the run.
    if (a.cursor >= a.length) {
        t45e(Timer5);
        ui.ProgressBar4->setValue(0);
    }
}

void TForm1::Button10Click()
{
    FiveGraphAnimation& a = fiveGraphAnimation;
    if (!a.active)
        return;
    QTimer* timer = state.FiveGraphSpline ? Timer5 : Timer4;
    // The cursor is left alone, so the timer goes on with the next sample when it starts again.
    a.paused = !a.paused;
    if (a.paused)
        timer->stop();
    else
        timer->start();
    setFiveGraphControls();
}

void TForm1::Button11Click()
{
    // A paused animation is still active, so it can be stopped as well.
    if (!fiveGraphAnimation.active)
        return;
    t45e(state.FiveGraphSpline ? Timer5 : Timer4);
    ui.ProgressBar4->setValue(0);
    for (int k = 0; k < 5; ++k)
        fiveGraphSeries(k).Clear();
    ui.Label20->setText(elapsedLabel(0));
}

void TForm1::RadioButton8Click()
{
    setLabelColour(ui.Label17, DisabledLabelGrey);
    setLabelColour(ui.Label19, DisabledLabelGrey);
    setFiveGraphControls();
}

void TForm1::RadioButton9Click()
{
    setLabelColour(ui.Label17, Qt::black);
    setLabelColour(ui.Label19, Qt::black);
    setFiveGraphControls();
}

void TForm1::RadioButton10Click()
{
    // RadioButton8Click does not ask which button is selected, so the spline choice can share its
    // greying of the labels.
    RadioButton8Click();
}

} // namespace korvant
