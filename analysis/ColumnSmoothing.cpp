// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/Main.h"
#include "numeric/Lsm.h"
#include "numeric/Spline.h"

// The smoothing every construction shares: its results go into the program-wide arrays
// that the next construction overwrites, so the views copy what they keep.

namespace korvant {

void TForm1::smoothColumn(Smoothing smoothing, int degree)
{
    // The previous smoothings go first, so two large ones are never held at once
    // (a curve still drawn keeps its own share).
    for (SharedArray* old :
         {&state.LsmValues, &state.LsmDerivative, &state.SplineValues, &state.SplineDerivative})
        old->clear();
    if (smoothing == Smoothing::Lsm) {
        MnkResult fit = mnk(state.SourceValues, degree);
        state.LsmValues = std::move(fit.LsmValues);
        state.LsmDerivative = std::move(fit.LsmDerivative);
        state.LsmMax = fit.LsmMax;
        state.LsmDerivativeMax = fit.LsmDerivativeMax;
        state.SplineB = std::move(fit.LsmCoefficients);
    } else if (smoothing == Smoothing::Spline) {
        SplineResult curve = spline(state.SourceValues);
        state.SplineA = std::move(curve.SplineA);
        state.SplineB = std::move(curve.SplineB);
        state.SplineC = std::move(curve.SplineC);
        state.SplineD = std::move(curve.SplineD);
        state.SplineValues = std::move(curve.SplineValues);
        state.SplineDerivative = std::move(curve.SplineDerivative);
        state.SplinePointCount = static_cast<std::int64_t>(curve.SplinePointCount);
        state.SplineMax = curve.SplineMax;
        state.SplineDerivativeMax = curve.SplineDerivativeMax;
    }
}

} // namespace korvant
