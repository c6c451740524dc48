// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>

// How the spline's pieces and samples are formed, shared by the stored samples and the
// ones evaluated on demand, so that both give the same numbers to the last bit.

namespace korvant {

// Samples per interval, and the step between them in u.
inline constexpr int SplineSamplesPerInterval = 50;
inline constexpr double SplineSampleStep = 0.02;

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

// The offset t of sample s (1..50) of interval i from the interval's right knot. The sample
// position is formed at extended precision and stored as a double.
inline long double sampleOffset(std::size_t i, int s)
{
    const long double left = static_cast<long double>(i - 1);
    const double u = static_cast<double>(static_cast<long double>(s) * SplineSampleStep + left);
    return offset(i, u);
}

// The coefficients of interval i (1..N-1) from the values and the C coefficients.
struct SplinePiece
{
    double a;
    double b;
    double c;
    double d;
};

inline SplinePiece splinePiece(const double* y, const double* c, std::size_t i)
{
    // The step from the right knot to the left one.
    constexpr double h = -1.0;
    if (i == 1)
        return {y[1], (y[0] - y[1]) / h - 2 * c[1] * h / 3, c[1], -c[1] / (3 * h)};
    return {y[i], (y[i - 1] - y[i]) / h - h * c[i - 1] / 3 - 2 * h * c[i] / 3, c[i],
            (c[i - 1] - c[i]) / (3 * h)};
}

} // namespace korvant
