// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/Parallel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace korvant {
namespace {

// Fault guarded: a piece size rounded down made one piece more than there are threads, and
// the callers' per-piece arrays (sized by the thread count) were written past their end.
TEST(Parallel, PiecesCoverTheRangeOnceAndStayWithinTheLimit)
{
    const std::size_t limit = parallelThreads();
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

// A job that throws must not leave the batch waiting for it, nor keep the
// team from running the next batch.
TEST(Parallel, TeamRaisesTheFirstFailureAndRunsTheNextBatch)
{
    ParallelTeam team(parallelThreads());
    std::atomic<int> ran = 0;
    EXPECT_THROW(team.run(64,
                          [&](std::size_t i) {
                              ++ran;
                              if (i % 7 == 3)
                                  throw std::runtime_error("piece");
                          }),
                 std::runtime_error);
    EXPECT_EQ(ran.load(), 64);
    std::vector<std::atomic<int>> seen(1000);
    team.run(seen.size(), [&](std::size_t i) { ++seen[i]; });
    for (const std::atomic<int>& s : seen)
        EXPECT_EQ(s.load(), 1);
}

// Teams on several threads at once share the pool; each still finishes its
// own jobs, also when the pool has no helper left to lend.
TEST(Parallel, TeamsOnSeveralThreadsFinish)
{
    std::vector<std::thread> callers;
    std::atomic<long> sum = 0;
    for (int t = 0; t < 8; ++t)
        callers.emplace_back([&] {
            for (int round = 0; round < 20; ++round)
                parallelFor(100000, 1000, 1,
                            [&](std::size_t, std::size_t b, std::size_t e) { sum += long(e - b); });
        });
    for (std::thread& c : callers)
        c.join();
    EXPECT_EQ(sum.load(), 8L * 20 * 100000);
}

// The producing end of a pipeline waits for its consumer: it must get a
// thread of its own even when every thread of the pool is taken.
TEST(Parallel, BackgroundTasksStartWhileOthersWait)
{
    std::mutex m;
    std::condition_variable cv;
    int released = 0;
    const std::size_t count = parallelThreads() + 2;
    std::vector<BackgroundTask> waiting;
    for (std::size_t i = 0; i < count; ++i)
        waiting.emplace_back([&] {
            std::unique_lock lock(m);
            cv.wait(lock, [&] { return released != 0; });
        });
    BackgroundTask releaser([&] {
        const std::lock_guard lock(m);
        released = 1;
        cv.notify_all();
    });
    releaser.wait();
    for (BackgroundTask& task : waiting)
        task.wait();
    BackgroundTask failing([] { throw std::runtime_error("background"); });
    EXPECT_THROW(failing.wait(), std::runtime_error);
}

// Work started detached runs on another thread while its caller goes on.
TEST(Parallel, DetachedWorkRunsWhileTheCallerGoesOn)
{
    std::mutex m;
    std::condition_variable cv;
    bool released = false;
    bool done = false;
    runDetached([&] {
        std::unique_lock lock(m);
        cv.wait_for(lock, std::chrono::seconds(30), [&] { return released; });
        done = released;
        cv.notify_all();
    });
    std::unique_lock lock(m);
    released = true;
    cv.notify_all();
    EXPECT_TRUE(cv.wait_for(lock, std::chrono::seconds(30), [&] { return done; }));
}

} // namespace
} // namespace korvant
