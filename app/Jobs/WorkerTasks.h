#pragma once

#include <functional>
#include <memory>
#include <source_location>

namespace krel {

// A group of tasks on the process's worker threads that its owner can wait for, and that run
// one at a time in the order started when `inOrder`.
class WorkerTasks {
public:
    explicit WorkerTasks(bool inOrder = false);
    WorkerTasks(const WorkerTasks&) = delete;

    // Tasks queued behind a running one go by where that one was started.
    void start(std::function<void()> task, std::source_location from = std::source_location::current());
    // Waits until none of this group's tasks is queued or running.
    void waitForDone();
    bool isIdle() const;

private:
    struct State;
    static void drain(const std::shared_ptr<State>& state, std::function<void()> task);

    std::shared_ptr<State> state_;
};

} // namespace krel
