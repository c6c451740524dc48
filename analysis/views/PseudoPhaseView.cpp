// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/views/PseudoPhaseView.h"

#include "analysis/views/ColumnReadOut.h"
#include "analysis/views/FigureTicks.h"
#include "analysis/views/LongAnimation.h"
#include "analysis/views/SplineCurve.h"
#include "krv/KRV.h"
#include "platform/chart/Chart.h"
#include "table/DataTable.h"

#include <algorithm>

namespace korvant {

namespace {

// Draws one smoothed column against another, paired by sample index, at once or tick by tick.
// construct() has smoothedColumn() fill a record for each axis, then pairs the stored arrays or,
// when either spline is evaluated on demand, builds a curve from both splines. Both columns pass
// through the same read-out, so the first record must take its shares before the second column is
// read. An animated portrait waits in figure_ while tick() draws perTick_ points at a time;
// finish() ends it, and also closes a portrait drawn at once.
constexpr std::size_t SplineSamplesPerTick = 49;
// Used only for the length of the progress bar; it has to agree with the spacing of the stored
// spline samples.
constexpr std::size_t SamplesPerInterval = 50;

} // namespace

PseudoPhaseView::PseudoPhaseView(Chart& chart, const DataTable& table, ColumnReadOut& readOut)
    : chart_(chart), table_(table), readOut_(readOut)
{
}

bool PseudoPhaseView::smoothedColumn(int column, const ViewRequest& request, SmoothedColumn& out)
{
    if (!readOut_.read(table_, column))
        return false;
    out.count = readOut_.PointCount;
    // Each column is checked by its own length, so the longer one decides, even though the
    // portrait ends with the shorter. As the checks come before smoothing, a refusal costs only
    // the reading.
    if (request.animate)
        refuseLongAnimation(request.smoothing == Smoothing::Spline
                                ? std::max<std::int64_t>(out.count - 1, 1)
                                : out.count,
                            request.interval,
                            QStringLiteral("Untick \"Animate\" to draw the portrait at once, or "
                                           "choose a faster speed."));
    if (request.animate)
        refuseHeavyAnimation(animatedPoints(out.count, request.smoothing == Smoothing::Spline),
                             QStringLiteral("Untick \"Animate\" to draw the portrait at once, or "
                                            "choose shorter columns."));
    readOut_.smooth(request.smoothing, request.degree);
    // A spline of a single value has no samples; the flag is then false and the animation advances
    // one value per tick.
    out.samples = request.smoothing == Smoothing::Spline && readOut_.hasSplineSamples();
    if (out.samples && readOut_.splineEvaluated()) {
        out.evaluated = readOut_.EvaluatedSpline;
        out.values = SharedArray();
        out.maximum = readOut_.SplineMax;
        return true;
    }
    // A record carries either an evaluated spline or stored values, never both; construct()
    // chooses its branch by which one is set.
    out.evaluated.reset();
    out.values = readOut_.smoothed(request.smoothing);
    out.maximum = Maxa(out.values);
    if (out.samples)
        out.source = readOut_.SourceValues.share(); // for a spline evaluated beside a long one
    return true;
}

bool PseudoPhaseView::construct(const ViewRequest& request)
{
    chart_.UndoZoom();
    const int columnX = request.columns.at(0);
    const int columnY = request.columns.at(1);
    PseudoState& s = state_;
    SmoothedColumn x;
    SmoothedColumn y;
    // Both columns must be read and accepted before the series is cleared, so a column without
    // numbers or a refused animation leaves the old portrait drawn.
    if (!smoothedColumn(columnX, request, x))
        return false;
    if (columnY == columnX) {
        // The copy shares the same spline object, which lets SplineCurve::piecesAt() compute each
        // piece once for both axes.
        y = x; // the same smoothing of the same numbers
    } else if (!smoothedColumn(columnY, request, y)) {
        return false;
    }
    ChartSeries& series = chart_.series(0);
    series.Clear();
    series.setTitle(table_.title(columnY) + QStringLiteral(" (") + table_.title(columnX) +
                    QStringLiteral(")"));

    if (x.evaluated || y.evaluated) {
        // A long column's spline is evaluated for what is drawn; a short one beside it is
        // evaluated alike, to the same numbers as its stored samples.
        for (SmoothedColumn* c : {&x, &y}) {
            if (!c->evaluated) {
                c->evaluated = std::make_shared<const SplineSamples>(c->source);
                c->maximum = c->evaluated->largestValue();
            }
        }
        // Nothing is stored for an evaluated portrait, so the arrays of the previous one are
        // released and only the maxima are kept.
        s.PseudoXValues = SharedArray();
        s.PseudoYValues = SharedArray();
        s.PseudoXMax = x.maximum;
        s.PseudoYMax = y.maximum;
        auto curve = std::make_shared<const SplineCurve>(
            SplineCurve::Coordinate{x.evaluated, false, x.maximum},
            SplineCurve::Coordinate{y.evaluated, false, y.maximum});
        emit progressRange(static_cast<int>(curve->pieces() + 1));
        if (request.animate) {
            figure_ = {{}, std::move(curve)};
            perTick_ = SplineSamplesPerTick;
            emit progressed(0);
            animation_.timer().setInterval(request.interval);
            animation_.start();
        } else {
            series.setCurvePieces(std::move(curve));
            // finish() also stops an animation still running from an earlier construction and
            // drops its figure. It emits finished before the columns are recorded below.
            finish();
        }
    } else {
        s.PseudoXValues = x.values;
        s.PseudoXMax = x.maximum;
        s.PseudoYValues = y.values;
        s.PseudoYMax = y.maximum;
        const std::size_t points = std::min(s.PseudoXValues.size(), s.PseudoYValues.size());
        // A tick may cover an interval only if both sides are spline samples. Two columns of 5
        // values give 201 samples each, so the range is 201 / 50 + 1 = 5.
        const bool samples = x.samples && y.samples;
        // One progress step per tick: a value, or an interval of spline samples.
        emit progressRange(static_cast<int>(samples ? points / SamplesPerInterval + 1 : points));
        if (request.animate) {
            figure_ = {
                pseudoPhasePoints(s.PseudoXValues, s.PseudoXMax, s.PseudoYValues, s.PseudoYMax),
                nullptr};
            perTick_ = samples ? SplineSamplesPerTick : 1;
            emit progressed(0);
            animation_.timer().setInterval(request.interval);
            animation_.start();
        } else {
            // Drawn at once, the series shares the smoothed columns instead of a copy.
            series.setSharedCurve(s.PseudoXValues.share(), s.PseudoXMax, s.PseudoYValues.share(),
                                  s.PseudoYMax);
            finish();
        }
    }

    // Reached only when both columns were accepted. An animated portrait is recorded as soon as it
    // starts, so aborting it keeps the record.
    s.PseudoPhaseBuilt = true;
    s.PseudoColumnX = columnX;
    s.PseudoColumnY = columnY;
    s.PseudoSmoothing = request.smoothing;
    s.PseudoDegree = request.degree;
    return true;
}

void PseudoPhaseView::tick(int interval)
{
    if (!animation_.active() || animation_.paused())
        return;
    if (animation_.timer().interval() != interval)
        animation_.setInterval(interval);
    // The bar counts ticks, not points, and moves before the drawing: the last tick calls
    // finish(), whose progressed(0) must come after it or the bar would stay filled.
    animation_.countTick();
    emit progressed(animation_.ticks());
    if (drawFigureTick(figure_, perTick_, animation_, chart_.series(0)).last)
        finish();
}

void PseudoPhaseView::finish()
{
    animation_.stop();
    figure_ = {};
    emit progressed(0);
    emit finished();
}

bool PseudoPhaseView::abort()
{
    if (!animation_.active())
        return false;
    ChartSeries& series = chart_.series(0);
    // The series is emptied before finish(), so a slot connected directly to finished finds the
    // chart already blank.
    series.Clear();
    series.setTitle(QStringLiteral(" "));
    finish();
    return true;
}

} // namespace korvant
