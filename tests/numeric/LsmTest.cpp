// SPDX-License-Identifier: GPL-3.0-or-later
#include "numeric/Lsm.h"

#include "NoisySignal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

using korvant::mnk;
using korvant::MnkResult;

namespace {

// Tests the polynomial least-squares fit in three ways: on values lying exactly on a known
// polynomial, on short or extreme columns where the degree drops or sums overflow, and on noisy
// columns against a second fit computed here. Coefficients run from the constant term upwards, in
// powers of the index k counted from 0. The second fit uses another method and long double, so
// that an error of the tested one is unlikely to show up in both.
struct PolynomialCase
{
    std::vector<double> coefficients; // of the polynomial in k that the values lie on
    int m;
    std::size_t n;
};

// Horner's scheme from the highest coefficient down. For {5, -3, 1} at k = 2 the steps are 1, 1·2
// - 3 = -1 and -1·2 + 5 = 3. The test l-- > 0 lets the unsigned index reach 0 without wrapping
// inside the loop.
double polynomial(const std::vector<double>& c, double k)
{
    double v = 0;
    for (std::size_t l = c.size(); l-- > 0;)
        v = v * k + c[l];
    return v;
}

// Horner's scheme on the derivative's coefficients l·c[l], stopping at l = 1 because the constant
// term has no slope. For {5, -3, 1} at k = 2 it gives 2, then 2·2 - 3 = 1. A lone constant skips
// the loop and gives 0.
double slope(const std::vector<double>& c, double k)
{
    double v = 0;
    for (std::size_t l = c.size(); l-- > 1;)
        v = v * k + static_cast<double>(l) * c[l];
    return v;
}

} // namespace

TEST(Mnk, ValuesOnAPolynomialOfAtMostTheDegreeComeBackWithTheirDerivative)
{
    const PolynomialCase cases[] = {
        {{1, 2}, 1, 10},           // y = 2k + 1: derivative 2 everywhere
        {{-4, 0.5}, 3, 40},        // a straight line under a higher degree
        {{5, -3, 1}, 2, 30},       // a parabola, exact degree
        {{1, 0, 0, -0.01}, 5, 25}, // a cubic under degree 5
        {{1e300, 2e300}, 1, 10},   // values whose weighted sums would overflow
        {{1e307}, 3, 50},
    };
    for (const PolynomialCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "m=" << c.m << " n=" << c.n);
        std::vector<double> y(c.n);
        for (std::size_t k = 0; k < c.n; ++k)
            y[k] = polynomial(c.coefficients, static_cast<double>(k));
        const MnkResult r = mnk(y, c.m);
        // The requested degree is reported even when the values lie on a lower one: the straight
        // line fitted with m = 3 still gives 3.
        EXPECT_EQ(r.degree, c.m);
        ASSERT_EQ(r.LsmValues.size(), c.n);
        ASSERT_EQ(r.LsmDerivative.size(), c.n);
        double largest = 0, largestSlope = 0;
        for (std::size_t k = 0; k < c.n; ++k) {
            const double x = static_cast<double>(k);
            EXPECT_NEAR(r.LsmValues[k], y[k], 1e-8 * (1 + std::fabs(y[k])));
            const double expectedSlope = slope(c.coefficients, x);
            // The constant term belongs in the tolerance because rounding in the slope grows with
            // the size of the values. For the constant 1e307 the true slope is 0, and a bound of
            // 1e-8 alone could not be met.
            EXPECT_NEAR(r.LsmDerivative[k], expectedSlope,
                        1e-8 * (1 + std::fabs(expectedSlope) + std::fabs(c.coefficients[0])));
            largest = std::max(largest, std::fabs(r.LsmValues[k]));
            largestSlope = std::max(largestSlope, std::fabs(r.LsmDerivative[k]));
        }
        // Exact equality holds only if the maxima are taken over the returned samples themselves,
        // not over a finer grid or before a last rounding.
        EXPECT_EQ(r.LsmMax, largest);
        EXPECT_EQ(r.LsmDerivativeMax, largestSlope);
    }
}

