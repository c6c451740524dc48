// SPDX-License-Identifier: GPL-3.0-or-later
#include "numeric/ExactScaling.h"

#include "numeric/LargestMagnitude.h"

#include <cmath>

namespace korvant {

int overflowExponent(const std::vector<double>& values, double limit)
{
    const double largest = largestMagnitude(values);
    // The negated comparison also sends a NaN here, and an infinity is refused since no power of
    // two brings it into range.
    if (!(largest > limit) || !std::isfinite(largest))
        return 0;
    int exponent = 0;
    // frexp leaves a mantissa in 0.5..1 with 1 excluded: 2^601 is 0.5 · 2^602, so the exponent is
    // 602.
    std::frexp(largest, &exponent);
    return exponent;
}

std::vector<double> scaledBy(const std::vector<double>& values, int exponent)
{
    std::vector<double> out(values);
    scaleInPlace(out, exponent);
    return out;
}

void scaleInPlace(std::vector<double>& values, int exponent)
{
    for (double& v : values)
        v = std::ldexp(v, exponent);
}

} // namespace korvant
