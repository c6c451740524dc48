// SPDX-License-Identifier: GPL-3.0-or-later
#include "numeric/Spline.h"

#include "NoisySignal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using korvant::F3;
using korvant::F3p;
using korvant::spline;
using korvant::SplineResult;

// Tests the natural cubic spline through values at u = 0, 1, 2 and so on. Piece i, counted from 1,
// covers u from i - 1 to i and is A + B·t + C·t² + D·t³ with t = u - i, so t runs from -1 to 0 and
// A is the value at the right knot. Each piece is sampled 50 times, at steps of 1/50 ending on
// that knot. Small cases are worked by hand, larger ones are held to the spline equations, and the
// tridiagonal solver is also tested alone.
TEST(Spline, ThreeValuesRiseAndFall)
{
    const SplineResult r = spline({0, 1, 0});
    // The only inner equation is 4·C[1] + C[2] = 3·(0 - 2·1 + 0) = -6, and the natural end sets
    // C[2] to 0, which gives -1.5. D follows as a third of the change in C: -1.5/3 = -0.5, then (0
    // + 1.5)/3 = 0.5.
    EXPECT_DOUBLE_EQ(r.SplineC[1], -1.5);
    EXPECT_DOUBLE_EQ(r.SplineC[2], 0);
    EXPECT_DOUBLE_EQ(r.SplineB[1], 0);
    EXPECT_DOUBLE_EQ(r.SplineD[1], -0.5);
    EXPECT_DOUBLE_EQ(r.SplineB[2], -1.5);
    EXPECT_DOUBLE_EQ(r.SplineD[2], 0.5);
    EXPECT_EQ(r.SplineA[1], 1);
    EXPECT_EQ(r.SplineA[2], 0);

    ASSERT_EQ(r.SplinePointCount, 100u);
    ASSERT_EQ(r.SplineValues.size(), 100u);
    ASSERT_EQ(r.SplineDerivative.size(), 100u);
    EXPECT_NEAR(r.SplineValues[0], 0.03, 1e-3); // u = 0.02, just above the unsampled first knot
    EXPECT_EQ(r.SplineValues[49], 1);           // u = 1
    EXPECT_EQ(r.SplineValues[99], 0);           // u = 2
    EXPECT_NEAR(F3p(r, 1, 0.0), 1.5, 1e-15);    // u = 0 itself is not sampled
    EXPECT_NEAR(r.SplineDerivative[49], 0, 1e-15);
    EXPECT_NEAR(r.SplineDerivative[99], -1.5, 1e-15);
    EXPECT_EQ(r.SplineMax, 1);
    EXPECT_NEAR(r.SplineDerivativeMax, 1.5, 1e-3);
}

TEST(Spline, StraightLineComesBackWithItsSlope)
{
    // Two values make one piece with no inner knot, so there is no equation to solve; three give a
    // single equation.
    for (std::size_t n : {2u, 3u, 10u}) {
        SCOPED_TRACE(n);
        std::vector<double> y(n);
        for (std::size_t k = 0; k < n; ++k)
            y[k] = 3 - 0.5 * static_cast<double>(k);
        const SplineResult r = spline(y);
        ASSERT_EQ(r.SplinePointCount, 50 * (n - 1));
        ASSERT_EQ(r.SplineValues.size(), r.SplinePointCount);
        // Index 0 is left out because the pieces are numbered from 1.
        for (std::size_t i = 1; i < n; ++i) {
            EXPECT_NEAR(r.SplineC[i], 0, 1e-15);
            EXPECT_NEAR(r.SplineD[i], 0, 1e-15);
        }
        for (std::size_t s = 0; s < r.SplinePointCount; ++s) {
            const double u = static_cast<double>(s + 1) / 50;
            EXPECT_NEAR(r.SplineValues[s], 3 - 0.5 * u, 1e-14);
            EXPECT_NEAR(r.SplineDerivative[s], -0.5, 1e-14);
        }
        EXPECT_DOUBLE_EQ(r.SplineDerivativeMax, 0.5);
        // The value 3 at u = 0 is not sampled; the first sample, at u = 0.02, gives 2.99.
        EXPECT_DOUBLE_EQ(r.SplineMax, 3 - 0.02 * 0.5);
    }
}

