#include "Jobs/WorkerTasks.h"
#include "Jobs/WorkerPool.h"

#include "Jobs/CarriedAnswer.h"

#include <condition_variable>
#include <deque>
#include <mutex>

namespace krel {

struct WorkerTasks::State {
    const bool inOrder;
    std::mutex mutex;
    std::condition_variable done;
    std::deque<std::function<void()>> waiting; // in order only: behind the running one
    int running = 0;
};

// Runs `task`, then, in order, whatever queued behind it on the same worker.
void WorkerTasks::drain(const std::shared_ptr<State>& state, std::function<void()> task)
{
    for (;;) {
        task();
        task = nullptr; // release what it holds before reporting done
        std::lock_guard lock(state->mutex);
        if (state->waiting.empty()) {
            --state->running;
            state->done.notify_all();
            return;
        }
        task = std::move(state->waiting.front());
        state->waiting.pop_front();
    }
}

WorkerTasks::WorkerTasks(bool inOrder) : state_(std::make_shared<State>(inOrder)) {}

void WorkerTasks::start(std::function<void()> task, std::source_location from)
{
    // A task that waits runs on the worker of the one before it: with its own answer, not that one's.
    task = carryingAnswer(std::move(task));
    {
        std::lock_guard lock(state_->mutex);
        if (state_->inOrder && state_->running > 0) {
            state_->waiting.push_back(std::move(task));
            return;
        }
        ++state_->running;
    }
    WorkerPool::shared().start([state = state_, task = std::move(task)]() mutable { drain(state, std::move(task)); }, {}, from);
}

void WorkerTasks::waitForDone()
{
    std::unique_lock lock(state_->mutex);
    state_->done.wait(lock, [this] { return state_->running == 0; });
}

} // namespace krel

namespace krel {

bool WorkerTasks::isIdle() const
{
    std::lock_guard lock(state_->mutex);
    return state_->running == 0;
}

} // namespace krel
