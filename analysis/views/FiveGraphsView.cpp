// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/views/FiveGraphsView.h"

#include "analysis/views/ColumnReadOut.h"
#include "analysis/views/LongAnimation.h"
#include "krv/KRV.h"
#include "numeric/SplineSamples.h"
#include "platform/chart/Chart.h"

#include <algorithm>

namespace korvant {

namespace {

// Plays five columns together, each on its own chart. construct passes the columns one after
// another through the shared read-out and keeps each graph's values, range and size before the
// next read replaces them, then starts the animation that suits the smoothing. Its ticks draw from
// one common cursor through addSamples until the longest graph is done, while shorter graphs
// simply stop growing. Both the natural end and abort go through finish.
constexpr std::size_t SamplesPerInterval = 50;

QString elapsedLabel(std::size_t seconds)
{
    return QStringLiteral("T= ") + QString::number(seconds) + QStringLiteral(" s.");
}

} // namespace

FiveGraphsView::FiveGraphsView(std::array<Chart*, Graphs> charts, const DataTable& table,
                               ColumnReadOut& readOut)
    : charts_(charts), table_(table), readOut_(readOut)
{
}

ChartSeries& FiveGraphsView::series(int k)
{
    return charts_[static_cast<std::size_t>(k)]->series(k);
}

bool FiveGraphsView::smoothedColumn(int k, int column, const ViewRequest& request)
{
    if (!readOut_.read(table_, column))
        return false;
    // Eleven values take eleven ticks plain but ten as a spline, one for each gap between values;
    // a single value still counts as one tick.
    const bool spline = request.smoothing == Smoothing::Spline;
    // The animation lasts as long as the longest column: one tick a value, or an interval.
    refuseLongAnimation(
        spline ? std::max<std::int64_t>(readOut_.PointCount - 1, 1) : readOut_.PointCount,
        request.interval, QStringLiteral("Choose a faster speed, or shorter columns."));
    refuseHeavyAnimation(animatedPoints(readOut_.PointCount, spline),
                         QStringLiteral("Choose the least-squares fit, or shorter columns."));
    readOut_.smooth(request.smoothing, request.degree);
    const auto i = static_cast<std::size_t>(k);
    if (spline && readOut_.splineEvaluated()) {
        // Evaluated as each tick draws it: two billion samples do not fit in memory.
        evaluated_[i] = readOut_.EvaluatedSpline;
        values_[i] = SharedArray();
        max_[i] = evaluated_[i]->greatestValue();
        min_[i] = evaluated_[i]->smallestValue();
        sizes_[i] = evaluated_[i]->size();
        return true;
    }
    // addSamples prefers the evaluated spline whenever one is set, so one left from an earlier
    // construction would be drawn in place of these values.
    evaluated_[i].reset();
    // This shares the array rather than copying it, and the next column's read leaves it intact.
    values_[i] = readOut_.smoothed(request.smoothing);
    max_[i] = Maxm(values_[i]);
    min_[i] = Mina(values_[i]);
    sizes_[i] = values_[i].size();
    return true;
}

bool FiveGraphsView::construct(const ViewRequest& request)
{
    std::array<std::int64_t, Graphs> counts{};
    for (int k = 0; k < Graphs; ++k) {
        const auto i = static_cast<std::size_t>(k);
        const int column = request.columns.at(i);
        // A column chosen again is the same curve: shared, not smoothed twice.
        const auto again = std::find(request.columns.begin(), request.columns.begin() + k, column);
        if (again != request.columns.begin() + k) {
            // With columns 3, 7, 3, 3, 1 the third and fourth graphs both find index 0 and take
            // over everything kept for the first.
            const auto j = static_cast<std::size_t>(again - request.columns.begin());
            values_[i] = values_[j];
            evaluated_[i] = evaluated_[j];
            max_[i] = max_[j];
            min_[i] = min_[j];
            sizes_[i] = sizes_[j];
            counts[i] = counts[j];
            continue;
        }
        if (!smoothedColumn(k, column, request))
            return false;
        counts[i] = readOut_.PointCount;
    }

    std::size_t length = 0;
    for (int k = 0; k < Graphs; ++k) {
        const auto i = static_cast<std::size_t>(k);
        series(k).Clear();
        const std::size_t samples = sizes_[i];
        length = std::max(length, samples);
        // Each chart ends at its own last value: x = N - 1, or one past the last spline
        // sample; never a range of no width.
        const bool spline = request.smoothing == Smoothing::Spline && samples > 1;
        // Five plain values end the axis at 4 and 200 spline samples at 200; a single value gives
        // 0, which is raised to 1 below.
        const double last =
            spline ? static_cast<double>(samples) : static_cast<double>(samples) - 1;
        charts_[i]->setAxisMaximum(ChartAxis::Bottom, std::max(last, 1.0));
    }

    // The progress counts the values of the longest column.
    emit progressRange(static_cast<int>(*std::max_element(counts.begin(), counts.end())));
    emit progressed(0);
    // Has to be set before animation() is called, since it decides which of the two animations
    // that returns; with the old value the wrong timer would start.
    spline_ = request.smoothing == Smoothing::Spline;
    length_ = length;
    animation().timer().setInterval(request.interval);
    animation().start();
    return true;
}

void FiveGraphsView::addSamples(std::size_t from, std::size_t count)
{
    double xs[SamplesPerInterval];
    double ys[SamplesPerInterval];
    for (int k = 0; k < Graphs; ++k) {
        const auto i = static_cast<std::size_t>(k);
        if (from >= sizes_[i])
            continue; // this graph has reached its last value
        // The last bound keeps n within the local arrays; the middle one cuts the final step of a
        // graph shorter than the others.
        const std::size_t n = std::min({count, sizes_[i] - from, SamplesPerInterval});
        ChartSeries& s = series(k);
        // Points continue from the number already in the series, so x starts at 0 only because
        // construct has cleared it.
        const double x0 = static_cast<double>(s.count());
        // NormirMM is given an array and an index, so stored and evaluated samples are both
        // gathered here and addressed by j, not by their number in the curve.
        double sample[SamplesPerInterval];
        for (std::size_t j = 0; j < n; ++j)
            sample[j] =
                evaluated_[i] ? evaluated_[i]->value(from + j) : values_[i].values()[from + j];
        for (std::size_t j = 0; j < n; ++j) {
            xs[j] = x0 + static_cast<double>(j);
            ys[j] = NormirMM(sample, j, max_[i], min_[i]);
        }
        if (n == 1)
            s.AddXY(xs[0], ys[0]);
        else
            s.addPoints(xs, ys, static_cast<int>(n));
    }
}

void FiveGraphsView::tickSamples(int interval)
{
    Animation& a = samples_;
    if (!a.active() || a.paused())
        return;
    emit progressed(static_cast<int>(a.cursor()));
    a.timer().setInterval(interval);
    // Whole-number division: samples 6 and 7 both show 3 seconds.
    emit timeShown(elapsedLabel(a.cursor() / 2));
    addSamples(a.cursor(), 1);
    // The cursor still stands on the sample just drawn, so a length of 5 ends at cursor 4.
    if (a.cursor() + 1 >= length_) {
        finish();
        return;
    }
    a.advance();
}

void FiveGraphsView::tickIntervals(int interval)
{
    Animation& a = intervals_;
    if (!a.active() || a.paused())
        return;
    emit progressed(static_cast<int>(a.cursor() / SamplesPerInterval));
    a.timer().setInterval(interval);
    // Seven intervals put the cursor at 350, which shows 3 seconds, the same pace as seven plain
    // samples.
    emit timeShown(elapsedLabel(a.cursor() / (2 * SamplesPerInterval)));
    addSamples(a.cursor(), SamplesPerInterval);
    a.advance(SamplesPerInterval);
    // Here the cursor has already moved on, so it is compared without the extra one: 200 samples
    // end after the fourth tick.
    if (a.cursor() >= length_)
        finish();
}

void FiveGraphsView::finish()
{
    // Both are stopped, so it does not matter which one was running.
    samples_.stop();
    intervals_.stop();
    emit progressed(0);
    emit finished();
}

bool FiveGraphsView::abort()
{
    if (!animation().active())
        return false;
    // finished() goes out before the series are emptied and the time label is set back to zero.
    finish();
    for (int k = 0; k < Graphs; ++k)
        series(k).Clear();
    emit timeShown(elapsedLabel(0));
    return true;
}

} // namespace korvant
