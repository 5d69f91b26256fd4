#pragma once

#include "utils/result.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace bt {

// The process-wide pool that the parallel entries share. A run hands out pieces of an index
// range to the workers; the caller waits for the run to finish.
class WorkPool {
public:
    static WorkPool& shared();

    explicit WorkPool(size_t threads);
    ~WorkPool();
    WorkPool(const WorkPool&) = delete;
    WorkPool& operator=(const WorkPool&) = delete;

    size_t thread_count() const { return threads_.size(); }

    // Calls body(worker, begin, end) for consecutive pieces that cover [0, count) until the
    // pieces run out; `worker` is below thread_count() and no two concurrent calls share one.
    void run(size_t count, const std::function<void(size_t worker, size_t begin, size_t end)>& body);

private:
    struct Job;
    void worker_loop(size_t worker);

    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<Job*> jobs_;
    bool stopping_ = false;
};

// The ordered map of a run: result i belongs to input i, or the first error stops every worker
// before its next item and is the result.
template <class T>
Result<std::vector<T>> ordered_parallel_map(size_t count, const std::function<Result<T>(size_t worker, size_t index)>& fn)
{
    std::vector<std::optional<T>> slots(count);
    std::atomic<bool> stop{false};
    std::mutex errorMutex;
    std::optional<Error> firstError;
    WorkPool::shared().run(count, [&](size_t worker, size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i) {
            if (stop.load(std::memory_order_acquire))
                return;
            Result<T> r = fn(worker, i);
            if (!r.ok()) {
                std::lock_guard lock(errorMutex);
                if (!firstError)
                    firstError = std::move(r).error();
                stop.store(true, std::memory_order_release);
                return;
            }
            slots[i] = std::move(r).value();
        }
    });
    if (firstError)
        return std::move(*firstError);
    std::vector<T> out;
    out.reserve(count);
    for (auto& slot : slots)
        out.push_back(std::move(*slot));
    return out;
}

// The ordered filter of a run: the indices for which fn answered true, ascending.
Result<std::vector<size_t>> ordered_parallel_filter(size_t count,
                                                  const std::function<Result<bool>(size_t worker, size_t index)>& fn);

} // namespace bt
