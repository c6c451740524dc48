// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/views/PseudoPhaseView.h"

#include "analysis/views/ColumnReadOut.h"
#include "analysis/views/FigureTicks.h"
#include "krv/KRV.h"
#include "platform/chart/Chart.h"
#include "table/DataTable.h"

#include <algorithm>

namespace korvant {

namespace {

constexpr std::size_t SplineSamplesPerTick = 49;
constexpr std::size_t SamplesPerInterval = 50;

} // namespace

PseudoPhaseView::PseudoPhaseView(Chart& chart, const DataTable& table, ColumnReadOut& readOut)
    : chart_(chart), table_(table), readOut_(readOut)
{
}

bool PseudoPhaseView::smoothedColumn(int column, const ViewRequest& request, SharedArray& values,
                                     double& maximum, bool& samples)
{
    if (!readOut_.read(table_, column))
        return false;
    readOut_.requireStoredSpline(request.smoothing, "pseudo-phase portrait");
    readOut_.smooth(request.smoothing, request.degree);
    samples = request.smoothing == Smoothing::Spline && readOut_.hasSplineSamples();
    values = readOut_.smoothed(request.smoothing);
    maximum = Maxa(values);
    return true;
}

bool PseudoPhaseView::construct(const ViewRequest& request)
{
    chart_.UndoZoom();
    const int columnX = request.columns.at(0);
    const int columnY = request.columns.at(1);
    PseudoState& s = state_;
    bool samplesX = false;
    bool samplesY = false;
    if (!smoothedColumn(columnX, request, s.PseudoXValues, s.PseudoXMax, samplesX) ||
        !smoothedColumn(columnY, request, s.PseudoYValues, s.PseudoYMax, samplesY))
        return false;

    const std::size_t points = std::min(s.PseudoXValues.size(), s.PseudoYValues.size());
    const bool samples = samplesX && samplesY;
    // One progress step per tick: a value, or an interval of spline samples.
    emit progressRange(static_cast<int>(samples ? points / SamplesPerInterval + 1 : points));

    ChartSeries& series = chart_.series(0);
    series.Clear();
    series.setTitle(table_.title(columnY) + QStringLiteral(" (") + table_.title(columnX) +
                    QStringLiteral(")"));
    if (request.animate) {
        figure_ = pseudoPhasePoints(s.PseudoXValues, s.PseudoXMax, s.PseudoYValues, s.PseudoYMax);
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
    series.Clear();
    series.setTitle(QStringLiteral(" "));
    finish();
    return true;
}

} // namespace korvant
