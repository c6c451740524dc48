// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/views/PhasePortraitView.h"

#include "analysis/views/ColumnReadOut.h"
#include "analysis/views/FigureTicks.h"
#include "analysis/views/LongAnimation.h"
#include "analysis/views/SplineCurve.h"
#include "platform/chart/Chart.h"
#include "table/DataTable.h"

#include <algorithm>

namespace korvant {

namespace {

// Spline samples drawn per tick; the knot sample after them is passed over.
constexpr std::size_t SplineSamplesPerTick = 49;

} // namespace

// Only references are kept, so the chart, the table and the read-out must outlive the view.
PhasePortraitView::PhasePortraitView(Chart& chart, const DataTable& table, ColumnReadOut& readOut)
    : chart_(chart), table_(table), readOut_(readOut)
{
}

bool PhasePortraitView::construct(const ViewRequest& request)
{
    // The zoom and the timer's interval change before the column is read, so they stay changed
    // even when the construction then returns false or is refused.
    chart_.UndoZoom();
    animation_.timer().setInterval(request.interval);
    const int column = request.columns.at(0);
    if (!readOut_.read(table_, column))
        return false;
    const bool spline = request.smoothing == Smoothing::Spline;
    // The check needs PointCount, so it follows read(), and it precedes series.Clear(), so a
    // refusal leaves the drawn portrait and state_ as they were. A spline tick covers one interval
    // between values: 1000 values take 999 ticks, and a single value still takes one.
    if (request.animate)
        refuseLongAnimation(spline ? std::max<std::int64_t>(readOut_.PointCount - 1, 1)
                                   : readOut_.PointCount,
                            request.interval,
                            QStringLiteral("Untick \"Animate:\" to draw the portrait at once, "
                                           "or choose a faster speed."));
    if (request.animate)
        refuseHeavyAnimation(animatedPoints(readOut_.PointCount, spline),
                             QStringLiteral("Untick \"Animate:\" to draw the portrait at once, "
                                            "or choose a shorter column."));
    // Smoothing waits until both refusals have passed, so a refused animation costs no fit or
    // spline.
    readOut_.smooth(request.smoothing, request.degree);

    // The smoothed values against their derivative, each over its largest magnitude.
    const ColumnReadOut& r = readOut_;
    ChartSeries& series = chart_.series(0);
    if (spline && r.splineEvaluated()) {
        // Evaluated for what is drawn: two billion samples do not fit in memory.
        auto curve = std::make_shared<const SplineCurve>(
            SplineCurve::Coordinate{r.EvaluatedSpline, false, r.SplineMax},
            SplineCurve::Coordinate{r.EvaluatedSpline, true, r.SplineDerivativeMax});
        // tick() divides its position by this same unit. A column of 43200000 values has
        // 2159999951 samples, more than an int holds, but only 43199999 steps of 50.
        progressUnit_ = SplineSamplesPerInterval; // the progress bar counts in an int
        emit progressRange(static_cast<int>(r.SplinePointCount / progressUnit_));
        series.Clear();
        series.setTitle(table_.title(column));
        if (request.animate) {
            // The figure holds either stored points or a curve, here the curve. It shares
            // ownership of the spline, so a later reading into the read-out cannot free it during
            // the animation.
            figure_ = {{}, std::move(curve)};
            perTick_ = SplineSamplesPerTick;
            emit progressed(0);
            animation_.start();
        } else {
            series.setCurvePieces(std::move(curve));
        }
        state_ = {true, column, request.smoothing, request.degree};
        return true;
    }
    // Pointers pick the arrays without copying them. Any smoothing other than Spline takes the LSM
    // arrays here.
    const SharedArray* values = spline ? &r.SplineValues : &r.LsmValues;
    double valuesMax = spline ? r.SplineMax : r.LsmMax;
    const SharedArray* slopes = spline ? &r.SplineDerivative : &r.LsmDerivative;
    double slopesMax = spline ? r.SplineDerivativeMax : r.LsmDerivativeMax;
    std::size_t perTick = spline ? SplineSamplesPerTick : 1;
    // One value has no spline: its point stands still, with no change.
    SharedArray still;
    if (spline && !r.hasSplineSamples()) {
        // The zero slopes match the values in number, so the shorter-array rule below drops no
        // point. The array is declared outside this block because the slopes pointer is used until
        // the figure is built or shared.
        still = std::vector<double>(r.SourceValues.size());
        values = &r.SourceValues;
        valuesMax = r.SourceMax;
        slopes = &still;
        slopesMax = 0;
        perTick = 1;
    }
    // Values and slopes pair up by index, so the shorter array sets the length.
    const std::size_t points = std::min(values->size(), slopes->size());

    progressUnit_ = 1;
    emit progressRange(static_cast<int>(points));
    series.Clear();
    series.setTitle(table_.title(column));
    if (request.animate) {
        figure_ = {phasePortraitPoints(*values, valuesMax, *slopes, slopesMax), nullptr};
        perTick_ = perTick;
        emit progressed(0);
        animation_.start();
    } else {
        // Drawn at once, the series shares the smoothing's arrays instead of a copy.
        series.setSharedCurve(values->share(), valuesMax, slopes->share(), slopesMax);
    }

    // Recorded at once, so an animation aborted later is still replayed.
    state_ = {true, column, request.smoothing, request.degree};
    return true;
}

void PhasePortraitView::tick(int interval)
{
    if (!animation_.active() || animation_.paused())
        return;
    // The speed can change while the animation runs; the timer is touched only when the interval
    // really differs.
    if (animation_.timer().interval() != interval)
        animation_.setInterval(interval);
    const FigureTick tick = drawFigureTick(figure_, perTick_, animation_, chart_.series(0));
    // The position counts points, so it is scaled by the unit construct() used for the range;
    // otherwise the bar would overrun for an evaluated spline.
    emit progressed(static_cast<int>(tick.position / progressUnit_));
    if (tick.last)
        finish(); // the figure stays
}

void PhasePortraitView::finish()
{
    // The chart and state_ are left alone, so a figure drawn whole stays visible. finished goes
    // out last, when the animation's figure is already released and the bar is back at 0.
    animation_.stop();
    figure_ = {};
    emit progressed(0);
    emit finished();
}

bool PhasePortraitView::abort()
{
    if (!animation_.active())
        return false;
    // finish() leaves the series as drawn, so the partial figure is removed here. state_ keeps the
    // construction.
    finish();
    ChartSeries& series = chart_.series(0);
    series.Clear();
    series.setTitle(QStringLiteral(" "));
    return true;
}

} // namespace korvant
