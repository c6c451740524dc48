// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>

#include <cstdint>
#include <vector>

namespace korvant {

// What a running Graph-tab animation plots. It owns its cursor and a copy of
// the curve, so a construction on another tab (which overwrites the shared
// arrays) cannot change what the animation draws.
struct GraphAnimation
{
    bool active = false; // running or paused
    bool paused = false;
    bool spline = false;       // 49 spline samples per tick instead of one value
    std::vector<double> curve; // values or spline samples
    double scale = 0;          // the curve's own largest magnitude
    std::int64_t count = 0;    // number of values or samples: the end bound
    std::int64_t cursor = 0;   // the next value or sample to plot
    // The pace: ticks owed since the clock last started (start, resume or a
    // new speed), so a repaint that delays the timer does not slow the curve.
    QElapsedTimer pace;
    std::int64_t pacedTicks = 0;

    void restartPace()
    {
        pace.start();
        pacedTicks = 0;
    }
};

} // namespace korvant
