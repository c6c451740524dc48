// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace korvant {

// A few threads kept for the length of one task, which run its batches of
// jobs together with the calling thread. Cheaper than threads per batch
// when a file is read in several batches.
class WorkerTeam
{
public:
    // Up to `threads` helpers, as many as the system gives (maybe none: the
    // calling thread then runs every job).
    explicit WorkerTeam(unsigned threads);
    ~WorkerTeam();
    WorkerTeam(const WorkerTeam&) = delete;
    WorkerTeam& operator=(const WorkerTeam&) = delete;

    // job(i) for every i < count, on the helpers and the calling thread;
    // returns when all are done, rethrowing the first exception a job threw.
    void run(std::size_t count, const std::function<void(std::size_t)>& job);

    std::size_t helpers() const { return threads_.size(); }

private:
    void work();
    // Takes jobs of the current batch until none is left; under the lock.
    void takeJobs(std::unique_lock<std::mutex>& lock);

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable finished_;
    const std::function<void(std::size_t)>* job_ = nullptr;
    std::size_t count_ = 0;
    std::size_t next_ = 0;
    std::size_t done_ = 0;
    std::uint64_t batch_ = 0;
    bool stop_ = false;
    std::exception_ptr error_;
    std::vector<std::jthread> threads_;
};

} // namespace korvant
