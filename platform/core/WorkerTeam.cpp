// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/WorkerTeam.h"

#include <system_error>
#include <utility>

namespace korvant {

WorkerTeam::WorkerTeam(unsigned threads)
{
    threads_.reserve(threads);
    try {
        for (unsigned t = 0; t < threads; ++t)
            threads_.emplace_back([this] { work(); });
    } catch (const std::system_error&) {
        // As many helpers as the system gives.
    }
}

WorkerTeam::~WorkerTeam()
{
    {
        const std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    threads_.clear(); // joins
}

void WorkerTeam::run(std::size_t count, const std::function<void(std::size_t)>& job)
{
    if (count == 0)
        return;
    std::unique_lock lock(mutex_);
    job_ = &job;
    count_ = count;
    next_ = 0;
    done_ = 0;
    error_ = nullptr;
    ++batch_;
    if (count > 1)
        wake_.notify_all();
    takeJobs(lock);
    finished_.wait(lock, [&] { return done_ == count_; });
    job_ = nullptr;
    if (error_)
        std::rethrow_exception(std::exchange(error_, nullptr));
}

void WorkerTeam::takeJobs(std::unique_lock<std::mutex>& lock)
{
    while (next_ < count_) {
        const std::size_t i = next_++;
        const std::function<void(std::size_t)>& job = *job_;
        lock.unlock();
        std::exception_ptr error;
        try {
            job(i);
        } catch (...) {
            error = std::current_exception();
        }
        lock.lock();
        if (error && !error_)
            error_ = error;
        if (++done_ == count_)
            finished_.notify_all();
    }
}

void WorkerTeam::work()
{
    std::uint64_t seen = 0;
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stop_ || batch_ != seen; });
        if (stop_)
            return;
        seen = batch_;
        takeJobs(lock);
    }
}

} // namespace korvant
