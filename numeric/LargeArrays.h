// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <vector>

namespace korvant {

// Sizes a fresh output array to count zeros. Arrays of several megabytes ask the system for
// large pages first: faulting fresh memory in 4 KiB pages costs more than the arithmetic
// that fills it. A hint only; the contents are the same either way.
void resizeOutput(std::vector<double>& values, std::size_t count);

} // namespace korvant
