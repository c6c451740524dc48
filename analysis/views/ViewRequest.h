// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "analysis/Smoothing.h"

#include <vector>

namespace korvant {

// What a Construct click asks of a view, as the tab's controls hold it.
struct ViewRequest
{
    // The chosen columns: the one column of a graph or phase portrait, the pseudo-phase
    // portrait's X then Y, the five graphs top to bottom.
    std::vector<int> columns;
    Smoothing smoothing = Smoothing::None;
    int degree = 0;          // of the LSM fit
    bool derivative = false; // the Graph tab draws the smoothing's derivative
    bool animate = false;
    int interval = 0; // milliseconds per tick of an animation
};

} // namespace korvant
