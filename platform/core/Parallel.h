// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The one way the suite runs work on several cores. Plain C++ with no Qt, so
// that the numeric code, which depends on nothing else, shares it with the
// readers. Every thread comes from one process-wide pool that keeps its
// threads between tasks: a file read in a few milliseconds does not spend
// them on starting threads.

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>

namespace korvant {

// The threads parallel work uses at most, the calling thread included:
// the processors this process may run on, counted once.
std::size_t parallelThreads();

// A calling thread and up to threads - 1 helpers from the pool that run
// batches of jobs together.
class ParallelTeam
{
public:
    // threads in all, the calling thread counted: at least 1, at most
    // parallelThreads().
    explicit ParallelTeam(std::size_t threads);
    ~ParallelTeam();
    ParallelTeam(const ParallelTeam&) = delete;
    ParallelTeam& operator=(const ParallelTeam&) = delete;

    // job(i) for every i < count; returns when all are done, rethrowing the
    // first exception a job threw. The calling thread takes jobs too, so a
    // busy pool only makes the batch slower, never stalls it.
    void run(std::size_t count, const std::function<void(std::size_t)>& job);

    std::size_t threads() const { return threads_; }

    struct Batch;

private:
    std::size_t threads_;
    std::shared_ptr<Batch> batch_;
};

// Runs work(piece, begin, end) over 0..count-1 cut into pieces of at least
// minPiece elements (begins a multiple of align), no more pieces than
// parallelThreads(), and returns when every piece is done; the calling thread
// takes a piece too. The first exception a piece throws is raised again here.
// Returns the number of pieces.
template <class Work>
std::size_t parallelFor(std::size_t count, std::size_t minPiece, std::size_t align, Work&& work)
{
    std::size_t pieces =
        std::clamp<std::size_t>(count / std::max<std::size_t>(minPiece, 1), 1, parallelThreads());
    const std::size_t a = std::max<std::size_t>(align, 1);
    // Rounded up, so the pieces never outnumber the threads counted above.
    const std::size_t size = ((count + pieces - 1) / pieces + a - 1) / a * a;
    pieces = size == 0 ? 1 : (count + size - 1) / size;
    if (pieces <= 1) {
        work(std::size_t{0}, std::size_t{0}, count);
        return 1;
    }
    ParallelTeam(pieces).run(pieces, [&](std::size_t piece) {
        work(piece, piece * size, std::min(count, (piece + 1) * size));
    });
    return pieces;
}

// One piece of work that starts at once on a thread of the pool (one more
// thread when none is free), for work that waits on others, such as the
// producing end of a pipeline. Destroying the task waits for it.
class BackgroundTask
{
public:
    explicit BackgroundTask(std::function<void()> work);
    ~BackgroundTask();
    BackgroundTask(const BackgroundTask&) = delete;
    BackgroundTask& operator=(const BackgroundTask&) = delete;
    BackgroundTask(BackgroundTask&&) noexcept;
    BackgroundTask& operator=(BackgroundTask&&) noexcept;

    // Waits for the work to end; rethrows what it threw, once.
    void wait();

    struct State;

private:
    std::shared_ptr<State> state_;
};

// Starts work on a thread of the pool and returns at once, for work that no one waits for
// (letting go of a file that is done with). The pool runs it before the process ends.
void runDetached(std::function<void()> work);

} // namespace korvant
