// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>

namespace korvant {

// One piece of a parametric curve: x(t) and y(t) as cubics in t over -1..0, coefficients
// of t^0 to t^3, in the chart's coordinates.
struct CubicPiece
{
    double x[4];
    double y[4];
    bool finite; // all eight coefficients are finite numbers
};

// A parametric line too long to store (a long column's spline against its slope): a chain
// of cubic pieces, each sampled at t = -1 + s / samplesPerPiece() for s = 1..samplesPerPiece(),
// the points joined in order. A chart draws it at the screen's resolution from the pieces,
// and reads single points from sample().
class CurvePieces
{
public:
    virtual ~CurvePieces() = default;
    virtual std::size_t pieces() const = 0;
    virtual int samplesPerPiece() const = 0;
    // Pieces first..first+count-1 into out.
    virtual void piecesAt(std::size_t first, std::size_t count, CubicPiece* out) const = 0;
    // Point s (1..samplesPerPiece()) of piece i, as a stored figure holds it.
    virtual void sample(std::size_t piece, int s, double& x, double& y) const = 0;
    // Smallest and largest x and y of the points, NaN left out; false when there is none.
    virtual bool bounds(double& minX, double& maxX, double& minY, double& maxY) const = 0;
    // The same for the curve of pieces first..last-1 (within rounding); false when that is
    // not known, or any of its points is NaN.
    virtual bool bounds(std::size_t first, std::size_t last, double& minX, double& maxX,
                        double& minY, double& maxY) const = 0;
};

} // namespace korvant
