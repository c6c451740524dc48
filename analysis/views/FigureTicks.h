// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>

namespace korvant {

class Animation;
class ChartSeries;
struct FigurePoints;

struct FigureTick
{
    std::size_t position; // the cursor after this tick's points
    bool last;            // the figure is complete
};

// Adds one tick of a figure's points to the series, from the animation's cursor on: one
// point, or up to perTick spline samples after which the interval's knot sample is passed
// over.
FigureTick drawFigureTick(const FigurePoints& points, std::size_t perTick, Animation& animation,
                          ChartSeries& series);

} // namespace korvant
