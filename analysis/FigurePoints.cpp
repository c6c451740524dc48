// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/FigurePoints.h"

#include "krv/KRV.h"

#include <algorithm>

namespace korvant {

namespace {

// Turns value arrays into normalised coordinates for drawing. Both portraits go through pairUp,
// which matches samples by index and keeps their order, while a five-graphs curve is scaled on its
// own between two bounds.
FigurePoints pairUp(const std::vector<double>& xs, double xScale, const std::vector<double>& ys,
                    double yScale)
{
    // Bounds both reads below: 5 and 3 values give 3 points, and an empty array gives none.
    const std::size_t n = std::min(xs.size(), ys.size());
    FigurePoints points;
    points.x.resize(n);
    points.y.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        points.x[i] = Normir(xs.data(), i, xScale);
        points.y[i] = Normir(ys.data(), i, yScale);
    }
    return points;
}

} // namespace

FigurePoints phasePortraitPoints(const std::vector<double>& values, double valuesMax,
                                 const std::vector<double>& derivative, double derivativeMax)
{
    // The values run along x and the derivative along y; swapping the pairs would mirror the
    // orbit.
    return pairUp(values, valuesMax, derivative, derivativeMax);
}

FigurePoints pseudoPhasePoints(const std::vector<double>& xValues, double xMax,
                               const std::vector<double>& yValues, double yMax)
{
    return pairUp(xValues, xMax, yValues, yMax);
}

std::vector<double> fiveGraphCurve(const std::vector<double>& values, double maximum,
                                   double minimum)
{
    std::vector<double> curve(values.size());
    for (std::size_t i = 0; i < values.size(); ++i)
        curve[i] = NormirMM(values.data(), i, maximum, minimum);
    return curve;
}

} // namespace korvant
