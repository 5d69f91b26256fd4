#include "Jobs/Job.h"

namespace krel {

namespace {

int nextJobId()
{
    static std::mutex mutex;
    static int counter = 0;
    std::lock_guard lock(mutex);
    counter = (counter + 1) % 100000;
    return counter;
}

} // namespace

Job::Job(QString name, uint8_t flags, Action action)
    : id_(nextJobId()), name_(std::move(name)), flags_(flags), action_(std::move(action))
{
}

Job::Status Job::status() const
{
    std::lock_guard lock(mutex_);
    return status_;
}

void Job::setStatus(Status status)
{
    std::lock_guard lock(mutex_);
    if (status == status_)
        return;
    if (status == Status::running)
        startTime_ = Clock::now();
    else if (status == Status::finished)
        finishTime_ = Clock::now();
    status_ = status;
}

QString Job::repository() const
{
    std::lock_guard lock(mutex_);
    return repository_;
}

void Job::setRepository(const QString& folder)
{
    std::lock_guard lock(mutex_);
    repository_ = folder;
}

std::optional<Job::Clock::time_point> Job::startTime() const
{
    std::lock_guard lock(mutex_);
    return startTime_;
}

std::optional<Job::Clock::time_point> Job::finishTime() const
{
    std::lock_guard lock(mutex_);
    return finishTime_;
}

} // namespace krel