// n values determine a polynomial of degree n - 1 at most, so the degree is capped there: 2 for
// three values, 1 for two, 0 for one, and -1 when there is nothing to fit.
TEST(Mnk, TooFewValuesLowerTheDegreeToTheInterpolatingPolynomial)
{
    // 0, 1, 0 lies on P(k) = 2k - k², whatever degree above 1 is asked for.
    for (int m : {2, 7, 10}) {
        const MnkResult r = mnk({0, 1, 0}, m);
        EXPECT_EQ(r.degree, 2);
        ASSERT_EQ(r.LsmCoefficients.size(), 3u);
        EXPECT_NEAR(r.LsmCoefficients[0], 0, 1e-12);
        EXPECT_NEAR(r.LsmCoefficients[1], 2, 1e-12);
        EXPECT_NEAR(r.LsmCoefficients[2], -1, 1e-12);
        // P'(k) = 2 - 2k gives 2, 0 and -2 at the three points, so the largest slope magnitude is
        // 2 although the last slope is negative.
        EXPECT_NEAR(r.LsmDerivative[0], 2, 1e-12);
        EXPECT_NEAR(r.LsmDerivative[1], 0, 1e-12);
        EXPECT_NEAR(r.LsmDerivative[2], -2, 1e-12);
        EXPECT_NEAR(r.LsmMax, 1, 1e-12);
        EXPECT_NEAR(r.LsmDerivativeMax, 2, 1e-12);
    }

    const MnkResult two = mnk({3, 5}, 7);
    EXPECT_EQ(two.degree, 1);
    EXPECT_NEAR(two.LsmValues[0], 3, 1e-12);
    EXPECT_NEAR(two.LsmValues[1], 5, 1e-12);
    EXPECT_NEAR(two.LsmDerivative[0], 2, 1e-12);
    EXPECT_NEAR(two.LsmDerivative[1], 2, 1e-12);

    // A single value must come back exactly, hence the comparisons without tolerance. The maximum
    // is a magnitude: 3.5 for -3.5.
    const MnkResult one = mnk({-3.5}, 5);
    EXPECT_EQ(one.degree, 0);
    EXPECT_EQ(one.LsmValues, std::vector<double>{-3.5});
    EXPECT_EQ(one.LsmDerivative, std::vector<double>{0});
    EXPECT_EQ(one.LsmMax, 3.5);
    EXPECT_EQ(one.LsmDerivativeMax, 0);

    const MnkResult none = mnk({}, 5);
    EXPECT_EQ(none.degree, -1);
    EXPECT_TRUE(none.LsmValues.empty());
    EXPECT_TRUE(none.LsmDerivative.empty());
    EXPECT_EQ(none.LsmMax, 0);
    EXPECT_EQ(none.LsmDerivativeMax, 0);
}

TEST(Mnk, OutputsStayFiniteWhereTheFitBreaksDown)
{
    const double infinity = std::numeric_limits<double>::infinity();
    const double largest = std::numeric_limits<double>::max();
    const std::vector<double> columns[] = {noisySignal(11),
                                           noisySignal(300000),
                                           {1, infinity, 2, 3},
                                           // the fitted line would pass beyond ±largest
                                           {-largest, -largest, largest, largest}};
    for (const std::vector<double>& y : columns) {
        SCOPED_TRACE(y.size());
        // Both four-value columns get a straight line, the noisy ones degree 10, which for 11
        // values is the interpolating polynomial. For the ±largest column the exact line has slope
        // 0.8·largest and reaches 1.2·largest at the ends, beyond what a double holds.
        const MnkResult r = mnk(y, y.size() == 4 ? 1 : 10);
        EXPECT_TRUE(std::isfinite(r.LsmMax));
        EXPECT_TRUE(std::isfinite(r.LsmDerivativeMax));
        EXPECT_TRUE(std::all_of(r.LsmValues.begin(), r.LsmValues.end(),
                                [](double v) { return std::isfinite(v); }));
        EXPECT_TRUE(std::all_of(r.LsmDerivative.begin(), r.LsmDerivative.end(),
                                [](double v) { return std::isfinite(v); }));
    }
}

