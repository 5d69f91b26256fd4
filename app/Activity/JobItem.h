#pragma once

#include "Jobs/Job.h"

#include <QString>

#include <memory>
#include <optional>

namespace krel {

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
