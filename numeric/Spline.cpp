// SPDX-License-Identifier: GPL-3.0-or-later
#include "numeric/Spline.h"

#include "numeric/ExactScaling.h"
#include "numeric/LargeArrays.h"
#include "numeric/LargestMagnitude.h"
#include "numeric/Recurrence.h"
#include "numeric/SplineEvaluation.h"
#include "platform/core/Parallel.h"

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

std::vector<double> splineCurvatures(const std::vector<double>& y)
{
    const std::size_t n = y.size();
    std::vector<double> c;
    resizeOutput(c, n);
    if (n < 3)
        return c; // no inner knot
    // The system of System_3D for the unknowns 1..n-2, whose diagonals are constants: the
    // step is taken from the right knot to the left one, hence -1.
    constexpr double h = -1.0;
    const double e = h / 3;           // below the diagonal
    const double f = (h + h) * 2 / 3; // on it
    const double g = h / 3;           // above it
    parallelFor(n - 2, 1 << 16, 1, [&](std::size_t, std::size_t begin, std::size_t end) {
        for (std::size_t i = begin + 1; i <= end; ++i)
            c[i] = (-(y[i] - y[i + 1])) / h + (y[i - 1] - y[i]) / h;
    });
    // The eliminated diagonal depends on the row alone and soon stops changing: keep it
    // until it repeats, then it stays.
    std::vector<double> pivots{0.0, f};
    while (pivots.size() < n - 1) {
        const double next = f - g * e / pivots.back();
        if (next == pivots.back())
            break;
        pivots.push_back(next);
    }
    auto pivot = [&](std::size_t i) { return i < pivots.size() ? pivots[i] : pivots.back(); };
    // Elimination down rows 2..n-2, then back substitution up rows n-3..1, as System_3D.
    if (n > 3) {
        runRecurrence(
            n - 3, c[1],
            [&](std::size_t k, double before) { return c[k + 2] - before * e / pivot(k + 1); },
            [&](std::size_t k, double x) { c[k + 2] = x; });
    }
    c[n - 2] = c[n - 2] / pivot(n - 2);
    if (n > 3) {
        runRecurrence(
            n - 3, c[n - 2],
            [&](std::size_t k, double after) {
                const std::size_t i = n - 3 - k;
                return (c[i] - after * g) / pivot(i);
            },
            [&](std::size_t k, double x) { c[n - 3 - k] = x; });
    }
    c[n - 1] = 0; // natural ends
    return c;
}

SplineCoefficients SetSystem3D(const std::vector<double>& y)
{
    const std::size_t n = y.size();
    SplineCoefficients s{std::vector<double>(n, 0.0), std::vector<double>(n, 0.0),
                         std::vector<double>(n, 0.0), std::vector<double>(n, 0.0)};
    if (n < 2)
        return s;
    s.SplineC = splineCurvatures(y);
    for (std::size_t i = 1; i < n; ++i) {
        const SplinePiece p = splinePiece(y.data(), s.SplineC.data(), i);
        s.SplineA[i] = p.a;
        s.SplineB[i] = p.b;
        s.SplineD[i] = p.d;
    }
    return s;
}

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
        SplineResult out = spline(scaledBy(y, -exponent));
        for (std::vector<double>* v : {&out.SplineA, &out.SplineB, &out.SplineC, &out.SplineD,
                                       &out.SplineValues, &out.SplineDerivative})
            scaleInPlace(*v, exponent);
        out.SplineMax = std::ldexp(out.SplineMax, exponent);
        out.SplineDerivativeMax = std::ldexp(out.SplineDerivativeMax, exponent);
        return out;
    }

    constexpr int samplesPerInterval = SplineSamplesPerInterval;
    SplineResult out;
    static_cast<SplineCoefficients&>(out) = SetSystem3D(y);
    if (y.size() < 2)
        return out;

    const std::size_t count = samplesPerInterval * (y.size() - 1);
    resizeOutput(out.SplineValues, count);
    resizeOutput(out.SplineDerivative, count);
    double* values = out.SplineValues.data();
    double* slopes = out.SplineDerivative.data();
    // Intervals are independent: each piece samples its own and finds its own extremes.
    std::vector<double> largest(parallelThreads(), 0.0), largestSlope(parallelThreads(), 0.0);
    parallelFor(y.size() - 1, 2048, 1, [&](std::size_t piece, std::size_t begin, std::size_t end) {
        for (std::size_t i = begin + 1; i <= end; ++i) {
            const double A = out.SplineA[i], B = out.SplineB[i], C = out.SplineC[i],
                         D = out.SplineD[i];
            std::size_t sample = samplesPerInterval * (i - 1);
            for (int s = 1; s <= samplesPerInterval; ++s, ++sample) {
                // F3 and F3p, written out: a call to an exported function is not inlined in
                // position-independent code.
                const long double t = sampleOffset(i, s);
                values[sample] = cubicAt(t, A, B, C, D);
                slopes[sample] = slopeAt(t, B, C, D);
            }
        }
        const std::size_t first = samplesPerInterval * begin;
        const std::size_t length = samplesPerInterval * (end - begin);
        largest[piece] = largestMagnitude(values + first, length);
        largestSlope[piece] = largestMagnitude(slopes + first, length);
    });
    out.SplinePointCount = count;
    for (std::size_t piece = 0; piece < largest.size(); ++piece) {
        out.SplineMax = largerMagnitude(out.SplineMax, largest[piece]);
        out.SplineDerivativeMax = largerMagnitude(out.SplineDerivativeMax, largestSlope[piece]);
    }
    return out;
}

} // namespace korvant
