// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <functional>
#include <memory>

namespace korvant {

// Helpers from the process's thread pool that run batches of jobs together
// with the calling thread. The pool keeps its threads between tasks, so a
// file read in a few milliseconds does not spend them on starting threads.
class WorkerTeam
{
public:
    // Up to `helpers` helpers besides the calling thread, no more than the
    // pool has threads for; with none the calling thread runs every job.
    explicit WorkerTeam(unsigned helpers);
    ~WorkerTeam();
    WorkerTeam(const WorkerTeam&) = delete;
    WorkerTeam& operator=(const WorkerTeam&) = delete;

    // job(i) for every i < count, on the helpers and the calling thread;
    // returns when all are done, rethrowing the first exception a job threw.
    // The calling thread takes jobs too, so a busy pool only makes it slower.
    void run(std::size_t count, const std::function<void(std::size_t)>& job);

    std::size_t helpers() const { return helpers_; }

    struct Batch;

private:
    std::size_t helpers_;
    std::shared_ptr<Batch> batch_;
};

} // namespace korvant
