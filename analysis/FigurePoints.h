// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <vector>

namespace korvant {

// The points of a figure in the order they are drawn.
struct FigurePoints
{
    std::vector<double> x;
    std::vector<double> y;

    std::size_t size() const { return x.size(); }
};

// Phase portrait: the smoothed value of sample i against its derivative at i, each divided
// by its own largest magnitude (a zero scale gives 0). As many points as both arrays hold.
FigurePoints phasePortraitPoints(const std::vector<double>& values, double valuesMax,
                                 const std::vector<double>& derivative, double derivativeMax);

// Pseudo-phase portrait: smoothed X column against smoothed Y column at the same sample
// index, each over its own largest magnitude. Columns of different lengths give as many
// points as the shorter one.
FigurePoints pseudoPhasePoints(const std::vector<double>& xValues, double xMax,
                               const std::vector<double>& yValues, double yMax);

// A five-graphs curve: every value mapped from minimum..maximum onto -1..1 (all 0 when the
// two are equal).
std::vector<double> fiveGraphCurve(const std::vector<double>& values, double maximum,
                                   double minimum);

} // namespace korvant
