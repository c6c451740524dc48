// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/Parallel.h"

#include <sched.h>

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace korvant {

namespace {

std::size_t countThreads()
{
    // The processors this process may use (taskset, a container's CPU set),
    // which may be fewer than the machine has.
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return std::size_t(CPU_COUNT(&set));
    return std::max(1u, std::thread::hardware_concurrency());
}

// The process's threads. A task handed to it starts at once on a free thread
// or on a new one; a thread that is done waits for the next task. The threads
// end with the process.
class ThreadPool
{
public:
    static ThreadPool& instance()
    {
        static ThreadPool pool;
        return pool;
    }

    // Starts the task when a thread is free or the pool is below `limit`
    // threads; false, nothing started, otherwise. Throws std::system_error
    // when a needed thread cannot be made.
    bool start(std::function<void()> task, std::size_t limit)
    {
        const std::lock_guard lock(mutex_);
        if (idle_ > tasks_.size()) {
            tasks_.push_back(std::move(task));
            wake_.notify_one();
            return true;
        }
        if (threads_.size() >= limit)
            return false;
        threads_.emplace_back([this] { serve(); });
        tasks_.push_back(std::move(task));
        return true;
    }

    ~ThreadPool()
    {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
            wake_.notify_all();
        }
        for (std::thread& thread : threads_)
            thread.join();
    }

private:
    ThreadPool() = default;

    void serve()
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            ++idle_;
            wake_.wait(lock, [&] { return stopping_ || !tasks_.empty(); });
            --idle_;
            if (tasks_.empty())
                return;
            std::function<void()> task = std::move(tasks_.front());
            tasks_.pop_front();
            lock.unlock();
            task(); // catches what it throws itself
            task = nullptr;
            lock.lock();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> tasks_;
    std::size_t idle_ = 0; // threads waiting for a task
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

} // namespace

std::size_t parallelThreads()
{
    static const std::size_t threads = countThreads();
    return threads;
}

// The state of the batch at hand, shared with the helpers' tasks: a task
// that starts late, after its batch, finds no job left and ends.
struct ParallelTeam::Batch
{
    std::mutex mutex;
    std::condition_variable finished;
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
            if (failure && !error)
                error = failure;
            if (++done == count)
                finished.notify_all();
        }
    }
};

ParallelTeam::ParallelTeam(std::size_t threads)
    : threads_(std::clamp<std::size_t>(threads, 1, parallelThreads())),
      batch_(std::make_shared<Batch>())
{
}

ParallelTeam::~ParallelTeam() = default;

void ParallelTeam::run(std::size_t count, const std::function<void(std::size_t)>& job)
{
    if (count == 0)
        return;
    {
        const std::lock_guard lock(batch_->mutex);
        batch_->job = &job;
        batch_->count = count;
        batch_->next = 0;
        batch_->done = 0;
        batch_->error = nullptr;
    }
    const std::size_t helpers = std::min(threads_ - 1, count - 1);
    for (std::size_t h = 0; h < helpers; ++h) {
        bool started = false;
        try {
            // The pool keeps as many helpers as there are processors besides
            // the calling thread; a busy pool lends fewer.
            started = ThreadPool::instance().start(
                [batch = batch_] {
                    std::unique_lock lock(batch->mutex);
                    batch->takeJobs(lock);
                },
                parallelThreads() - 1);
        } catch (const std::system_error&) {
        }
        if (!started)
            break; // the calling thread takes what is left
    }
    std::unique_lock lock(batch_->mutex);
    batch_->takeJobs(lock);
    batch_->finished.wait(lock, [&] { return batch_->done == batch_->count; });
    batch_->job = nullptr;
    if (batch_->error)
        std::rethrow_exception(std::exchange(batch_->error, nullptr));
}

struct BackgroundTask::State
{
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::exception_ptr error;
};

BackgroundTask::BackgroundTask(std::function<void()> work) : state_(std::make_shared<State>())
{
    ThreadPool::instance().start(
        [state = state_, work = std::move(work)]() mutable {
            std::exception_ptr error;
            try {
                work();
            } catch (...) {
                error = std::current_exception();
            }
            work = nullptr; // what it holds goes before the waiting thread goes on
            const std::lock_guard lock(state->mutex);
            state->error = error;
            state->done = true;
            state->finished.notify_all();
        },
        std::size_t(-1));
}

BackgroundTask::~BackgroundTask()
{
    if (!state_)
        return;
    std::unique_lock lock(state_->mutex);
    state_->finished.wait(lock, [&] { return state_->done; });
}

BackgroundTask::BackgroundTask(BackgroundTask&&) noexcept = default;

BackgroundTask& BackgroundTask::operator=(BackgroundTask&& other) noexcept
{
    if (this != &other) {
        BackgroundTask gone(std::move(*this)); // waits for the work it held
        state_ = std::move(other.state_);
    }
    return *this;
}

void BackgroundTask::wait()
{
    if (!state_)
        return;
    std::unique_lock lock(state_->mutex);
    state_->finished.wait(lock, [&] { return state_->done; });
    if (state_->error)
        std::rethrow_exception(std::exchange(state_->error, nullptr));
}

void runDetached(std::function<void()> work)
{
    const auto shared = std::make_shared<std::function<void()>>(std::move(work));
    const auto run = [shared] {
        try {
            (*shared)();
        } catch (...) {
        }
    };
    try {
        ThreadPool::instance().start(run, std::size_t(-1));
    } catch (const std::system_error&) {
        run(); // no thread to be had
    }
}

} // namespace korvant
