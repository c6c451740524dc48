// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/PhaseAnimations.h"

#include "platform/chart/ChartSeries.h"

#include <algorithm>

namespace korvant {

// Plays a figure into a chart series tick by tick: start takes over the points and rewinds the
// cursor, then each tick draws from the cursor on and tells whether the figure is complete.
void FigureAnimation::start(FigurePoints figure, std::size_t pointsPerTick)
{
    reset();
    active = true;
    points = std::move(figure);
    perTick = std::max<std::size_t>(pointsPerTick, 1);
}

FigureAnimation::Tick FigureAnimation::tick(ChartSeries& series)
{
    const std::size_t n = points.size();
    if (cursor >= n)
        return {cursor, true};
    if (perTick == 1) {
        series.AddXY(points.x[cursor], points.y[cursor]);
    } else {
        const std::size_t added = std::min(perTick, n - cursor);
        series.addPoints(points.x.data() + cursor, points.y.data() + cursor,
                         static_cast<int>(added));
        cursor += added;
    }
    // With 100 points at 49 per tick, the ticks end at positions 49 and 99; the second is the
    // last, as only the skipped sample 99 remains.
    const Tick result{cursor, cursor + 1 >= n};
    ++cursor;
    return result;
}

} // namespace korvant
