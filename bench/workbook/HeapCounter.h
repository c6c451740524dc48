// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace korvant::bench {

// Counts the heap bytes that every malloc and free of the process (Qt,
// libzip and zlib included) takes and gives back from the start of
// counting; stopping returns the most that were in use at once. Blocks
// allocated before the start and freed while counting lower the count, so
// the peak errs low by at most their size. Off, the counter costs a branch.
void startCounting();
std::int64_t stopCounting();

} // namespace korvant::bench
