/*
 * Fetches, pulls and smudges LFS files through git lfs runs that report progress by way of a
 * temporary file named in GIT_LFS_PROGRESS. Fetch and pull differ only in arguments and messages
 * and go through transfer(), which streams the output to the monitor's handler. Smudge collects
 * its output instead, since that output is the file itself.
 */
#include "Git/Commands/Lfs/LfsTransfers.h"

#include "Git/Repository/GitModule.h"
#include "Runs/GitRequest.h"
#include "Runs/Output/GitLfsProgressHandler.h"
#include "Runs/Output/ProcessOutputHandler.h"

namespace krel::git::lfs {

namespace {

GitResult<std::monostate> transfer(const GitModule& gitModule, const QStringList& arguments,
                                   const QString& startMessage, const QString& failureMessage,
                                   const std::shared_ptr<JobMonitor>& monitor)
{
    // Created ahead of the request, which needs its file name, and cancelled as soon as the run
    // returns, whatever the outcome.
    GitLfsProgressHandler progress(monitor);
    monitor->update(0, startMessage, JobMonitorState::inProgress);
    ProcessOutputHandler handler(monitor);
    GitRequest request;
    request.currentDir = gitModule.path();
    request.command = arguments;
    request.env = {{QStringLiteral("GIT_LFS_PROGRESS"), progress.tempProgressFile()}};
    const auto response = request.run(RunOptions::streamedTo(handler));
    progress.cancel();
    // A cancel wins over the response, even a successful one, and leaves the monitor's canceled
    // state as it is.
    if (monitor->state() == JobMonitorState::canceled)
        return ResultError(ResultError::Kind::canceled);
    if (response.ok())
        return std::monostate();
    monitor->fail(failureMessage);
    return handler.failure(response.error());
}

} // namespace

GitResult<QByteArray> smudge(const GitModule& gitModule, const LfsPointer& pointer,
                             const std::shared_ptr<JobMonitor>& monitor)
{
    GitLfsProgressHandler progress(monitor);
    const auto stop = std::make_shared<JobMonitor>();
    // Set before isCanceled() is asked: an earlier cancel is seen by that check, a later one
    // reaches the run through the action. The other order would leave a gap between the two.
    monitor->setCancelationAction([stop] { stop->cancel(); });
    // Cancelled before the action was in place: nothing would stop the run.
    if (monitor->isCanceled()) {
        monitor->setCancelationAction({});
        return ResultError(ResultError::Kind::canceled);
    }
    GitRequest request;
    request.currentDir = gitModule.path();
    request.command = {QStringLiteral("lfs"), QStringLiteral("smudge")};
    request.stdinData = pointer.content().toUtf8();
    request.env = {{QStringLiteral("GIT_LFS_PROGRESS"), progress.tempProgressFile()}};
    // Binary content must come back unchanged, hence bytes and not text.
    const auto response = request.run({.stop = stop, .out = StreamOutput::bytes()});
    // The run is over, so a later cancel of the caller's monitor has nothing left to stop.
    monitor->setCancelationAction({});
    progress.cancel();
    if (!response.ok())
        return response.error();
    return response.value().stdoutData;
}

GitResult<std::monostate> fetch(const GitModule& gitModule, const QString& remote,
                                const std::shared_ptr<JobMonitor>& monitor)
{
    // git allows a remote named like an option.
    return transfer(gitModule, {QStringLiteral("lfs"), QStringLiteral("fetch"), QStringLiteral("--"), remote},
                    QStringLiteral("fetching LFS files…"), QStringLiteral("LFS fetch failed"), monitor);
}

GitResult<std::monostate> pull(const GitModule& gitModule, const std::optional<QString>& remote,
                               const std::shared_ptr<JobMonitor>& monitor)
{
    QStringList arguments{QStringLiteral("lfs"), QStringLiteral("pull")};
    // The "--" keeps a remote whose name starts with "-" from being read as an option, and is left
    // out along with the remote.
    if (remote)
        arguments << QStringLiteral("--") << *remote;
    return transfer(gitModule, arguments, QStringLiteral("pulling LFS files…"), QStringLiteral("LFS pull failed"),
                    monitor);
}

} // namespace krel::git::lfs
