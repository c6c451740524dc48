// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <vector>

namespace korvant {

// Largest absolute value of the elements, 0 for no elements (the same meaning as the KRV
// helper Maxa). Curves are divided by it so that they lie in -1..1. NaN if an element is NaN,
// so that a broken curve cannot pass for a sound one.
double largestMagnitude(const std::vector<double>& values);
double largestMagnitude(const double* values, std::size_t count);
// The largest of two such results, NaN kept.
double largerMagnitude(double a, double b);

} // namespace korvant
