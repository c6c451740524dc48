// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/views/FigureTicks.h"

#include "analysis/Animation.h"
#include "analysis/FigurePoints.h"
#include "platform/chart/ChartSeries.h"

#include <algorithm>

namespace korvant {

FigureTick drawFigureTick(const FigurePoints& points, std::size_t perTick, Animation& animation,
                          ChartSeries& series)
{
    const std::size_t n = points.size();
    std::size_t cursor = animation.cursor();
    if (cursor >= n)
        return {cursor, true};
    if (perTick <= 1) {
        series.AddXY(points.x[cursor], points.y[cursor]);
    } else {
        const std::size_t added = std::min(perTick, n - cursor);
        series.addPoints(points.x.data() + cursor, points.y.data() + cursor,
                         static_cast<int>(added));
        animation.advance(added);
        cursor += added;
    }
    const FigureTick result{cursor, cursor + 1 >= n};
    animation.advance();
    return result;
}

} // namespace korvant