TEST(Spline, NaturalSplineThroughEveryKnot)
{
    // More values than a 16-bit sample count could take (50 · 1999 samples).
    const std::vector<double> y = noisySignal(2000);
    const SplineResult r = spline(y);
    const std::size_t n = y.size();
    ASSERT_EQ(r.SplinePointCount, 50 * (n - 1));
    ASSERT_EQ(r.SplineValues.size(), r.SplinePointCount);
    ASSERT_EQ(r.SplineDerivative.size(), r.SplinePointCount);
    // The last sample of a piece has t = 0, where only A is left, so the knots come back without
    // rounding error. For i = 1 that is sample 49.
    for (std::size_t i = 1; i < n; ++i)
        EXPECT_EQ(r.SplineValues[50 * i - 1], y[i]) << i;
    // Sample 50·(i-1) + s - 1 lies at u = i - 1 + s/50.
    for (std::size_t i : {1u, 2u, 777u, 1999u})
        for (std::size_t s : {1u, 17u, 50u}) {
            const double u = static_cast<double>(i - 1) + static_cast<double>(s) / 50;
            EXPECT_NEAR(r.SplineValues[50 * (i - 1) + s - 1], F3(r, i, u), 1e-12) << i << " " << s;
            EXPECT_NEAR(r.SplineDerivative[50 * (i - 1) + s - 1], F3p(r, i, u), 1e-12) << i;
        }

    // Unit-spacing spline equations at the inner knots, continuous slope at every knot.
    for (std::size_t i = 1; i + 1 < n; ++i) {
        // The factor (i > 1) drops the left neighbour at the first inner knot, where the end
        // condition leaves no such unknown in the equation.
        EXPECT_NEAR(r.SplineC[i - 1] * (i > 1) + 4 * r.SplineC[i] + r.SplineC[i + 1],
                    3 * (y[i + 1] - 2 * y[i] + y[i - 1]), 1e-12)
            << i;
        const double knot = static_cast<double>(i);
        // Evaluates the following piece at its left end, t = -1, where all four coefficients
        // count. Together with the exact right ends this shows that neighbouring pieces meet.
        EXPECT_NEAR(F3(r, i + 1, knot), y[i], 1e-13) << i;
        EXPECT_NEAR(F3p(r, i, knot), F3p(r, i + 1, knot), 1e-12) << i;
    }

    // Natural ends: S'' = 2C + 6D·t vanishes at t = -1 of the first interval and t = 0 of the last.
    EXPECT_NEAR(2 * r.SplineC[1] - 6 * r.SplineD[1], 0, 1e-12);
    // The last piece ends at t = 0, where S'' is just 2C, so the natural end is an exact zero.
    EXPECT_EQ(r.SplineC[n - 1], 0);
}

TEST(Spline, LargestMagnitudesCoverTheOvershootBetweenKnots)
{
    const SplineResult r = spline({0, 1, 1, 0});
    double largest = 0, largestSlope = 0;
    for (std::size_t s = 0; s < r.SplinePointCount; ++s) {
        largest = std::max(largest, std::fabs(r.SplineValues[s]));
        largestSlope = std::max(largestSlope, std::fabs(r.SplineDerivative[s]));
    }
    EXPECT_EQ(r.SplineMax, largest);
    EXPECT_EQ(r.SplineDerivativeMax, largestSlope);
    // By symmetry C[1] = C[2] = -3/5 = -0.6, so D[2] = 0 and B[2] = -0.6. At t = -0.5 the middle
    // piece is 1 + 0.3 - 0.15 = 1.15.
    EXPECT_NEAR(r.SplineMax, 1.15, 1e-12); // at u = 1.5, above both knots
}

TEST(Spline, HugeValuesStillPassThroughTheKnots)
{
    // The second differences of these values overflow a double; the slopes near the ends
    // really are beyond it (about 3e308).
    const std::vector<double> y{1e308, -1e308, 1e308};
    const SplineResult r = spline(y);
    ASSERT_EQ(r.SplinePointCount, 100u);
    EXPECT_EQ(r.SplineValues[49], y[1]);
    EXPECT_EQ(r.SplineValues[99], y[2]);
    EXPECT_TRUE(std::all_of(r.SplineValues.begin(), r.SplineValues.end(),
                            [](double v) { return std::isfinite(v); }));
    // Infinite slopes are accepted here, as the true ones do not fit a double; NaN would mean that
    // two infinities had met in the calculation.
    EXPECT_TRUE(std::none_of(r.SplineDerivative.begin(), r.SplineDerivative.end(),
                             [](double v) { return std::isnan(v); }));
    // The column is symmetric about the middle knot, so the slope there is 0. The tolerance is
    // 1e-15 of the values' size.
    EXPECT_NEAR(r.SplineDerivative[49], 0, 1e293);
}

TEST(Spline, FewerThanTwoValuesGiveNoSamples)
{
    for (const std::vector<double>& y : {std::vector<double>{}, std::vector<double>{4.25}}) {
        const SplineResult r = spline(y);
        EXPECT_EQ(r.SplinePointCount, 0u);
        EXPECT_TRUE(r.SplineValues.empty());
        EXPECT_TRUE(r.SplineDerivative.empty());
        EXPECT_EQ(r.SplineMax, 0);
        EXPECT_EQ(r.SplineDerivativeMax, 0);
        // The coefficient array keeps one entry per value even when there is no piece to sample.
        EXPECT_EQ(r.SplineA.size(), y.size());
    }
}

TEST(Spline, ThomasSolverSolvesForTheInnerUnknowns)
{
    // 4x1 + x2 = 6, x1 + 4x2 + x3 = 12, x2 + 4x3 = 14: x = 1, 2, 3. Ends are not unknowns.
    const std::vector<double> sub{9, 9, 1, 1, 9}, super{9, 1, 1, 9, 9};
    std::vector<double> diagonal{9, 4, 4, 4, 9}, d{9, 6, 12, 14, 9};
    // The right-hand side d is overwritten with the solution, its two end entries staying as they
    // were.
    korvant::System_3D(sub, diagonal, super, d);
    EXPECT_DOUBLE_EQ(d[1], 1);
    EXPECT_DOUBLE_EQ(d[2], 2);
    EXPECT_DOUBLE_EQ(d[3], 3);
    EXPECT_EQ(d[0], 9);
    EXPECT_EQ(d[4], 9);
}
