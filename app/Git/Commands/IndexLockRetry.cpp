/*
 * Prepares a streamed git run that is repeated while the index is locked, and turns its outcome
 * into a job state and a result. The handler given to the run options must be the one passed to
 * finish afterwards, which reads the collected output and the monitor from it.
 */
#include "Git/Commands/IndexLockRetry.h"

#include "Runs/Output/GitFailure.h"

using namespace krel;

using krel::ResultError;

krel::RunOptions IndexLockRetry::options(krel::ProcessOutputHandler& handler)
{
    auto options = krel::RunOptions::streamedTo(handler);
    options.lockedIndexRetries = retries;
    options.beforeRetry = {};
    options.lockedIndexNote = note;
    return options;
}

QString IndexLockRetry::note(int attempt)
{
    // Half a second per attempt: 1 gives "0.5s" and 3 gives "1.5s". This is only the text; the
    // wait is not set here.
    return QStringLiteral("\nkrel: repository is locked. Retrying in ") + QString::number(attempt / 2.0, 'f', 1) +
           QStringLiteral("s…\n\n");
}

krel::GitResult<std::monostate> IndexLockRetry::finish(const krel::GitResponse& response,
                                                       const krel::ProcessOutputHandler& handler,
                                                       const QString& failed, const QString& succeeded)
{
    const auto& monitor = handler.monitor();
    // Checked before the response, so a canceled job is marked neither succeeded nor failed.
    if (monitor->state() == krel::JobMonitorState::canceled)
        return ResultError(ResultError::Kind::canceled);
    if (response.ok()) {
        monitor->succeed(succeeded);
        return std::monostate();
    }
    monitor->fail(failed);
    const ResultError& error = response.error();
    // Only a child that ran and exited non-zero has output to read; the rest is mapped already.
    if (error.exitStatus == 0)
        return error;
    const QString err = handler.stderrText();
    if (GitFailure::isLockedIndexLine(err))
        return ResultError(ResultError::Kind::repositoryIsLocked, err);
    return ResultError(ResultError::Kind::gitCallbackUnknownError, handler.fullOutput());
}

std::optional<ResultError> IndexLockRetry::lockedError(const ResultError& error)
{
    // Other kinds of error give nothing, which leaves the caller with its original error.
    if (error.kind == ResultError::Kind::gitUnknownError && GitFailure::isLockedIndexLine(error.stderrText))
        return ResultError(ResultError::Kind::repositoryIsLocked, error.stderrText);
    return std::nullopt;
}
