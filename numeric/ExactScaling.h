// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

namespace korvant {

// Both fits are linear in the values, and multiplying by a power of two is exact, so values
// large enough to overflow the intermediate sums are fitted scaled down and the results
// scaled back: the numbers are those of the unscaled fit wherever that one does not overflow.

// The exponent e with largest magnitude · 2^-e below 1 when that magnitude exceeds limit
// (and is finite), otherwise 0.
int overflowExponent(const std::vector<double>& values, double limit);

// values · 2^exponent, element by element.
std::vector<double> scaledBy(const std::vector<double>& values, int exponent);
void scaleInPlace(std::vector<double>& values, int exponent);

} // namespace korvant
