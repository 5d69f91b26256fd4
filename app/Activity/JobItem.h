#pragma once

#include "Jobs/Job.h"

#include <QString>

#include <memory>
#include <optional>

namespace krel {

// How long a logged job has run ("0:25"), empty unless it runs: shown beside its message, so that
// a step git stops reporting on ("Writing objects: 100%") is seen alive.
QString runningTime(const Job& job);

// One row of the activity window: what it last showed of its job, so that a refresh redraws
// only rows whose job changed.
class JobItem {
public:
    explicit JobItem(std::shared_ptr<Job> job) : job(std::move(job)) {}

    // Reads the job and its monitor; sets isDirty when anything shown changed.
    void update();

    const std::shared_ptr<Job> job;
    bool isDirty = true;
    QString name;
    QString finished;
    QString duration;
    QString runningFor; // while it runs, in place of the finish time
    QString statusString;
    std::optional<double> progress;
    bool isRunning = false;
    std::optional<QString> runningMessage;
    bool isFailed = false;
    std::optional<Job::Clock::time_point> finishTime;
    Job::Status status = Job::Status::pending;
    JobMonitorState monitorState = JobMonitorState::inProgress;
};

} // namespace krel
