// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "analysis/SharedArray.h"
#include "analysis/Smoothing.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace korvant {

class DataTable;
class SplineSamples;

// The column the last construction took out of the table, and its smoothing. Every view
// reads through the one read-out, so the next construction overwrites these arrays (the
// previous smoothings go first: two large ones are never held at once) and a view keeps
// what it still draws by sharing or copying it.
struct ColumnReadOut
{
    // A column of more values than this has its spline samples evaluated for
    // what is drawn (EvaluatedSpline), as they would not fit in memory.
    static constexpr std::int64_t StoredSplineValues = 1048576;
    // The limit in force (tests lower it to draw a short column both ways).
    std::int64_t storedSplineValues = StoredSplineValues;

    SharedArray SourceValues;
    std::int64_t PointCount = 0;
    double SourceMax = 0;
    SharedArray LsmValues;
    SharedArray LsmDerivative;
    double LsmMax = 0;
    double LsmDerivativeMax = 0;
    SharedArray SplineValues;
    SharedArray SplineDerivative;
    double SplineMax = 0;
    double SplineDerivativeMax = 0;
    std::int64_t SplinePointCount = 0;
    std::vector<double> SplineA;
    std::vector<double> SplineB; // the LSM coefficients after an LSM smoothing
    std::vector<double> SplineC;
    std::vector<double> SplineD;
    // For a longer column, in place of the arrays above.
    std::shared_ptr<const SplineSamples> EvaluatedSpline;

    // Takes the numbers of the column out of the table; false when it holds none (the
    // column is then empty here, and its maximum that of the last column read).
    bool read(const DataTable& table, int column);
    // Smooths SourceValues into the LSM or spline arrays; None only drops the old ones.
    void smooth(Smoothing smoothing, int degree);
    // The smoothed values a view shows for the smoothing: the column itself without one,
    // or for a single value, which has no spline.
    const SharedArray& smoothed(Smoothing smoothing) const;
    bool hasSplineSamples() const { return SplinePointCount > 0; }
    // The samples are evaluated when drawn (a long column), not stored.
    bool splineEvaluated() const { return EvaluatedSpline != nullptr; }
};

} // namespace korvant
