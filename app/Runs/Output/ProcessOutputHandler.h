#pragma once

#include "GitValues/ResultError.h"
#include "Jobs/JobMonitor.h"

#include <QString>

#include <memory>
#include <mutex>

namespace krel {

// Feeds a streamed git run's output to a monitor and keeps it for the command's error handling;
// progress lines on standard error update the monitor instead.
class ProcessOutputHandler {
public:
    explicit ProcessOutputHandler(std::shared_ptr<JobMonitor> monitor) : monitor_(std::move(monitor)) {}

    void handleStdout(const QString& chunk);
    void handleStderr(const QString& chunk);

    QString fullOutput() const;
    QString stdoutText() const;
    QString stderrText() const;
    void clear();
    // A failed run's error as git's own message: the streamed lines never reached the error itself.
    ResultError failure(const ResultError& runError) const;
    const std::shared_ptr<JobMonitor>& monitor() const { return monitor_; }

private:
    const std::shared_ptr<JobMonitor> monitor_;
    mutable std::mutex mutex_;
    QString fullOutput_;
    QString stdout_;
    QString stderr_;
};

} // namespace krel
