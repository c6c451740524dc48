// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/WorkerTeam.h"

#include <QThreadPool>
#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <utility>

namespace korvant {

// The state of the batch at hand, shared with the helpers' tasks: a task
// that starts late, after its batch, finds no job left and ends.
struct WorkerTeam::Batch
{
    // Guards every field below; it is released only while a job runs.
    std::mutex mutex;
    std::condition_variable finished;
    // Borrowed from the caller of run, which stays there until every job has ended.
    const std::function<void(std::size_t)>* job = nullptr;
    std::size_t count = 0;
    std::size_t next = 0;
    std::size_t done = 0;
    std::exception_ptr error;

    // Takes jobs until none is left; under the lock.
    void takeJobs(std::unique_lock<std::mutex>& lock)
    {
        while (next < count) {
            const std::size_t i = next++;
            const std::function<void(std::size_t)>& run = *job;
            lock.unlock();
            std::exception_ptr failure;
            try {
                run(i);
            } catch (...) {
                failure = std::current_exception();
            }
            lock.lock();
            // Only the first failure is kept, and the remaining jobs still run. A failed job
            // counts as done too, or the wait in run would never end.
            if (failure && !error)
                error = failure;
            if (++done == count)
                finished.notify_all();
        }
    }
};

// One pool thread is left out of the limit: with 8 threads, a request for 16 helpers gives 7. The
// max keeps a negative difference from turning into a huge unsigned number.
WorkerTeam::WorkerTeam(unsigned helpers)
    : helpers_(std::min<std::size_t>(
          helpers, std::size_t(std::max(QThreadPool::globalInstance()->maxThreadCount() - 1, 0)))),
      batch_(std::make_shared<Batch>())
{
}

WorkerTeam::~WorkerTeam() = default;

void WorkerTeam::run(std::size_t count, const std::function<void(std::size_t)>& job)
{
    if (count == 0)
        return;
    {
        // A task left over from an earlier batch may be looking at these fields. If it comes after
        // the reset it simply joins in, as jobs are handed out through next. Calls to run must not
        // overlap, since they share this one batch.
        const std::lock_guard lock(batch_->mutex);
        batch_->job = &job;
        batch_->count = count;
        batch_->next = 0;
        batch_->done = 0;
        batch_->error = nullptr;
    }
    // The calling thread takes a job as well, so count - 1 helpers are enough; count is not 0
    // here.
    const std::size_t helpers = std::min(helpers_, count - 1);
    for (std::size_t h = 0; h < helpers; ++h)
        QThreadPool::globalInstance()->start([batch = batch_] {
            std::unique_lock lock(batch->mutex);
            batch->takeJobs(lock);
        });
    std::unique_lock lock(batch_->mutex);
    batch_->takeJobs(lock);
    // No job is left to take, but helpers may still be running theirs.
    batch_->finished.wait(lock, [&] { return batch_->done == batch_->count; });
    batch_->job = nullptr;
    if (batch_->error)
        std::rethrow_exception(std::exchange(batch_->error, nullptr));
}

} // namespace korvant
