// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

namespace korvant {

// Least-squares polynomial P of degree m fitted to the points (k, y[k]). The abscissa is the
// raw index k = 0..N-1 (not time, not 0..1), so P' is per index step; on a time axis running
// from 0 to 1 over the column, value k lies at k / (N-1).
struct MnkResult
{
    std::vector<double> LsmValues;       // P(k) for k = 0..N-1
    std::vector<double> LsmDerivative;   // P'(k) for k = 0..N-1, change per one value of the column
    double LsmMax = 0;                   // largest |P(k)|, 0 for no values
    double LsmDerivativeMax = 0;         // largest |P'(k)|, 0 for no values
    std::vector<double> LsmCoefficients; // c[0..degree] of P(k) = c[0] + c[1]·k + ... (for
                                         // information: in k they suffer the cancellation
                                         // the fit itself avoids)
    int degree = -1;                     // degree fitted; -1 when there are no values
};

// Fits the polynomial of degree m (1..10 in the program) and evaluates it and its derivative
// at every k, in O(N·m) time and O(N) storage. The fit is done in t = 2k/(N-1) - 1 with
// polynomials orthogonal on those points: in the raw index the normal equations are so badly
// conditioned that the curve would depend on rounding. Fewer than m + 1 values lower the
// degree to N - 1 (the interpolating polynomial); no values give empty results. No output is
// ever NaN: a basis polynomial lost to rounding, or a curve beyond the range of double, lowers
// the degree further, and values that are not all finite give the zero curve. y is not changed.
MnkResult mnk(const std::vector<double>& y, int m);

} // namespace korvant
