// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/core/Parallel.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace korvant {

// Runs the first-order recurrence x[k] = step(k, x[k-1]) for k = 0..count-1 from x[-1] = start,
// handing each result to store(k, x[k]), on every core and with exactly the numbers of the
// plain loop. It suits recurrences that forget their start, as the sweeps of a diagonally
// dominant three-diagonal system do: each chunk runs once from an arbitrary start, then the
// true chain is followed from the chunk's true start only until it meets that run bit for
// bit, after which both are the same computation. step(k, x) must read nothing that store
// writes for another k.
template <class Step, class Store>
void runRecurrence(std::size_t count, double start, Step&& step, Store&& store)
{
    constexpr std::size_t Chunk = std::size_t{1} << 16;
    const std::size_t chunks = (count + Chunk - 1) / Chunk;
    auto chunkEnd = [&](std::size_t c) { return std::min(count, (c + 1) * Chunk); };
    if (chunks <= 1) {
        double x = start;
        for (std::size_t k = 0; k < count; ++k)
            store(k, x = step(k, x));
        return;
    }
    // Each chunk's end when run from zero (the first from the true start).
    std::vector<double> ends(chunks);
    parallelFor(chunks, 1, 1, [&](std::size_t, std::size_t begin, std::size_t end) {
        for (std::size_t c = begin; c < end; ++c) {
            double x = c == 0 ? start : 0.0;
            for (std::size_t k = c * Chunk; k < chunkEnd(c); ++k)
                x = step(k, x);
            ends[c] = x;
        }
    });
    // The true start of every chunk, in order; a chain usually meets its run within a few
    // dozen steps.
    std::vector<double> starts(chunks);
    starts[0] = start;
    for (std::size_t c = 1; c < chunks; ++c) {
        starts[c] = ends[c - 1]; // true by now
        double truth = starts[c];
        double run = 0.0;
        bool met = false;
        for (std::size_t k = c * Chunk; k < chunkEnd(c) && !met; ++k) {
            truth = step(k, truth);
            run = step(k, run);
            met = std::bit_cast<std::uint64_t>(truth) == std::bit_cast<std::uint64_t>(run);
        }
        if (!met)
            ends[c] = truth;
    }
    parallelFor(chunks, 1, 1, [&](std::size_t, std::size_t begin, std::size_t end) {
        for (std::size_t c = begin; c < end; ++c) {
            double x = starts[c];
            for (std::size_t k = c * Chunk; k < chunkEnd(c); ++k)
                store(k, x = step(k, x));
        }
    });
}

} // namespace korvant
