#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

// Worker threads for jobs that must not block a frame (unpacking, file preparation). A job shares only
// atomics with the main thread, which polls them once a frame; nothing here calls back into the
// main thread. Jobs that throw are logged. Destruction runs the queued jobs to the end, then joins.
class ThreadPool {
public:
    // 0: as many threads as the machine has cores, at least 2.
    explicit ThreadPool(int threads = 0);
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    // The app-wide pool.
    static ThreadPool& Shared();

    void Post(std::function<void()> job);
    // Blocks until every posted job has finished (tests and shutdown).
    void WaitIdle();
    int threadCount() const { return static_cast<int>(workers_.size()); }
    size_t pending() const;

private:
    void Work();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> queue_;
    std::vector<std::thread> workers_;
    size_t running_ = 0;
    bool stopping_ = false;
};

}  // namespace engine
