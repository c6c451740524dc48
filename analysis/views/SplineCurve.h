// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "numeric/SplineSamples.h"
#include "platform/chart/CurvePieces.h"

#include <memory>

namespace korvant {

// A long column's spline figure as a chart draws it: each coordinate the spline's values or
// slopes of one column over a scale (0 gives 0), from the spline's pieces, never stored.
// Its points are the stored figure's to the last bit: sample s of piece i is sample
// 50·i + s - 1 of the spline.
class SplineCurve final : public CurvePieces
{
public:
    struct Coordinate
    {
        std::shared_ptr<const SplineSamples> samples;
        bool slopes = false;
        double scale = 1;
    };

    SplineCurve(Coordinate x, Coordinate y);

    std::size_t pieces() const override { return pieces_; }
    int samplesPerPiece() const override { return SplineSamplesPerInterval; }
    void piecesAt(std::size_t first, std::size_t count, CubicPiece* out) const override;
    void sample(std::size_t piece, int s, double& x, double& y) const override;
    bool bounds(double& minX, double& maxX, double& minY, double& maxY) const override;
    bool bounds(std::size_t first, std::size_t last, double& minX, double& maxX, double& minY,
                double& maxY) const override;

    // Point k of the figure, k = 50·piece + s - 1.
    void point(std::size_t k, double& x, double& y) const
    {
        x = at(x_, k);
        y = at(y_, k);
    }

private:
    static double at(const Coordinate& c, std::size_t k);
    // Of the pieces first..last-1 and the knot before them.
    static bool range(const Coordinate& c, std::size_t first, std::size_t last, double& low,
                      double& high);

    Coordinate x_;
    Coordinate y_;
    std::size_t pieces_;
};

} // namespace korvant
