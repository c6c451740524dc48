// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "analysis/FigurePoints.h"

#include <cstddef>
#include <memory>

namespace korvant {

class Animation;
class ChartSeries;
class SplineCurve;

// The points an animation draws: its own copy, or a long spline's figure evaluated as it is
// drawn, which no later construction changes either.
struct AnimatedFigure
{
    FigurePoints copy;
    std::shared_ptr<const SplineCurve> evaluated;

    std::size_t size() const;
    // Points first..first+n-1 into xs and ys.
    void points(std::size_t first, std::size_t n, double* xs, double* ys) const;
};

struct FigureTick
{
    std::size_t position; // the cursor after this tick's points
    bool last;            // the figure is complete
};

// Adds one tick of a figure's points to the series, from the animation's cursor on: one
// point, or up to perTick spline samples after which the interval's knot sample is passed
// over.
FigureTick drawFigureTick(const AnimatedFigure& figure, std::size_t perTick, Animation& animation,
                          ChartSeries& series);

} // namespace korvant
