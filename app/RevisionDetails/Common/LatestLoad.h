#pragma once

#include "Jobs/Job.h"
#include "Jobs/JobQueue.h"

#include <QCoreApplication>
#include <QPointer>

#include <functional>
#include <memory>

namespace krel {

// One background read at a time for a view: a new request cancels the one before, and only the
// newest result is applied, on the GUI thread and only while the owner lives. Reads run as
// background jobs (flags 0) of the tab's queue; without a queue nothing runs.
class LatestLoad {
public:
    explicit LatestLoad(QObject* owner) : owner_(owner) {}
    ~LatestLoad() { cancel(); }
    LatestLoad(const LatestLoad&) = delete;
    LatestLoad& operator=(const LatestLoad&) = delete;

    template <class T>
    void start(const std::shared_ptr<JobQueue>& queue, const QString& name,
               std::function<T(const std::shared_ptr<JobMonitor>&)> work, std::function<void(T&&)> apply)
    {
        cancel();
        if (!queue)
            return;
        const int request = ++request_;
        QPointer<QObject> owner = owner_;
        auto* self = this;
        auto job = std::make_shared<Job>(name, 0, [=](const std::shared_ptr<JobMonitor>& monitor) {
            if (monitor->isCanceled())
                return;
            auto value = std::make_shared<T>(work(monitor));
            if (monitor->isCanceled())
                return;
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [=] {
                    // `self` lives as long as its owner; a newer request or a cancel drops this one.
                    if (!owner || monitor->isCanceled() || self->request_ != request)
                        return;
                    self->job_.reset();
                    apply(std::move(*value));
                },
                Qt::QueuedConnection);
        });
        job_ = job;
        queue->schedule(job);
    }

    void cancel()
    {
        ++request_;
        if (job_)
            job_->monitor()->cancel();
        job_.reset();
    }

    // A read was requested and its result has not been applied yet.
    bool isRunning() const { return job_ != nullptr; }

private:
    QPointer<QObject> owner_;
    std::shared_ptr<Job> job_;
    int request_ = 0;
};

} // namespace krel
