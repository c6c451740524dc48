// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/views/FigureTicks.h"

#include "analysis/Animation.h"
#include "analysis/views/SplineCurve.h"
#include "platform/chart/ChartSeries.h"

#include <algorithm>
#include <vector>

namespace korvant {

// Feeds a figure to a chart series one tick at a time. drawFigureTick compares the animation's
// cursor with size(), fetches the next points through points(), which hides whether they are
// copied or evaluated, and moves the cursor on. It never stops the animation; the caller learns
// from the result that the figure is complete.
std::size_t AnimatedFigure::size() const
{
    if (evaluated)
        return evaluated->pieces() * static_cast<std::size_t>(evaluated->samplesPerPiece());
    return copy.size();
}

void AnimatedFigure::points(std::size_t first, std::size_t n, double* xs, double* ys) const
{
    for (std::size_t k = 0; k < n; ++k) {
        if (evaluated) {
            evaluated->point(first + k, xs[k], ys[k]);
        } else {
            xs[k] = copy.x[first + k];
            ys[k] = copy.y[first + k];
        }
    }
}

FigureTick drawFigureTick(const AnimatedFigure& figure, std::size_t perTick, Animation& animation,
                          ChartSeries& series)
{
    const std::size_t n = figure.size();
    std::size_t cursor = animation.cursor();
    if (cursor >= n)
        return {cursor, true};
    const std::size_t added = perTick <= 1 ? 1 : std::min(perTick, n - cursor);
    std::vector<double> xs(added);
    std::vector<double> ys(added);
    figure.points(cursor, added, xs.data(), ys.data());
    if (perTick <= 1) {
        series.AddXY(xs[0], ys[0]);
    } else {
        series.addPoints(xs.data(), ys.data(), static_cast<int>(added));
        animation.advance(added);
        cursor += added;
    }
    // Taken before the closing advance: with perTick 49 the first tick reports 49 and the next
    // starts at 50. For a single point, the position is that of the point just drawn.
    const FigureTick result{cursor, cursor + 1 >= n};
    animation.advance();
    return result;
}

} // namespace korvant
