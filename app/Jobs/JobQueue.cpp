#include "Jobs/JobQueue.h"
#include "platform/Log.h"

#include <QThreadPool>

namespace krel {

namespace {

// Shared by every queue; jobs mostly wait on git, so it allows many at once.
QThreadPool& pool()
{
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        p->setMaxThreadCount(std::max(64, QThread::idealThreadCount()));
        return p;
    }();
    return *pool;
}

} // namespace

std::shared_ptr<JobQueue> JobQueue::create() { return std::shared_ptr<JobQueue>(new JobQueue); }

void JobQueue::schedule(const std::shared_ptr<Job>& job)
{
    {
        std::lock_guard lock(mutex_);
        runningJobs_.push_back(job);
        if (job->flags() & Job::logged) {
            jobLog_.append(job);
            ++jobLogVersion_;
        }
    }
    job->setStatus(Job::Status::pending);
    pool().start([self = shared_from_this(), job] { self->run(job); });
}

void JobQueue::run(const std::shared_ptr<Job>& job)
{
    job->setStatus(Job::Status::running);
    job->run();
    if (job->monitor()->state() == JobMonitorState::canceled)
        logInfo("Job '" + job->name() + "' canceled");
    {
        std::lock_guard lock(mutex_);
        std::erase(runningJobs_, job);
        ++jobLogVersion_;
    }
    job->setStatus(Job::Status::finished);
}

std::shared_ptr<Job> JobQueue::runningJob(const QString& name) const
{
    std::lock_guard lock(mutex_);
    for (const auto& job : runningJobs_)
        if (job->name() == name)
            return job;
    return nullptr;
}

std::vector<std::shared_ptr<Job>> JobQueue::jobLogItems(const std::function<bool(const Job&)>& matching) const
{
    std::lock_guard lock(mutex_);
    std::vector<std::shared_ptr<Job>> items;
    for (size_t i = jobLog_.count(); i-- > 0;)
        if (matching(*jobLog_[i]))
            items.push_back(jobLog_[i]);
    return items;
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
        const auto finish = job->finishTime();
        if (finish && status == Job::Status::finished && atOnce && job->monitor()->progressMessage() &&
            std::chrono::duration_cast<std::chrono::seconds>(now - *finish).count() < 2)
            return job;
    }
    return nullptr;
}

} // namespace krel
