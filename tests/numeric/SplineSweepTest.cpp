// SPDX-License-Identifier: GPL-3.0-or-later
#include "numeric/Spline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

using namespace korvant;

namespace {

// The system for the C coefficients written out row by row and solved by the plain
// Thomas sweeps: what the coefficients were before the sweeps ran on every core.
std::vector<double> plainCurvatures(const std::vector<double>& y)
{
    const std::size_t n = y.size();
    std::vector<double> h(n, -1.0), r(n, 0.0), e(n, 0.0), f(n, 0.0), g(n, 0.0);
    h[0] = 0;
    for (std::size_t i = 1; i + 1 < n; ++i) {
        r[i] = (-(y[i] - y[i + 1])) / h[i + 1] + (y[i - 1] - y[i]) / h[i];
        e[i] = h[i] / 3;
        f[i] = (h[i] + h[i + 1]) * 2 / 3;
        g[i] = h[i + 1] / 3;
    }
    System_3D(e, f, g, r);
    r.resize(n);
    if (n > 0)
        r[n - 1] = 0;
    if (n > 0)
        r[0] = 0;
    return r;
}

std::vector<double> series(std::size_t n, int kind)
{
    std::mt19937_64 random(n + static_cast<std::size_t>(kind));
    std::uniform_real_distribution<double> unit(-1, 1);
    std::vector<double> y(n);
    for (std::size_t k = 0; k < n; ++k) {
        const double t = static_cast<double>(k);
        switch (kind) {
        case 0: // a noisy measurement
            y[k] = std::sin(t / 900) * 40 + unit(random);
            break;
        case 1: // values over many orders of magnitude
            y[k] = unit(random) * std::pow(10.0, static_cast<double>(k % 61) * 5 - 150);
            break;
        case 2: // steps: long flat runs, then a jump
            y[k] = static_cast<double>((k / 70000) % 3) * 1e6;
            break;
        default: // alternating extremes
            y[k] = (k % 2 == 0 ? 1 : -1) * 1e200;
        }
    }
    return y;
}

bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

// The sweeps run in chunks on every core; a chunk whose start was guessed wrong would give
// other coefficients than the plain loop, and every sample after them.
TEST(SplineSweeps, SameCoefficientsAsThePlainLoopToTheLastBit)
{
    for (const std::size_t n : {std::size_t{3}, std::size_t{4}, std::size_t{70000},
                                std::size_t{65538}, std::size_t{400001}}) {
        for (int kind = 0; kind < 4; ++kind) {
            const std::vector<double> y = series(n, kind);
            const std::vector<double> expected = plainCurvatures(y);
            const std::vector<double> got = splineCurvatures(y);
            ASSERT_EQ(got.size(), n);
            std::size_t differing = 0;
            for (std::size_t i = 0; i < n; ++i)
                differing += sameBits(got[i], expected[i]) ? 0 : 1;
            EXPECT_EQ(differing, 0u) << "n " << n << " kind " << kind;
        }
    }
}
