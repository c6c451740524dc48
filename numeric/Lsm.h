#pragma once

#include <vector>

namespace korvant {

// Least-squares polynomial P(k) = c[0] + c[1]·k + ... + c[d]·k^d fitted to the points (k, y[k]).
// The abscissa is the raw index k = 0..N-1 (not time, not 0..1), so P' is per index step; on a
// time axis running from 0 to 1 over the column, value k lies at k / (N-1).
struct MnkResult
{
    std::vector<double> LsmValues;       // P(k) for k = 0..N-1
    std::vector<double> LsmDerivative;   // P'(k) for k = 0..N-1, change per one value of the column
    double LsmMax = 0;                   // largest |P(k)|, 0 for no values
    double LsmDerivativeMax = 0;         // largest |P'(k)|, 0 for no values
    std::vector<double> LsmCoefficients; // c[0..degree]
    int degree = -1;                     // degree fitted; -1 when there are no values
};

// Fits the polynomial of degree m (1..10 in the program) by the normal equations, solved by
// Gaussian elimination without pivoting, and evaluates it and its derivative at every k.
// Fewer than m + 1 values lower the degree to N - 1 (the interpolating polynomial); no values
// give empty results. Should elimination meet a zero pivot or give a non-finite curve, the
// degree is lowered further, so no output is ever NaN. y is not changed.
MnkResult mnk(const std::vector<double>& y, int m);

} // namespace korvant
