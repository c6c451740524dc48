// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/views/SplineCurve.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace korvant {

namespace {

// The cubic in t of one coordinate of an interval, p, over its scale.
void coordinate(const SplineCurve::Coordinate& c, const SplinePiece& p, double (&out)[4])
{
    // The slope of a + bt + ct² + dt³ is b + 2ct + 3dt², so the top coefficient is 0. With b, c, d
    // = 2, 3, 4 and a scale of 2 the result is 1, 3, 6, 0.
    if (c.slopes) {
        out[0] = p.b;
        out[1] = 2 * p.c;
        out[2] = 3 * p.d;
        out[3] = 0;
    } else {
        out[0] = p.a;
        out[1] = p.b;
        out[2] = p.c;
        out[3] = p.d;
    }
    for (double& v : out)
        v = c.scale == 0 ? 0 : v / c.scale;
}

} // namespace

SplineCurve::SplineCurve(Coordinate x, Coordinate y)
    : x_(std::move(x)), y_(std::move(y)),
      pieces_(std::min(x_.samples->intervals(), y_.samples->intervals()))
{
}

void SplineCurve::piecesAt(std::size_t first, std::size_t count, CubicPiece* out) const
{
    const bool same = x_.samples == y_.samples;
    for (std::size_t k = 0; k < count; ++k) {
        CubicPiece& p = out[k];
        // Pieces count from 0 in the chart but from 1 in the spline, hence the + 1. The caller
        // keeps first + count within pieces().
        const SplinePiece x = x_.samples->piece(first + k + 1);
        // A portrait's values and slopes come from the one spline.
        coordinate(x_, x, p.x);
        coordinate(y_, same ? x : y_.samples->piece(first + k + 1), p.y);
        // Tested after scaling, so a division that overflows also marks the piece as not finite.
        p.finite =
            std::all_of(std::begin(p.x), std::end(p.x),
                        [](double v) { return std::isfinite(v); }) &&
            std::all_of(std::begin(p.y), std::end(p.y), [](double v) { return std::isfinite(v); });
    }
}

double SplineCurve::at(const Coordinate& c, std::size_t k)
{
    if (c.scale == 0)
        return 0;
    return (c.slopes ? c.samples->slope(k) : c.samples->value(k)) / c.scale;
}

void SplineCurve::sample(std::size_t piece, int s, double& x, double& y) const
{
    // s starts at 1: piece 2 with s = 1 is point 100, and s = 51 is point 150, the first of piece
    // 3.
    point(piece * SplineSamplesPerInterval + static_cast<std::size_t>(s - 1), x, y);
}

bool SplineCurve::range(const Coordinate& c, std::size_t first, std::size_t last, double& low,
                        double& high)
{
    if (c.scale == 0) {
        low = high = 0;
        return true;
    }
    if (!c.samples->runBounds(first, last, c.slopes, low, high))
        return false;
    low /= c.scale;
    high /= c.scale;
    // A negative scale turns the bounds round. NaN compares false here, so it needs the test
    // below; infinite bounds pass.
    if (low > high)
        std::swap(low, high);
    return !std::isnan(low) && !std::isnan(high);
}

bool SplineCurve::bounds(double& minX, double& maxX, double& minY, double& maxY) const
{
    return bounds(0, pieces_, minX, maxX, minY, maxY);
}

bool SplineCurve::bounds(std::size_t first, std::size_t last, double& minX, double& maxX,
                         double& minY, double& maxY) const
{
    // An empty run returns false with the outputs untouched. If only y fails, the x bounds are
    // already written, so use them only on true.
    last = std::min(last, pieces_);
    if (first >= last)
        return false;
    return range(x_, first, last, minX, maxX) && range(y_, first, last, minY, maxY);
}

} // namespace korvant
