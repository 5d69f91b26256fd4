#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <source_location>
#include <string>
#include <utility>
#include <vector>

class QThread;

namespace krel {

// The process-wide threads that run jobs. Jobs mostly wait on git, so the pool grows up to a
// generous limit, but it wakes only as many threads as there is work, which keeps scheduling
// cheap when many small jobs arrive at once. Idle threads end after `idleTime`.
class WorkerPool {
public:
    static WorkerPool& shared();

    // Never destroyed while its threads run.
    explicit WorkerPool(int maxThreads, std::chrono::milliseconds idleTime = std::chrono::seconds(30))
        : maxThreads_(maxThreads), idleTime_(idleTime) {}
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // `what` names the task while it is queued or running; unnamed, it goes by where it was started.
    void start(std::function<void()> task, std::string what = {},
               std::source_location from = std::source_location::current());
    // Waits until no task is queued or running; false when `timeout` passed first. Called before
    // the process exits, since tasks still running would race the destruction of static objects.
    bool waitUntilIdle(std::chrono::milliseconds timeout);
    // What is queued or running, oldest first: for a report of work left behind.
    std::vector<std::string> busyTasks() const;

private:
    void work();
    void dispatch(std::unique_lock<std::mutex>& lock);

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable becameIdle_;
    std::deque<std::pair<uint64_t, std::function<void()>>> tasks_;
    std::map<uint64_t, std::string> busyNames_; // by ticket, of the tasks queued or running
    uint64_t nextTicket_ = 0;
    const int maxThreads_;
    const std::chrono::milliseconds idleTime_;
    int threads_ = 0;
    // Tasks use Qt event loops, so workers are QThreads: an ended one is deleted as the next starts.
    std::vector<QThread*> workers_;
    int idle_ = 0;
    int starting_ = 0;
    bool waking_ = false;
};

} // namespace krel
