// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/views/FiveGraphsView.h"

#include "analysis/views/ColumnReadOut.h"
#include "krv/KRV.h"
#include "platform/chart/Chart.h"

#include <algorithm>

namespace korvant {

namespace {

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
    readOut_.requireStoredSpline(request.smoothing, "five graphs");
    readOut_.smooth(request.smoothing, request.degree);
    const auto i = static_cast<std::size_t>(k);
    values_[i] = readOut_.smoothed(request.smoothing);
    max_[i] = Maxm(values_[i]);
    min_[i] = Mina(values_[i]);
    return true;
}

bool FiveGraphsView::construct(const ViewRequest& request)
{
    std::array<std::int64_t, Graphs> counts{};
    for (int k = 0; k < Graphs; ++k) {
        if (!smoothedColumn(k, request.columns.at(static_cast<std::size_t>(k)), request))
            return false;
        counts[static_cast<std::size_t>(k)] = readOut_.PointCount;
    }

    std::size_t length = 0;
    for (int k = 0; k < Graphs; ++k) {
        const auto i = static_cast<std::size_t>(k);
        series(k).Clear();
        const std::size_t samples = values_[i].size();
        length = std::max(length, samples);
        // Each chart ends at its own last value: x = N - 1, or one past the last spline
        // sample; never a range of no width.
        const bool spline = request.smoothing == Smoothing::Spline && samples > 1;
        const double last =
            spline ? static_cast<double>(samples) : static_cast<double>(samples) - 1;
        charts_[i]->setAxisMaximum(ChartAxis::Bottom, std::max(last, 1.0));
    }

    // The progress counts the values of the longest column.
    emit progressRange(static_cast<int>(*std::max_element(counts.begin(), counts.end())));
    emit progressed(0);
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
        const std::vector<double>& values = values_[i];
        if (from >= values.size())
            continue; // this graph has reached its last value
        const std::size_t n = std::min({count, values.size() - from, SamplesPerInterval});
        ChartSeries& s = series(k);
        const double x0 = static_cast<double>(s.count());
        for (std::size_t j = 0; j < n; ++j) {
            xs[j] = x0 + static_cast<double>(j);
            ys[j] = NormirMM(values.data(), from + j, max_[i], min_[i]);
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
    emit timeShown(elapsedLabel(a.cursor() / 2));
    addSamples(a.cursor(), 1);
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
    emit timeShown(elapsedLabel(a.cursor() / (2 * SamplesPerInterval)));
    addSamples(a.cursor(), SamplesPerInterval);
    a.advance(SamplesPerInterval);
    if (a.cursor() >= length_)
        finish();
}

void FiveGraphsView::finish()
{
    samples_.stop();
    intervals_.stop();
    emit progressed(0);
    emit finished();
}

bool FiveGraphsView::abort()
{
    if (!animation().active())
        return false;
    finish();
    for (int k = 0; k < Graphs; ++k)
        series(k).Clear();
    emit timeShown(elapsedLabel(0));
    return true;
}

} // namespace korvant
