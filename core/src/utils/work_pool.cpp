#include "utils/work_pool.h"

#include <algorithm>

namespace bt {

struct WorkPool::Job {
    const std::function<void(size_t, size_t, size_t)>* body;
    size_t count;
    size_t pieceSize;
    std::atomic<size_t> next{0};
    size_t active = 0; // workers inside the job, guarded by the pool's mutex
    std::condition_variable done;
};

WorkPool& WorkPool::shared()
{
    static WorkPool pool(std::max<size_t>(1, std::thread::hardware_concurrency()));
    return pool;
}

WorkPool::WorkPool(size_t threads)
{
    threads_.reserve(threads);
    for (size_t i = 0; i < threads; ++i)
        threads_.emplace_back([this, i] { worker_loop(i); });
}

WorkPool::~WorkPool()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (auto& t : threads_)
        t.join();
}

void WorkPool::run(size_t count, const std::function<void(size_t, size_t, size_t)>& body)
{
    if (count == 0)
        return;
    Job job;
    job.body = &body;
    job.count = count;
    // Small pieces balance uneven objects (large commits, cold pack pages) across workers.
    job.pieceSize = std::clamp<size_t>(count / (threads_.size() * 16), 1, 256);
    std::unique_lock lock(mutex_);
    jobs_.push_back(&job);
    wake_.notify_all();
    job.done.wait(lock, [&] {
        return job.next.load(std::memory_order_acquire) >= job.count && job.active == 0;
    });
    jobs_.erase(std::find(jobs_.begin(), jobs_.end(), &job));
}

void WorkPool::worker_loop(size_t worker)
{
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] {
            if (stopping_)
                return true;
            return std::any_of(jobs_.begin(), jobs_.end(),
                               [](Job* j) { return j->next.load(std::memory_order_relaxed) < j->count; });
        });
        if (stopping_)
            return;
        auto it = std::find_if(jobs_.begin(), jobs_.end(),
                               [](Job* j) { return j->next.load(std::memory_order_relaxed) < j->count; });
        Job* job = *it;
        ++job->active;
        lock.unlock();
        for (;;) {
            const size_t begin = job->next.fetch_add(job->pieceSize, std::memory_order_acq_rel);
            if (begin >= job->count)
                break;
            (*job->body)(worker, begin, std::min(job->count, begin + job->pieceSize));
        }
        lock.lock();
        if (--job->active == 0)
            job->done.notify_all();
    }
}

Result<std::vector<size_t>> ordered_parallel_filter(size_t count,
                                                  const std::function<Result<bool>(size_t, size_t)>& fn)
{
    BT_TRY_ASSIGN(std::vector<bool> keep, ordered_parallel_map<bool>(count, fn));
    std::vector<size_t> out;
    for (size_t i = 0; i < keep.size(); ++i)
        if (keep[i])
            out.push_back(i);
    return out;
}

} // namespace bt
