// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <vector>

namespace korvant {

// Natural cubic spline through the knots (i, y[i]), i = 0..N-1, unit spacing. Interval
// i = 1..N-1 runs from knot i-1 to knot i; on it S_i(u) = A[i] + B[i]·t + C[i]·t² + D[i]·t³
// with t = u - i, so t runs from -1 (left knot) to 0 (right knot). Element 0 is unused (0).
struct SplineCoefficients
{
    std::vector<double> SplineA; // y[i], the value at the right knot
    std::vector<double> SplineB; // slope at knot i
    std::vector<double> SplineC; // half the second derivative at knot i; C[N-1] = 0
    std::vector<double> SplineD; // third-order coefficient
};

// The C coefficients alone (N elements, the ends 0), as SetSystem3D solves them, with no
// more memory than their own array; the sweeps run on every core.
std::vector<double> splineCurvatures(const std::vector<double>& y);

// The spline's coefficients (arrays of N elements). With fewer than three values there is no
// inner knot and nothing to solve: two values give the straight line, one value no interval.
SplineCoefficients SetSystem3D(const std::vector<double>& y);

// Thomas algorithm without pivoting for the three-diagonal system with sub-diagonal a,
// diagonal b and super-diagonal c (all of length n + 1) and right-hand side d: solves for the
// unknowns 1..n-1 and leaves them in d[1..n-1]; b is overwritten. a[1] and c[n-1] are not
// read. Meant for diagonally dominant systems such as the spline's, whose pivots never vanish.
void System_3D(const std::vector<double>& a, std::vector<double>& b, const std::vector<double>& c,
               std::vector<double>& d);

// S_i(u) and S_i'(u) of interval i (1..N-1, the one from knot i-1 to knot i, so u in i-1..i),
// evaluated at extended precision and rounded to double. The derivative is per unit of u,
// that is per value of the column.
double F3(const SplineCoefficients& s, std::size_t i, double u);
double F3p(const SplineCoefficients& s, std::size_t i, double u);

struct SplineResult : SplineCoefficients
{
    // 50 samples per interval: sample 50·(i-1) + s - 1 (s = 1..50) lies at u = i - 1 + s/50,
    // so the first knot is never sampled and sample 50·i - 1 is knot i, equal to y[i]. On a
    // time axis running from 0 to 1 over the column, sample j lies at (j + 1) / (50·(N-1)).
    std::vector<double> SplineValues;     // S(u) at the samples
    std::vector<double> SplineDerivative; // S'(u) at the same samples, per value step
    std::size_t SplinePointCount = 0;     // 50·(N-1), 0 for fewer than two values
    double SplineMax = 0;                 // largest |S| over the samples, 0 for none
    double SplineDerivativeMax = 0;       // largest |S'| over the samples, 0 for none
};

// Coefficients and samples of the natural cubic spline through y. y is not changed.
SplineResult spline(const std::vector<double>& y);

} // namespace korvant
