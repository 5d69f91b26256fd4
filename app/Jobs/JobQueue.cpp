/*
 * Gives each scheduled job a ticket, hands it to the shared worker pool and tracks it until its
 * run returns. schedule() records the job under the queue's lock before the pool can start it, and
 * run() removes it by the same ticket on a worker thread. Logged jobs also enter a ring that
 * jobLogItems() and activeJob() read from the newest back. A process-wide list of weak pointers
 * lets all() find queues without keeping them alive.
 */
#include "Jobs/JobQueue.h"
#include "platform/Log.h"

#include "Jobs/WorkerPool.h"

namespace krel {

namespace {

std::mutex queuesMutex;
std::vector<std::weak_ptr<JobQueue>> queues;

} // namespace

std::shared_ptr<JobQueue> JobQueue::create()
{
    std::shared_ptr<JobQueue> queue(new JobQueue);
    std::lock_guard lock(queuesMutex);
    // Expired entries are dropped here, so the list does not grow with queues long gone.
    std::erase_if(queues, [](const std::weak_ptr<JobQueue>& known) { return known.expired(); });
    queues.push_back(queue);
    return queue;
}

std::vector<std::shared_ptr<JobQueue>> JobQueue::all()
{
    std::lock_guard lock(queuesMutex);
    std::vector<std::shared_ptr<JobQueue>> alive;
    for (const std::weak_ptr<JobQueue>& known : queues)
        if (std::shared_ptr<JobQueue> queue = known.lock())
            alive.push_back(queue);
    return alive;
}

void JobQueue::schedule(const std::shared_ptr<Job>& job)
{
    uint64_t ticket;
    const bool logged = job->flags() & Job::logged;
    {
        std::lock_guard lock(mutex_);
        ticket = nextTicket_++;
        runningJobs_.emplace(ticket, job);
        // A job that already names a repository keeps it.
        if (job->repository().isEmpty())
            job->setRepository(repository_);
        if (logged) {
            jobLog_.append(job);
            jobLogVersion_.fetch_add(1, std::memory_order_relaxed);
        }
    }
    // Set before the pool gets the job: a worker could otherwise set running first and have it
    // overwritten with pending.
    job->setStatus(Job::Status::pending);
    emit jobsChanged();
    WorkerPool::shared().start([self = shared_from_this(), job, ticket] { self->run(job, ticket); },
                               "job '" + job->name().toStdString() + "'");
}

void JobQueue::run(const std::shared_ptr<Job>& job, uint64_t ticket)
{
    job->setStatus(Job::Status::running);
    job->run();
    if (job->monitor()->state() == JobMonitorState::canceled)
        logInfo("Job '" + job->name() + "' canceled");
    {
        // The entry goes before the signal, so a listener on jobsChanged() no longer counts this
        // job.
        std::lock_guard lock(mutex_);
        runningJobs_.erase(ticket);
    }
    job->setStatus(Job::Status::finished);
    emit jobsChanged();
    const JobMonitorState state = job->monitor()->state();
    // The masked test holds for a job that is logged and neither background nor
    // warningsLoggedOnly. The state was read anew, so a cancel that came after the check above
    // still silences the warnings.
    if ((job->flags() & (Job::logged | Job::background | Job::warningsLoggedOnly)) == Job::logged && state != JobMonitorState::failed &&
        state != JobMonitorState::canceled) {
        if (const QStringList warnings = job->monitor()->gitWarnings(); !warnings.isEmpty())
            emit jobSucceededWithWarnings(job->name(), job->repository(), warnings);
    }
}

void JobQueue::setRepository(const QString& folder)
{
    std::lock_guard lock(mutex_);
    repository_ = folder;
}

std::shared_ptr<Job> JobQueue::runningJob(const QString& name) const
{
    std::lock_guard lock(mutex_);
    for (const auto& [ticket, job] : runningJobs_)
        if (job->name() == name)
            return job;
    return nullptr;
}

std::vector<std::shared_ptr<Job>> JobQueue::jobLogItems(const std::function<bool(const Job&)>& matching) const
{
    // The predicate runs under this lock, which is not recursive, so it must not call back into
    // the queue.
    std::lock_guard lock(mutex_);
    std::vector<std::shared_ptr<Job>> items;
    for (size_t i = jobLog_.count(); i-- > 0;)
        if (matching(*jobLog_[i]))
            items.push_back(jobLog_[i]);
    return items;
}

size_t JobQueue::runningJobCount() const
{
    std::lock_guard lock(mutex_);
    return runningJobs_.size();
}

std::shared_ptr<Job> JobQueue::activeJob() const
{
    std::lock_guard lock(mutex_);
    const auto now = Job::Clock::now();
    for (size_t i = jobLog_.count(); i-- > 0;) {
        const auto& job = jobLog_[i];
        if (!(job->flags() & Job::activatable))
            continue;
        const bool atOnce = job->flags() & Job::shownAtOnce;
        const auto status = job->status();
        if (status == Job::Status::running) {
            if (atOnce)
                return job;
            // Half a millisecond, so that instant jobs never flash in the status view.
            const auto start = job->startTime();
            if (start && std::chrono::duration_cast<std::chrono::nanoseconds>(now - *start).count() / 1e6 > 0.5)
                return job;
        }
        // Whole seconds are compared: a finish 1.9 s ago truncates to 1 and still shows, one 2.0 s
        // ago does not.
        const auto finish = job->finishTime();
        if (finish && status == Job::Status::finished && atOnce && job->monitor()->progressMessage() &&
            std::chrono::duration_cast<std::chrono::seconds>(now - *finish).count() < 2)
            return job;
    }
    return nullptr;
}

} // namespace krel
