/*
 * Downloads LFS content by running git lfs: smudge hands back the bytes of one file, while fetch
 * and pull share transfer() and report only success or failure. Each run gets the path of a
 * progress file in GIT_LFS_PROGRESS, so the GitLfsProgressHandler must exist before the request is
 * built, and it is cancelled once the run has ended.
 */
#include "Git/Commands/Lfs/LfsTransferGitCommands.h"

#include "Git/Repository/GitModule.h"
#include "Runs/GitRequest.h"
#include "Runs/Output/GitLfsProgressHandler.h"
#include "Runs/Output/ProcessOutputHandler.h"

using namespace krel;

using krel::ResultError;

namespace {

krel::GitResult<std::monostate> transfer(const GitModule& gitModule, const QStringList& arguments,
                                         const QString& startMessage, const QString& failureMessage,
                                         const std::shared_ptr<krel::JobMonitor>& monitor)
{
    krel::GitLfsProgressHandler progress(monitor);
    monitor->update(0, startMessage, krel::JobMonitorState::inProgress);
    // The run streams its output into this handler, and a failure is built from it further down,
    // so it must outlive the run.
    krel::ProcessOutputHandler handler(monitor);
    krel::GitRequest request;
    request.currentDir = gitModule.path();
    request.command = arguments;
    request.env = {{QStringLiteral("GIT_LFS_PROGRESS"), progress.tempProgressFile()}};
    const auto response = request.run(krel::RunOptions::streamedTo(handler));
    progress.cancel();
    // Checked before the response, so that a run stopped by the user is reported as canceled and
    // not as a failed transfer.
    if (monitor->state() == krel::JobMonitorState::canceled)
        return ResultError(ResultError::Kind::canceled);
    if (response.ok())
        return std::monostate();
    monitor->fail(failureMessage);
    return handler.failure(response.error());
}

} // namespace

krel::GitResult<QByteArray> LfsSmudgeGitCommand::execute(const GitModule& gitModule, const LfsPointer& pointer,
                                                         const std::shared_ptr<krel::JobMonitor>& monitor)
{
    krel::GitLfsProgressHandler progress(monitor);
    // The run listens to this monitor, not to the caller's; the action below passes a cancel on.
    // Its lambda shares ownership, so the object lives as long as the action is set.
    const auto stop = std::make_shared<krel::JobMonitor>();
    monitor->setCancelationAction([stop] { stop->cancel(); });
    // Cancelled before the action was in place: nothing would stop the run.
    if (monitor->isCanceled()) {
        monitor->setCancelationAction({});
        return ResultError(ResultError::Kind::canceled);
    }
    krel::GitRequest request;
    request.currentDir = gitModule.path();
    request.command = {QStringLiteral("lfs"), QStringLiteral("smudge")};
    // git lfs smudge reads the pointer text from stdin and writes the file's content to stdout.
    request.stdinData = pointer.content().toUtf8();
    request.env = {{QStringLiteral("GIT_LFS_PROGRESS"), progress.tempProgressFile()}};
    // Taken as bytes because LFS content is often binary, and decoding it as text would damage it.
    const auto response = request.run({.stop = stop, .out = krel::StreamOutput::bytes()});
    monitor->setCancelationAction({});
    progress.cancel();
    if (!response.ok())
        return response.error();
    return response.value().stdoutData;
}

krel::GitResult<std::monostate> LfsFetchGitCommand::execute(const GitModule& gitModule, const QString& remote,
                                                            const std::shared_ptr<krel::JobMonitor>& monitor)
{
    return transfer(gitModule, {QStringLiteral("lfs"), QStringLiteral("fetch"), remote},
                    QStringLiteral("fetching LFS files…"), QStringLiteral("LFS fetch failed"), monitor);
}

krel::GitResult<std::monostate> pullLfsFiles(const GitModule& gitModule, const std::optional<QString>& remote,
                                             const std::shared_ptr<krel::JobMonitor>& monitor)
{
    QStringList arguments{QStringLiteral("lfs"), QStringLiteral("pull")};
    // Without a remote the command is just "lfs pull", which leaves the choice to git lfs.
    if (remote)
        arguments << *remote;
    return transfer(gitModule, arguments, QStringLiteral("pulling LFS files…"), QStringLiteral("LFS pull failed"),
                    monitor);
}
