/*
 * Runs "git checkout" with its output streamed to the monitor and keeps both the outcome and the
 * collected text. Callers look at the result first and ask for the classified error just when it
 * failed. The classification reads git's standard error, which is why that text is kept apart from
 * the full output.
 */
#include "Git/Commands/Checkout/CheckoutRun.h"

#include "Git/Repository/GitModule.h"
#include "Runs/GitRequest.h"
#include "Runs/Output/GitFailure.h"
#include "Runs/Output/GitLfsProgressHandler.h"
#include "Runs/Output/ProcessOutputHandler.h"

namespace krel {

CheckoutRun CheckoutRun::run(const GitModule& gitModule, const QString& target, bool force,
                             const std::shared_ptr<JobMonitor>& monitor)
{
    QStringList arguments{QStringLiteral("checkout"), QStringLiteral("--progress")};
    if (force)
        arguments << QStringLiteral("--force");
    // "--" keeps a target that is also a file's name from restoring the file.
    arguments << target << QStringLiteral("--");

    ProcessOutputHandler handler(monitor);
    // Created before the request because the path of its progress file goes into git's
    // environment, and cancelled once the run is over.
    GitLfsProgressHandler lfs(monitor);
    GitRequest request;
    request.currentDir = gitModule.path();
    request.command = arguments;
    request.env = {{QStringLiteral("GIT_LFS_PROGRESS"), lfs.tempProgressFile()}};
    RunOptions options = RunOptions::streamedTo(handler);
    options.lockedIndexRetries = 3;
    const auto response = request.run(options);
    lfs.cancel();

    CheckoutRun run;
    run.output = handler.fullOutput();
    run.stderrText = handler.stderrText();
    // Cancellation is asked first: a canceled job counts as canceled whatever the process
    // returned.
    if (monitor->state() == JobMonitorState::canceled)
        run.result = ResultError(ResultError::Kind::canceled);
    else if (!response.ok())
        run.result = response.error();
    return run;
}

// Call it just on a failed run, since it reads the result's error straight away.
ResultError CheckoutRun::failure() const
{
    const ResultError& error = result.error();
    // Cancellation and errors without a nonzero exit status don't come from git refusing the
    // checkout, so its error text isn't searched for a reason.
    if (error.kind == ResultError::Kind::canceled || error.exitStatus == 0)
        return error;
    if (GitFailure::isLockedIndexLine(stderrText))
        return ResultError(ResultError::Kind::repositoryIsLocked, stderrText);
    // This text has to open standard error to match; anything before it leads to the general error
    // below, which keeps the text and the exit status.
    if (stderrText.startsWith(
            QLatin1String("error: Your local changes to the following files would be overwritten by checkout:")))
        return ResultError(ResultError::Kind::checkoutLocalChangesWouldBeOverwritten, stderrText);
    return ResultError::gitUnknownError({}, stderrText, error.exitStatus);
}

} // namespace krel
