#include "utils/work_pool.h"

#include <algorithm>
#include <exception>

#include <sched.h>

namespace bt {

namespace {

// The cores this process may run on: a process confined to a few (taskset, a container's CPU
// set) would otherwise start a worker for every core of the machine, and the workers that wait
// on one another's results would take turns on the few.
size_t usable_cores()
{
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return size_t(CPU_COUNT(&set));
    return std::thread::hardware_concurrency();
}

} // namespace

struct WorkPool::Job {
    const std::function<void(size_t, size_t, size_t)>* body;
    size_t count;
    size_t pieceSize;
    std::atomic<size_t> next{0};
    size_t active = 0; // workers inside the job, guarded by the pool's mutex
    std::exception_ptr failure; // the first exception of a piece, guarded by the pool's mutex
    std::condition_variable done;
};

WorkPool& WorkPool::shared()
{
    static WorkPool pool(std::max<size_t>(1, usable_cores()));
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
    if (job.failure)
        std::rethrow_exception(job.failure);
}

void WorkPool::worker_loop(size_t worker)
{
    std::unique_lock lock(mutex_);
    for (;;) {
        // The job is chosen in the same locked step that finds one open: other workers take
        // pieces without the lock, so a second search could find every job exhausted.
        Job* job = nullptr;
        wake_.wait(lock, [&] {
            if (stopping_)
                return true;
            auto it = std::find_if(jobs_.begin(), jobs_.end(),
                                   [](Job* j) { return j->next.load(std::memory_order_relaxed) < j->count; });
            job = it == jobs_.end() ? nullptr : *it;
            return job != nullptr;
        });
        if (stopping_)
            return;
        // Counted while the lock is held, the job stays listed (and alive) until this worker
        // leaves it, even if others take its last pieces first.
        ++job->active;
        lock.unlock();
        for (;;) {
            const size_t begin = job->next.fetch_add(job->pieceSize, std::memory_order_acq_rel);
            if (begin >= job->count)
                break;
            try {
                (*job->body)(worker, begin, std::min(job->count, begin + job->pieceSize));
            } catch (...) {
                // Thrown on a worker it would end the process; the caller of run() gets it instead.
                std::lock_guard failureLock(mutex_);
                if (!job->failure)
                    job->failure = std::current_exception();
                job->next.store(job->count, std::memory_order_release);
            }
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
