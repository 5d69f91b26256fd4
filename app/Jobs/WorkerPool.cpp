#include "Jobs/WorkerPool.h"

#include "Jobs/CarriedAnswer.h"

#include <QThread>

#include <algorithm>
#include <chrono>
#include <string_view>

namespace krel {

WorkerPool& WorkerPool::shared()
{
    // Never destroyed: workers may still be running when static objects go.
    static auto* pool = new WorkerPool(64);
    return *pool;
}

void WorkerPool::start(std::function<void()> task, std::string what, std::source_location from)
{
    if (what.empty()) {
        const std::string_view file = from.file_name();
        what = std::string(file.substr(file.rfind('/') + 1)) + ":" + std::to_string(from.line());
    }
    // Work started by an answered loss question runs with its answer.
    task = carryingAnswer(std::move(task));
    std::unique_lock lock(mutex_);
    const uint64_t ticket = nextTicket_++;
    busyNames_.emplace(ticket, std::move(what));
    tasks_.emplace_back(ticket, std::move(task));
    dispatch(lock);
}

bool WorkerPool::waitUntilIdle(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(mutex_);
    return becameIdle_.wait_for(lock, timeout, [this] { return busyNames_.empty(); });
}

std::vector<std::string> WorkerPool::busyTasks() const
{
    std::lock_guard lock(mutex_);
    std::vector<std::string> names;
    for (const auto& [ticket, name] : busyNames_)
        names.push_back(name);
    return names;
}

// Wakes or starts one more worker when work is waiting; at most one is on its way at a time,
// and each worker that takes a task passes the baton on, so a burst costs the scheduling
// thread no wake-up per task.
void WorkerPool::dispatch(std::unique_lock<std::mutex>& lock)
{
    if (tasks_.empty() || waking_ || starting_)
        return;
    if (idle_ > 0) {
        waking_ = true;
        lock.unlock();
        wake_.notify_one();
    } else if (threads_ < maxThreads_) {
        ++threads_;
        ++starting_;
        std::erase_if(workers_, [](QThread* worker) {
            if (!worker->isFinished())
                return false;
            delete worker;
            return true;
        });
        // A thread Qt did not start ends its event dispatcher among the thread-local destructors,
        // after GLib may have dropped the thread's main-context stack: GLib then reports a pop
        // without a push. A QThread ends its dispatcher before that.
        QThread* worker = QThread::create([this] { work(); });
        workers_.push_back(worker);
        lock.unlock();
        worker->start();
    }
}

void WorkerPool::work()
{
    std::unique_lock lock(mutex_);
    --starting_;
    for (;;) {
        while (tasks_.empty()) {
            ++idle_;
            const auto status = wake_.wait_for(lock, idleTime_);
            --idle_;
            waking_ = false; // whoever wakes, the next wake-up may be sent
            if (status == std::cv_status::timeout && tasks_.empty()) {
                --threads_;
                return;
            }
        }
        auto [ticket, task] = std::move(tasks_.front());
        tasks_.pop_front();
        dispatch(lock);
        if (lock.owns_lock())
            lock.unlock();
        task();
        task = nullptr; // release what it holds before waiting again
        lock.lock();
        busyNames_.erase(ticket);
        if (busyNames_.empty())
            becameIdle_.notify_all();
    }
}

} // namespace krel
