#pragma once

#include "Jobs/CircularArray.h"
#include "Jobs/Job.h"

#include <QObject>
#include <QString>

#include <atomic>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace krel {

// Runs jobs concurrently on worker threads, keeps the running ones and the last 50 logged ones,
// and picks the job the window's status view shows.
class JobQueue : public QObject, public std::enable_shared_from_this<JobQueue> {
    Q_OBJECT
public:
    static std::shared_ptr<JobQueue> create();
    // Every queue still alive, those of closed tabs whose jobs still run included.
    static std::vector<std::shared_ptr<JobQueue>> all();

    // Returns at once; the job and this queue stay alive until the job has finished.
    void schedule(const std::shared_ptr<Job>& job);
    std::shared_ptr<Job> runningJob(const QString& name) const;
    // Newest first.
    std::vector<std::shared_ptr<Job>> jobLogItems(const std::function<bool(const Job&)>& matching) const;
    std::shared_ptr<Job> activeJob() const;
    // Scheduled jobs that have not finished, background ones included.
    size_t runningJobCount() const;
    // The folder of the repository the queue's tab shows: each job scheduled from now on carries it.
    void setRepository(const QString& folder);
    // Changes whenever a job enters the log; read without the lock.
    uint32_t jobLogVersion() const { return jobLogVersion_.load(std::memory_order_relaxed); }

signals:
    // A job was scheduled or ended; emitted on the thread that scheduled or ran it.
    void jobsChanged();
    // A job of the user's own ended without failing, but git warned on the way; emitted on the
    // thread that ran it, after the job's own deliveries were posted.
    void jobSucceededWithWarnings(const QString& jobName, const QString& repository, const QStringList& warnings);

private:
    JobQueue() = default;
    void run(const std::shared_ptr<Job>& job, uint64_t ticket);

    mutable std::mutex mutex_;
    // By scheduling order, so that the first of two equal names is found first.
    std::map<uint64_t, std::shared_ptr<Job>> runningJobs_;
    uint64_t nextTicket_ = 0;
    QString repository_;
    CircularArray<std::shared_ptr<Job>> jobLog_{50};
    std::atomic<uint32_t> jobLogVersion_{1};
};

} // namespace krel
