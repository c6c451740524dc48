// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <cstddef>
#include <exception>
#include <thread>
#include <vector>

namespace korvant {

// The most pieces parallelFor cuts a range into.
inline std::size_t parallelPieceLimit()
{
    return std::max(1u, std::thread::hardware_concurrency());
}

// Runs work(piece, begin, end) over 0..count-1 cut into pieces of at least minPiece
// elements (begins a multiple of align), one per hardware thread at most, and returns
// when every piece is done; the calling thread takes the first piece. The first
// exception a piece throws is raised again here. Returns the number of pieces.
template <class Work>
std::size_t parallelFor(std::size_t count, std::size_t minPiece, std::size_t align, Work&& work)
{
    const std::size_t threads = parallelPieceLimit();
    std::size_t pieces =
        std::clamp<std::size_t>(count / std::max<std::size_t>(minPiece, 1), 1, threads);
    const std::size_t a = std::max<std::size_t>(align, 1);
    // Rounded up, so the pieces never outnumber the threads counted above.
    const std::size_t size = ((count + pieces - 1) / pieces + a - 1) / a * a;
    pieces = size == 0 ? 1 : (count + size - 1) / size;
    if (pieces <= 1) {
        work(std::size_t{0}, std::size_t{0}, count);
        return 1;
    }
    std::vector<std::exception_ptr> errors(pieces);
    auto run = [&](std::size_t piece) {
        try {
            work(piece, piece * size, std::min(count, (piece + 1) * size));
        } catch (...) {
            errors[piece] = std::current_exception();
        }
    };
    {
        std::vector<std::jthread> helpers;
        helpers.reserve(pieces - 1);
        for (std::size_t piece = 1; piece < pieces; ++piece)
            helpers.emplace_back(run, piece);
        run(0);
    } // the helpers join here
    for (const std::exception_ptr& e : errors)
        if (e)
            std::rethrow_exception(e);
    return pieces;
}

} // namespace korvant
