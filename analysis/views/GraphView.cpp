// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/views/GraphView.h"

#include "analysis/views/ColumnReadOut.h"
#include "analysis/views/LongAnimation.h"
#include "analysis/views/SplineSource.h"
#include "krv/KRV.h"
#include "platform/chart/Chart.h"
#include "platform/core/Errors.h"
#include "table/DataTable.h"

#include <algorithm>

namespace korvant {

namespace {

// Draws a column as a curve in the next free series of the chart, at once or over time. construct
// reads, smooths and scales the column; it then either gives the series the whole curve and moves
// SeriesIndex on, or keeps what tick needs to add the points step by step. An animated curve moves
// SeriesIndex only when complete, so slot() names the series being drawn until then. undo steps
// that index back, and clear empties everything below it.
constexpr int SplineSamplesPerTick = 49;

QString secondsLabel(std::int64_t seconds)
{
    return QStringLiteral("T= ") + QString::number(seconds) + QStringLiteral(" s.");
}

} // namespace

GraphView::GraphView(Chart& chart, const DataTable& table, ColumnReadOut& readOut)
    : chart_(chart), table_(table), readOut_(readOut)
{
}

ChartSeries& GraphView::slot()
{
    return chart_.series(state_.SeriesIndex);
}

bool GraphView::construct(const ViewRequest& request)
{
    chart_.UndoZoom();
    animation_.timer().setInterval(request.interval);
    const int column = request.columns.at(0);
    if (!readOut_.read(table_, column))
        return false;
    readOut_.smooth(request.smoothing, request.degree);
    // Must follow smooth, which sets the sample count tested here.
    const bool samples = request.smoothing == Smoothing::Spline && readOut_.hasSplineSamples();
    // A spline tick draws 49 samples and skips one, so 500 samples take 10 ticks; without a spline
    // each value takes one.
    if (request.animate)
        refuseLongAnimation(samples ? readOut_.SplinePointCount / (SplineSamplesPerTick + 1)
                                    : readOut_.PointCount,
                            request.interval,
                            QStringLiteral("Untick \"Animate:\" to draw the curve at once, or "
                                           "choose a faster speed."));
    if (request.animate)
        refuseHeavyAnimation(samples ? readOut_.SplinePointCount : readOut_.PointCount,
                             QStringLiteral("Untick \"Animate:\" to draw the curve at once, or "
                                            "choose a shorter column."));
    // Redo replays these four settings. They are stored after the read, so choosing a column
    // without numbers leaves the previous ones in place.
    state_.LastColumn = column;
    state_.LastDegree = request.degree;
    state_.LastSmoothing = request.smoothing;
    state_.LastDerivative = request.derivative;

    slot().setTitle(table_.title(column));
    // The curve to draw and its own largest magnitude.
    const ColumnReadOut& r = readOut_;
    const bool derivative = request.derivative;
    // One value has no spline samples; it is drawn as its one point.
    const SharedArray* curve = &r.SourceValues;
    // Curve and scale belong together, so each branch below changes both. The derivative matters
    // only in those branches: an unsmoothed column is drawn as itself.
    double scale = r.SourceMax;
    if (request.smoothing == Smoothing::Lsm) {
        curve = derivative ? &r.LsmDerivative : &r.LsmValues;
        scale = derivative ? r.LsmDerivativeMax : r.LsmMax;
    } else if (samples) {
        curve = derivative ? &r.SplineDerivative : &r.SplineValues;
        scale = derivative ? r.SplineDerivativeMax : r.SplineMax;
    }

    const bool evaluated = samples && r.splineEvaluated();
    if (request.animate) {
        splineSamples_ = samples;
        evaluated_ = evaluated ? r.EvaluatedSpline : nullptr;
        slopes_ = derivative;
        // Kept apart from the read-out, whose arrays the next construction replaces while this
        // animation may still be running.
        curve_ = evaluated ? std::vector<double>{} : curve->values();
        scale_ = scale;
        count_ = samples ? r.SplinePointCount : r.PointCount;
        animation_.start();
        return true;
    }
    // The series shares the curve. Spline samples start one sub-step after the
    // first knot, so the last one (the last knot) lands at 1 - 1 / SplinePointCount.
    if (evaluated) {
        slot().setUniformSource(std::make_shared<SplineSource>(r.EvaluatedSpline, derivative),
                                static_cast<double>(r.SplinePointCount), scale);
        ++state_.SeriesIndex;
        return true;
    }
    const auto n = static_cast<double>(curve->size());
    // Five plain values are divided by 4 and end at 1, while 100 samples are divided by 100 and
    // end at 0.99, the same places tick gives them. A single value would divide by 0, hence the
    // floor of 1.
    slot().setUniform(curve->share(), samples ? n : std::max(n - 1, 1.0), scale);
    ++state_.SeriesIndex;
    return true;
}

QStringList GraphView::logRecord(const ViewRequest& request)
{
    // The degree is the one fitted, which its label shows.
    return {QString::number(request.columns.at(0)),
            QString::number(logSmoothingCode(request.smoothing)),
            request.derivative ? QStringLiteral("1") : QStringLiteral("0"),
            QString::number(request.degree)};
}

void GraphView::tick(int interval)
{
    if (!animation_.active())
        return;
    if (animation_.timer().interval() != interval)
        animation_.setInterval(interval);
    const auto cursor = static_cast<std::int64_t>(animation_.cursor());
    ChartSeries& series = slot();
    if (splineSamples_) {
        emit timeShown(secondsLabel(cursor / 100));
        double xs[SplineSamplesPerTick];
        double ys[SplineSamplesPerTick];
        int n = 0;
        for (std::int64_t i = cursor; n < SplineSamplesPerTick && i < count_; ++n, ++i) {
            xs[n] = static_cast<double>(i) / static_cast<double>(count_);
            const auto k = static_cast<std::size_t>(i);
            // Stored values are scaled by Normir. Evaluated ones are divided here, and a scale of
            // zero draws them at 0 instead of dividing by it.
            if (!evaluated_)
                ys[n] = Normir(curve_.data(), k, scale_);
            else
                ys[n] = scale_ == 0
                            ? 0
                            : (slopes_ ? evaluated_->slope(k) : evaluated_->value(k)) / scale_;
        }
        series.addPoints(xs, ys, n);
        animation_.advance(static_cast<std::size_t>(n));
    } else {
        emit timeShown(secondsLabel(cursor / 2));
        // A one-value curve is its one point at the start of the time axis.
        const double x =
            count_ > 1 ? static_cast<double>(cursor) / static_cast<double>(count_ - 1) : 0.0;
        series.AddXY(x, Normir(curve_.data(), static_cast<std::size_t>(cursor), scale_));
    }
    animation_.countTick();
    emit progressed(animation_.ticks());
    // For plain values the cursor is the point just drawn, so five values end at cursor 4. For a
    // spline it is already past the drawn samples: 100 samples put it at 49, then at 99 after the
    // second tick, which ends the curve without the last knot sample.
    if (static_cast<std::int64_t>(animation_.cursor()) >= count_ - 1) {
        // Moved before finish, so that whoever hears finished() already finds the curve counted.
        ++state_.SeriesIndex;
        finish();
        return;
    }
    // The step after the spline's 49 samples skips the knot sample.
    animation_.advance();
}

void GraphView::pacedTicks(int interval)
{
    // The curve may end partway through the due ticks; tick does nothing once the animation has
    // stopped.
    animation_.runDueTicks([&] { tick(interval); });
}

void GraphView::finish()
{
    animation_.stop();
    // The kept values can be large and nothing draws from them after the stop, so they are
    // released here.
    curve_ = {};
    evaluated_.reset();
    state_.RedoAvailable = true;
    emit progressed(0);
    emit finished();
}

bool GraphView::abort()
{
    if (!animation_.active())
        return false;
    // finish leaves SeriesIndex alone, so slot() below still names the half-drawn series, and the
    // next construction uses it again.
    finish();
    slot().Clear();
    slot().setTitle(QStringLiteral(" "));
    return true;
}

bool GraphView::undo()
{
    // Held back while the animation runs; and with no graph there is nothing to take off.
    if (animation_.active() || state_.SeriesIndex == 0)
        return false;
    // slot() names the first free series, so the index has to step back before it names the last
    // drawn one. The settings stored for Redo stay as they are.
    --state_.SeriesIndex;
    slot().Clear();
    slot().setTitle(QStringLiteral(" "));
    state_.RedoAvailable = true;
    return true;
}

void GraphView::clear()
{
    // Starts at the last completed curve. A half-drawn one sits at SeriesIndex itself and is not
    // reached, so a running animation has to be aborted first.
    for (int i = state_.SeriesIndex - 1; i >= 0; --i) {
        chart_.series(i).Clear();
        chart_.series(i).setTitle(QStringLiteral(" "));
    }
    state_.SeriesIndex = 0;
    state_.RedoAvailable = false;
}

} // namespace korvant