namespace {

// Independent reference: least squares in x = 2k/(N-1) - 1 by Householder QR in long double.
// Returns P and dP/dk at every k.
void referenceFit(const std::vector<double>& y, int m, std::vector<long double>& values,
                  std::vector<long double>& slopes)
{
    // d is the number of coefficients. The column needs at least two values, or the scale below
    // divides by zero, and at least d values for the triangular system to have a unique solution.
    const std::size_t n = y.size(), d = static_cast<std::size_t>(m) + 1;
    const long double scale = 2.0L / static_cast<long double>(n - 1);
    std::vector<std::vector<long double>> col(d, std::vector<long double>(n));
    std::vector<long double> rhs(y.begin(), y.end());
    // Each col[j] holds x to the power j. With x between -1 and 1 the powers stay bounded, whereas
    // k itself at 25 values would reach 24^10, about 6e13, and spoil the conditioning.
    for (std::size_t k = 0; k < n; ++k) {
        const long double x = scale * k - 1;
        long double p = 1;
        for (std::size_t j = 0; j < d; ++j, p *= x)
            col[j][k] = p;
    }
    for (std::size_t j = 0; j < d; ++j) {
        long double norm = 0;
        for (std::size_t k = j; k < n; ++k)
            norm += col[j][k] * col[j][k];
        norm = std::sqrt(norm);
        // alpha takes the sign opposite to the diagonal element, so that the subtraction in v[0]
        // adds magnitudes and loses no digits.
        const long double alpha = col[j][j] > 0 ? -norm : norm;
        // v must be a copy, since the reflection below overwrites column j while still reading v.
        // Its element 0 corresponds to row j, hence the index k - j.
        std::vector<long double> v(col[j].begin() + j, col[j].end());
        v[0] -= alpha;
        long double vv = 0;
        for (long double e : v)
            vv += e * e;
        // Subtracts twice the projection on v from the target. Rows above j are left alone because
        // they already hold finished rows of the triangle.
        auto reflect = [&](std::vector<long double>& target) {
            long double dot = 0;
            for (std::size_t k = j; k < n; ++k)
                dot += v[k - j] * target[k];
            const long double f = 2 * dot / vv;
            for (std::size_t k = j; k < n; ++k)
                target[k] -= f * v[k - j];
        };
        // Starting at j itself puts alpha on the diagonal and zeros, up to rounding, below it. The
        // right-hand side has to go through the same reflections, or it would no longer match the
        // triangle.
        for (std::size_t i = j; i < d; ++i)
            reflect(col[i]);
        reflect(rhs);
    }
    std::vector<long double> c(d);
    // Back substitution from the last row: c[r] needs every c[i] with i > r. The matrix is stored
    // by columns, so col[i][r] is row r, column i.
    for (std::size_t r = d; r-- > 0;) {
        long double s = rhs[r];
        for (std::size_t i = r + 1; i < d; ++i)
            s -= col[i][r] * c[i];
        c[r] = s / col[r][r];
    }
    values.assign(n, 0);
    slopes.assign(n, 0);
    for (std::size_t k = 0; k < n; ++k) {
        const long double x = scale * k - 1;
        long double v = 0, s = 0;
        for (std::size_t l = d; l-- > 0;) {
            v = v * x + c[l];
            if (l > 0)
                s = s * x + l * c[l];
        }
        values[k] = v;
        // The polynomial is in x, so the chain rule brings in dx/dk = scale to get the slope per
        // index step.
        slopes[k] = s * scale;
    }
}

// Largest magnitude, 0 for an empty column.
long double largest(const std::vector<long double>& v)
{
    long double m = 0;
    for (long double e : v)
        m = std::max(m, std::fabs(e));
    return m;
}

} // namespace

// Noisy columns against the reference, curves divided by their largest magnitudes as they are
// plotted. Up to degree 10 they agree to some 1e-14 (1e-12 at a million values); the bound
// leaves room for a long double no wider than double. A large constant part must not drown
// the variation of the values.
TEST(Mnk, NormalisedCurvesAgreeWithAnIndependentFit)
{
    const struct
    {
        std::size_t n;
        double offset;
    } cases[] = {{25, 0}, {1000, 0}, {65535, 0}, {25, 1e6}};
    // With 1e6 added, the normalised values all lie close to 1 and say little about the shape; the
    // slopes, which a constant does not change, are then the sensitive comparison.
    for (const auto& c : cases) {
        const std::size_t n = c.n;
        std::vector<double> y = noisySignal(n);
        for (double& v : y)
            v += c.offset;
        // Kept to show that ten fits in a row leave the caller's column untouched.
        const std::vector<double> original = y;
        for (int m = 1; m <= 10; ++m) {
            SCOPED_TRACE(testing::Message() << "n=" << n << " offset=" << c.offset << " m=" << m);
            const MnkResult r = mnk(y, m);
            ASSERT_EQ(r.degree, m);
            std::vector<long double> values, slopes;
            referenceFit(y, m, values, slopes);
            // Each curve is divided by its own maximum, so an error in LsmMax or LsmDerivativeMax
            // shows up here as well as one in the samples.
            const long double valueMax = largest(values), slopeMax = largest(slopes);
            double worstValue = 0, worstSlope = 0;
            for (std::size_t k = 0; k < n; ++k) {
                worstValue = std::max<double>(
                    worstValue, std::fabs(r.LsmValues[k] / r.LsmMax - values[k] / valueMax));
                worstSlope =
                    std::max<double>(worstSlope, std::fabs(r.LsmDerivative[k] / r.LsmDerivativeMax -
                                                           slopes[k] / slopeMax));
            }
            EXPECT_LT(worstValue, 1e-10);
            EXPECT_LT(worstSlope, 1e-10);
        }
        EXPECT_EQ(y, original);
    }
}
