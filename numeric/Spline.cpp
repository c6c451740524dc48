// SPDX-License-Identifier: GPL-3.0-or-later
#include "numeric/Spline.h"

#include "numeric/ExactScaling.h"
#include "numeric/LargeArrays.h"
#include "numeric/LargestMagnitude.h"
#include "numeric/ParallelFor.h"

#include <cmath>

namespace korvant {

void System_3D(const std::vector<double>& a, std::vector<double>& b, const std::vector<double>& c,
               std::vector<double>& d)
{
    if (a.size() < 3)
        return; // no unknowns
    const std::size_t n = a.size() - 1;
    d.resize(n + 1);
    // Forward elimination: row i loses its sub-diagonal term by subtracting a multiple of row i -
    // 1, which must already be reduced, so the rows go upwards. Row 1 has no unknown before it and
    // stays as it is.
    for (std::size_t i = 2; i < n; ++i) {
        b[i] = b[i] - c[i - 1] * a[i] / b[i - 1];
        d[i] = d[i] - d[i - 1] * a[i] / b[i - 1];
    }
    d[n - 1] = d[n - 1] / b[n - 1];
    // Back substitution from n - 2 down to 1; each step needs the solved unknown above it. The
    // decrement inside the test lets the unsigned index stop after 1, and with n = 2 the body does
    // not run.
    for (std::size_t i = n - 1; i-- > 1;)
        d[i] = (d[i] - d[i + 1] * c[i]) / b[i];
}

SplineCoefficients SetSystem3D(const std::vector<double>& y)
{
    const std::size_t n = y.size();
    SplineCoefficients s{std::vector<double>(n, 0.0), std::vector<double>(n, 0.0),
                         std::vector<double>(n, 0.0), std::vector<double>(n, 0.0)};
    if (n < 2)
        return s;

    // The step is taken from the right knot to the left one, hence -1; the formulas below
    // are written for that sign.
    std::vector<double> h(n, 0.0), r(n, 0.0), e(n, 0.0), f(n, 0.0), g(n, 0.0);
    for (std::size_t i = 1; i < n; ++i)
        h[i] = -1.0;
    // One equation per inner knot, stating that the slopes of its two intervals agree there. With
    // h = -1 the row is e = -1/3, f = -4/3, g = -1/3 and r = 2·y[i] - y[i-1] - y[i+1]. Values 0,
    // 1, 0 give r[1] = 2 and so C[1] = 2 / (-4/3) = -1.5.
    for (std::size_t i = 1; i + 1 < n; ++i) {
        r[i] = (-(y[i] - y[i + 1])) / h[i + 1] + (y[i - 1] - y[i]) / h[i];
        e[i] = h[i] / 3;
        f[i] = (h[i] + h[i + 1]) * 2 / 3;
        g[i] = h[i + 1] / 3;
    }
    // Leaves the solution in r and overwrites f. For two values it returns at once with r still
    // zero, which makes C and D vanish and the curve a straight line.
    System_3D(e, f, g, r);

    std::vector<double>& A = s.SplineA;
    std::vector<double>& B = s.SplineB;
    std::vector<double>& C = s.SplineC;
    std::vector<double>& D = s.SplineD;
    for (std::size_t k = 1; k < n; ++k)
        C[k] = r[k];
    C[n - 1] = 0; // natural ends: C[0] is taken as 0 and never enters the formulas
    B[1] = (y[0] - y[1]) / h[1] - 2 * C[1] * h[1] / 3;
    D[1] = -C[1] / (3 * h[1]);
    A[1] = y[1];
    // D makes half the second derivative, C + 3·D·t, reach C[l-1] at the left knot t = h[l]; B
    // then makes the cubic pass through y[l-1] there. For values 0, 1, 0 interval 2 gets B = -1.5
    // and D = 0.5, and at t = -1 that is 0 + 1.5 + 0 - 0.5 = 1, the middle value.
    for (std::size_t l = 2; l < n; ++l) {
        A[l] = y[l];
        D[l] = (C[l - 1] - C[l]) / (3 * h[l]);
        B[l] = (y[l - 1] - y[l]) / h[l] - h[l] * C[l - 1] / 3 - 2 * h[l] * C[l] / 3;
    }
    return s;
}

namespace {

// Powers of t by repeated squaring: t² = t·t, t³ = t·t².
inline double cubicAt(long double t, double a, double b, double c, double d)
{
    const long double t2 = t * t;
    const long double t3 = t * t2;
    return static_cast<double>((t3 * d + t2 * c) + t * b + a);
}

inline double slopeAt(long double t, double b, double c, double d)
{
    const long double t2 = t * t;
    return static_cast<double>(t2 * (3.0L * d) + (2.0L * c) * t + b);
}

inline long double offset(std::size_t i, double u)
{
    return static_cast<long double>(u) - static_cast<long double>(i);
}

} // namespace

double F3(const SplineCoefficients& s, std::size_t i, double u)
{
    return cubicAt(offset(i, u), s.SplineA[i], s.SplineB[i], s.SplineC[i], s.SplineD[i]);
}

double F3p(const SplineCoefficients& s, std::size_t i, double u)
{
    return slopeAt(offset(i, u), s.SplineB[i], s.SplineC[i], s.SplineD[i]);
}

SplineResult spline(const std::vector<double>& y)
{
    // Differences and second differences of values beyond 2^1000 could overflow.
    if (const int exponent = overflowExponent(y, 0x1p1000); exponent != 0) {
        // The scaled values lie below 1 in magnitude, so the inner call finds exponent 0 and the
        // recursion ends after one level. Coefficients, samples and maxima are all proportional to
        // the values, so one common factor restores them.
        SplineResult out = spline(scaledBy(y, -exponent));
        for (std::vector<double>* v : {&out.SplineA, &out.SplineB, &out.SplineC, &out.SplineD,
                                       &out.SplineValues, &out.SplineDerivative})
            scaleInPlace(*v, exponent);
        out.SplineMax = std::ldexp(out.SplineMax, exponent);
        out.SplineDerivativeMax = std::ldexp(out.SplineDerivativeMax, exponent);
        return out;
    }

    constexpr int samplesPerInterval = 50;
    constexpr double step = 0.02;
    SplineResult out;
    // Assigns only the coefficient part of the result; the sample fields keep their defaults.
    static_cast<SplineCoefficients&>(out) = SetSystem3D(y);
    // Must come before the size arithmetic below, where y.size() - 1 would wrap around for an
    // empty column.
    if (y.size() < 2)
        return out;

    const std::size_t count = samplesPerInterval * (y.size() - 1);
    resizeOutput(out.SplineValues, count);
    resizeOutput(out.SplineDerivative, count);
    double* values = out.SplineValues.data();
    double* slopes = out.SplineDerivative.data();
    // Intervals are independent: each piece samples its own and finds its own extremes.
    std::vector<double> largest(parallelPieceLimit(), 0.0), largestSlope(parallelPieceLimit(), 0.0);
    // Pieces count intervals from 0 but the coefficients from 1, hence begin + 1 to end inclusive.
    // Each piece writes only its own samples and its own slot of the maxima, so no locking is
    // needed.
    parallelFor(y.size() - 1, 2048, 1, [&](std::size_t piece, std::size_t begin, std::size_t end) {
        for (std::size_t i = begin + 1; i <= end; ++i) {
            const long double left = static_cast<long double>(i - 1);
            const double A = out.SplineA[i], B = out.SplineB[i], C = out.SplineC[i],
                         D = out.SplineD[i];
            std::size_t sample = samplesPerInterval * (i - 1);
            for (int s = 1; s <= samplesPerInterval; ++s, ++sample) {
                // The sample position is formed at extended precision and stored as a double.
                const double u = static_cast<double>(static_cast<long double>(s) * step + left);
                // F3 and F3p, written out: a call to an exported function is not inlined in
                // position-independent code.
                const long double t = offset(i, u);
                // At s = 50 the position rounds to exactly i, so t is 0 and the sample is A
                // itself, the knot value.
                values[sample] = cubicAt(t, A, B, C, D);
                slopes[sample] = slopeAt(t, B, C, D);
            }
        }
        // The samples this piece wrote: intervals 3 and 4 (begin = 2, end = 4) own samples
        // 100..199.
        const std::size_t first = samplesPerInterval * begin;
        const std::size_t length = samplesPerInterval * (end - begin);
        largest[piece] = largestMagnitude(values + first, length);
        largestSlope[piece] = largestMagnitude(slopes + first, length);
    });
    out.SplinePointCount = count;
    // Slots of pieces that were not used still hold 0 and cannot change the result.
    for (std::size_t piece = 0; piece < largest.size(); ++piece) {
        out.SplineMax = largerMagnitude(out.SplineMax, largest[piece]);
        out.SplineDerivativeMax = largerMagnitude(out.SplineDerivativeMax, largestSlope[piece]);
    }
    return out;
}

} // namespace korvant
