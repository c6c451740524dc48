// SPDX-License-Identifier: GPL-3.0-or-later
#include "numeric/LargestMagnitude.h"

#include <cmath>

namespace korvant {

double largestMagnitude(const std::vector<double>& values)
{
    return largestMagnitude(values.data(), values.size());
}

double largerMagnitude(double a, double b)
{
    // Without this test a NaN in a would be lost: a > b is false for it, so b would be returned.
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) ? a : b;
    return a > b ? a : b;
}

double largestMagnitude(const double* values, std::size_t count)
{
    double largest = 0.0;
    for (std::size_t k = 0; k < count; ++k) {
        const double a = std::fabs(values[k]);
        // A NaN would fail the comparison below and be skipped; returning at once lets it win over
        // an infinity.
        if (std::isnan(a))
            return a;
        if (a > largest)
            largest = a;
    }
    return largest;
}

} // namespace korvant
