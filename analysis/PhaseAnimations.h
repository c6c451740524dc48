// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "analysis/FigurePoints.h"

#include <cstddef>

namespace korvant {

class ChartSeries;

// A phase or pseudo-phase animation in progress. It owns the figure it draws and its own
// cursor, so no other construction can change or move what it plots.
struct FigureAnimation
{
    bool active = false; // running or paused
    bool paused = false;
    FigurePoints points;
    std::size_t cursor = 0;  // the next point to draw
    std::size_t perTick = 1; // 49 for spline samples: the knot sample after them is skipped

    void start(FigurePoints figure, std::size_t pointsPerTick);
    void reset() { *this = FigureAnimation(); }

    struct Tick
    {
        std::size_t position; // the cursor after this tick's points
        bool last;            // the figure is complete
    };
    // Adds one tick's points to the series: one point, or up to 49 spline samples after
    // which the interval's knot sample is passed over.
    Tick tick(ChartSeries& series);
};

// The five-graphs animation in progress: its cursor and the length of the longest curve.
struct FiveGraphAnimation
{
    bool active = false;
    bool paused = false;
    std::size_t cursor = 0; // the next sample of every graph
    std::size_t length = 0; // samples of the longest graph
};

} // namespace korvant
