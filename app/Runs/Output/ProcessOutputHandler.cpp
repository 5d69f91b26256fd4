/*
 * Passes a run's output to the monitor and also keeps it in strings guarded by one mutex, so they
 * can be copied out while chunks still arrive. The monitor is called before the lock is taken, so
 * its work does not hold up readers.
 */
#include "Runs/Output/ProcessOutputHandler.h"

namespace krel {

void ProcessOutputHandler::handleStdout(const QString& chunk)
{
    monitor_->appendOutput(chunk);
    std::lock_guard lock(mutex_);
    fullOutput_ += chunk;
    stdout_ += chunk;
}

void ProcessOutputHandler::handleStderr(const QString& chunk)
{
    // Progress chunks stay out of the kept strings, and so out of failure().
    if (monitor_->updateProgress(chunk))
        return;
    monitor_->appendOutput(chunk);
    std::lock_guard lock(mutex_);
    fullOutput_ += chunk;
    stderr_ += chunk;
}

QString ProcessOutputHandler::fullOutput() const
{
    std::lock_guard lock(mutex_);
    return fullOutput_;
}

QString ProcessOutputHandler::stdoutText() const
{
    std::lock_guard lock(mutex_);
    return stdout_;
}

QString ProcessOutputHandler::stderrText() const
{
    std::lock_guard lock(mutex_);
    return stderr_;
}

void ProcessOutputHandler::clear()
{
    std::lock_guard lock(mutex_);
    fullOutput_.clear();
    stdout_.clear();
    stderr_.clear();
}

ResultError ProcessOutputHandler::failure(const ResultError& runError) const
{
    // Without a positive exit status the error is passed through unchanged.
    if (runError.exitStatus <= 0)
        return runError;
    return ResultError::gitUnknownError({}, stderrText(), runError.exitStatus);
}

} // namespace krel
