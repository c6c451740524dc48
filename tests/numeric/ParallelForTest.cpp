// SPDX-License-Identifier: GPL-3.0-or-later
#include "numeric/ParallelFor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

namespace korvant {
namespace {

// Fault guarded: a piece size rounded down made one piece more than there are threads, and
// the callers' per-piece arrays (sized by the thread count) were written past their end.
TEST(ParallelFor, PiecesCoverTheRangeOnceAndStayWithinTheLimit)
{
    const std::size_t limit = parallelPieceLimit();
    for (std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{2047}, std::size_t{4096},
                              std::size_t{65534}, 2048 * limit + 1, 2048 * limit * 3 - 1}) {
        for (std::size_t align : {std::size_t{1}, std::size_t{50}}) {
            std::vector<std::atomic<int>> seen(count);
            std::mutex m;
            std::size_t highest = 0;
            const std::size_t pieces = parallelFor(
                count, 2048, align, [&](std::size_t piece, std::size_t b, std::size_t e) {
                    {
                        const std::lock_guard lock(m);
                        highest = std::max(highest, piece);
                    }
                    EXPECT_EQ(b % align, 0u);
                    for (std::size_t i = b; i < e; ++i)
                        ++seen[i];
                });
            EXPECT_LE(pieces, limit) << count << " " << align;
            EXPECT_LT(highest, limit) << count << " " << align;
            for (std::size_t i = 0; i < count; ++i)
                ASSERT_EQ(seen[i].load(), 1) << count << " " << i;
        }
    }
}

} // namespace
} // namespace korvant
