/*
 * Runs a finished push command line and reports its start, success or failure to the monitor; the
 * object itself supplies the success message and decides how much output an error carries.
 */
#include "Git/Commands/Remotes/PushRun.h"

#include "Git/Commands/Remotes/RemoteRun.h"

using namespace krel;

using krel::ResultError;

krel::GitResult<std::monostate> PushRun::execute(const GitModule& gitModule, const QStringList& arguments,
                                                 const std::shared_ptr<krel::JobMonitor>& monitor) const
{
    krel::ProcessOutputHandler handler(monitor);
    monitor->update(0, QStringLiteral("pushing…"), krel::JobMonitorState::inProgress);
    const auto response = remoterun::run(gitModule.path(), arguments, {}, handler);
    // Comes before the response is judged, so a canceled push is marked neither succeeded nor
    // failed here.
    if (monitor->isCanceled())
        return ResultError(ResultError::Kind::canceled);
    if (response.ok()) {
        // git's own word when the remote had it all already; what was pushed otherwise.
        monitor->succeed(handler.stderrText().contains(QLatin1String("Everything up-to-date"))
                             ? QStringLiteral("everything is up to date")
                             : successMessage);
        return std::monostate{};
    }
    // Placed ahead of the early return, so that errors other than an exit failure also mark the
    // job as failed.
    monitor->fail(QStringLiteral("push failed"));
    if (!remoterun::isExitFailure(response.error()))
        return response.error();
    const QString stderrText = handler.stderrText();
    return remoterun::connectionErrorOr(
        stderrText, failure == Failure::errorOutput
                        ? ResultError::gitUnknownError({}, stderrText, response.error().exitStatus)
                        : ResultError(ResultError::Kind::gitCallbackUnknownError, handler.fullOutput()));
}
