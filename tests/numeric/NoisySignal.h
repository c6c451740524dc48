// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cmath>
#include <cstddef>
#include <random>
#include <vector>

// A smooth curve plus uniform noise from a fixed seed, the same on every platform.
inline std::vector<double> noisySignal(std::size_t n, unsigned seed = 7)
{
    std::mt19937 random(seed);
    std::vector<double> y(n);
    for (std::size_t k = 0; k < n; ++k) {
        const double x = static_cast<double>(k) / static_cast<double>(n);
        const double noise = static_cast<double>(random()) / 4294967296.0 - 0.5;
        y[k] = 3 * std::sin(6 * x) + std::cos(17 * x) + 0.5 * noise + 2;
    }
    return y;
}
