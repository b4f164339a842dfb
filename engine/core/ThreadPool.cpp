/*
 * Runs posted jobs on a fixed set of workers that share one queue. One mutex guards the queue, the
 * running count and the stop flag; wake_ tells workers of work or shutdown, and idle_ tells
 * WaitIdle that nothing is queued or running. Jobs are taken in posting order but may finish in
 * another.
 */
#include "engine/core/ThreadPool.h"

#include <exception>
#include <string>

#include "engine/core/Log.h"

namespace engine {

ThreadPool::ThreadPool(int threads) {
    // The log must outlive the pool's workers at exit; touching it first orders the static teardown.
    Log::MinimumLevel();
    if (threads <= 0) {
        // May be 0 when the core count is unknown; that also ends up as 2.
        unsigned hw = std::thread::hardware_concurrency();
        threads = hw < 2 ? 2 : static_cast<int>(hw);
    }
    workers_.reserve(static_cast<size_t>(threads));
    for (int i = 0; i < threads; ++i) workers_.emplace_back([this] { Work(); });
}

ThreadPool::~ThreadPool() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (auto& t : workers_) t.join();
}

ThreadPool& ThreadPool::Shared() {
    static ThreadPool pool;
    return pool;
}

void ThreadPool::Post(std::function<void()> job) {
    if (!job) return;
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void ThreadPool::WaitIdle() {
    std::unique_lock lock(mutex_);
    // Must not be reached from inside a job: that job counts as running, so the wait would never
    // end.
    idle_.wait(lock, [this] { return queue_.empty() && running_ == 0; });
}

size_t ThreadPool::pending() const {
    std::lock_guard lock(mutex_);
    return queue_.size() + running_;
}

void ThreadPool::Work() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) return;  // stopping and drained
            job = std::move(queue_.front());
            queue_.pop_front();
            // Counted under the same lock as the pop, so WaitIdle cannot see an empty queue while
            // a taken job is still uncounted.
            ++running_;
        }
        // An exception that left the thread function would terminate the process.
        try {
            job();
        } catch (const std::exception& e) {
            Log::Exception(std::string("Thread pool job failed: ") + e.what());
        } catch (...) {
            Log::Exception("Thread pool job failed");
        }
        {
            std::lock_guard lock(mutex_);
            --running_;
            if (queue_.empty() && running_ == 0) idle_.notify_all();
        }
    }
}

}  // namespace engine
