// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/views/ColumnReadOut.h"

#include "krv/KRV.h"
#include "numeric/Lsm.h"
#include "numeric/Spline.h"
#include "numeric/SplineSamples.h"
#include "table/DataTable.h"

namespace korvant {

// Takes one column out of the table, smooths it and holds the result for the views. The calls
// depend on order: smooth works on the values and count that read leaves, and smoothed then picks
// the array matching the smoothing just done. A long spline bypasses the stored arrays and is
// handed on as an object that computes its samples.
bool ColumnReadOut::read(const DataTable& table, int column)
{
    SourceValues.clear();
    EvaluatedSpline.reset(); // it shares the old column
    SourceValues = readOutColumn(table, column);
    PointCount = static_cast<std::int64_t>(SourceValues.size());
    if (PointCount == 0)
        return false;
    SourceMax = Maxa(SourceValues);
    return true;
}

void ColumnReadOut::smooth(Smoothing smoothing, int degree)
{
    // A curve still drawn keeps its own share of the old arrays.
    for (SharedArray* old : {&LsmValues, &LsmDerivative, &SplineValues, &SplineDerivative})
        old->clear();
    // splineEvaluated() tests this pointer, so one left over would make a stored spline pass for
    // an evaluated one.
    EvaluatedSpline.reset();
    if (smoothing == Smoothing::Lsm) {
        MnkResult fit = mnk(SourceValues, degree);
        LsmValues = std::move(fit.LsmValues);
        LsmDerivative = std::move(fit.LsmDerivative);
        LsmMax = fit.LsmMax;
        LsmDerivativeMax = fit.LsmDerivativeMax;
        SplineB = std::move(fit.LsmCoefficients);
    } else if (smoothing == Smoothing::Spline && PointCount > storedSplineValues) {
        // This branch fills no coefficients, so those of an earlier smoothing are released here.
        for (std::vector<double>* old : {&SplineA, &SplineB, &SplineC, &SplineD})
            *old = {};
        auto samples = std::make_shared<const SplineSamples>(SourceValues.share());
        SplinePointCount = static_cast<std::int64_t>(samples->size());
        SplineMax = samples->largestValue();
        SplineDerivativeMax = samples->largestSlope();
        EvaluatedSpline = std::move(samples);
    } else if (smoothing == Smoothing::Spline) {
        SplineResult curve = spline(SourceValues);
        SplineA = std::move(curve.SplineA);
        SplineB = std::move(curve.SplineB);
        SplineC = std::move(curve.SplineC);
        SplineD = std::move(curve.SplineD);
        SplineValues = std::move(curve.SplineValues);
        SplineDerivative = std::move(curve.SplineDerivative);
        SplinePointCount = static_cast<std::int64_t>(curve.SplinePointCount);
        SplineMax = curve.SplineMax;
        SplineDerivativeMax = curve.SplineDerivativeMax;
    }
}

const SharedArray& ColumnReadOut::smoothed(Smoothing smoothing) const
{
    if (smoothing == Smoothing::Lsm)
        return LsmValues;
    // The count behind hasSplineSamples() is set only by the spline branches of smooth, so ask for
    // a spline only after smoothing with one. SplineValues is empty for an evaluated spline; test
    // splineEvaluated() first.
    if (smoothing == Smoothing::Spline && hasSplineSamples())
        return SplineValues;
    return SourceValues;
}

} // namespace korvant
