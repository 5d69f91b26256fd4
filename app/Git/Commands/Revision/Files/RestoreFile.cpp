/*
 * Runs `git restore` with another folder as the work tree, so a single version of a file lands
 * there. Both restoreFile overloads log the request and hand over to restoreVersion, where a
 * commit id, or its absence, picks the source. Output and progress stream into the job monitor
 * while git runs, and the monitor's state decides afterwards whether the outcome counts as
 * canceled.
 */
#include "Git/Commands/Revision/Files/RestoreFile.h"

#include "Git/Repository/GitModule.h"
#include "Git/Repository/LiteralPathspecs.h"
#include "Runs/GitRequest.h"
#include "Runs/Output/GitLfsProgressHandler.h"
#include "platform/Log.h"

#include <QDir>
#include <QUrl>

namespace krel::git::revisions {

GitResult<QString> restoreFile(const GitModule& gitModule, const QString& sha,
                               const QString& path, const QString& destination,
                               const std::shared_ptr<JobMonitor>& monitor)
{
    logInfo("Restore " + path + " at " + sha.left(7) + " to " + QUrl::fromLocalFile(destination).toString());
    return restoreVersion(gitModule, sha, path, destination, monitor);
}

GitResult<QString> restoreFile(const GitModule& gitModule, const QString& path,
                               const QString& destination,
                               const std::shared_ptr<JobMonitor>& monitor)
{
    logInfo("Restore " + path + " (staged) to " + QUrl::fromLocalFile(destination).toString());
    return restoreVersion(gitModule, std::nullopt, path, destination, monitor);
}

// `monitor` must not be null: the stream callbacks and the check for cancellation dereference it.
GitResult<QString> restoreVersion(const GitModule& gitModule, const std::optional<QString>& sha,
                                  const QString& path, const QString& destination,
                                  const std::shared_ptr<JobMonitor>& monitor)
{
    // mkpath also succeeds when the folder already exists, so several files can be restored into
    // the same one.
    if (!QDir().mkpath(destination))
        return ResultError::unknownException("Cannot create the folder '" + destination + "'");
    // Without `--source`, `git restore` reads from the index; `--worktree` merely spells out its
    // default target, so the staged version is written.
    const QStringList arguments = literalPathspecs({"--work-tree=" + destination,
                                QStringLiteral("restore"),
                                sha ? "--source=" + *sha : QStringLiteral("--worktree"),
                                QStringLiteral("--progress"),
                                QStringLiteral("--"),
                                path});
    // Has to outlive the run, since git-lfs reports its progress into the temporary file that
    // GIT_LFS_PROGRESS names.
    GitLfsProgressHandler lfsProgress(monitor);
    GitRequest request;
    request.currentDir = gitModule.path();
    request.command = arguments;
    request.env = {{QStringLiteral("GIT_LFS_PROGRESS"), lfsProgress.tempProgressFile()}};
    RunOptions options{.monitor = monitor};
    options.out = StreamOutput::filtered([&monitor](const QString& line) {
        monitor->appendOutput(line + '\n');
        return true;
    });
    // A line that updateProgress accepts is shown as progress only; other lines join the output.
    options.err = StreamOutput::filtered([&monitor](const QString& line) {
        if (monitor->updateProgress(line))
            return false;
        monitor->appendOutput(line + '\n');
        return true;
    });
    const auto response = request.run(options);
    lfsProgress.cancel();
    // Asked before the response, so that a run cut short by canceling is not reported as a git
    // failure.
    if (monitor->state() == JobMonitorState::canceled)
        return ResultError(ResultError::Kind::canceled);
    if (!response.ok())
        return response.error();
    // For example, "src/a.txt" restored to "/tmp/out" gives "/tmp/out/src/a.txt".
    return QDir(destination).filePath(path);
}

} // namespace krel::git::revisions
