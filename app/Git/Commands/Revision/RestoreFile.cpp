/*
 * Writes one version of a file into another folder by running git restore with that folder as the
 * work tree. Both execute overloads log the request and call restore, one with a commit and the
 * other with none, which selects the staged version. While git runs, its output and progress go to
 * the monitor, which must not be null because it is used without a check.
 */
#include "Git/Commands/Revision/RestoreFileGitCommand.h"

#include "Git/Repository/GitModule.h"
#include "Runs/GitRequest.h"
#include "Runs/Output/GitLfsProgressHandler.h"
#include "platform/Log.h"

#include <QDir>
#include <QUrl>

using namespace krel;

using krel::ResultError;

krel::GitResult<QString> RestoreFileGitCommand::execute(const GitModule& gitModule, const QString& sha,
                                                        const QString& path, const QString& destination,
                                                        const std::shared_ptr<krel::JobMonitor>& monitor)
{
    logInfo("Restore " + path + " at " + sha.left(7) + " to " + QUrl::fromLocalFile(destination).toString());
    return restore(gitModule, sha, path, destination, monitor);
}

krel::GitResult<QString> RestoreFileGitCommand::execute(const GitModule& gitModule, const QString& path,
                                                        const QString& destination,
                                                        const std::shared_ptr<krel::JobMonitor>& monitor)
{
    logInfo("Restore " + path + " (staged) to " + QUrl::fromLocalFile(destination).toString());
    return restore(gitModule, std::nullopt, path, destination, monitor);
}

krel::GitResult<QString> RestoreFileGitCommand::restore(const GitModule& gitModule, const std::optional<QString>& sha,
                                                        const QString& path, const QString& destination,
                                                        const std::shared_ptr<krel::JobMonitor>& monitor)
{
    // Git needs the work tree folder to exist before it starts. A folder that is already there
    // counts as success.
    if (!QDir().mkpath(destination))
        return ResultError::unknownException("Cannot create the folder '" + destination + "'");
    // A file named "*" is that file, not every file.
    const QStringList arguments{QStringLiteral("--literal-pathspecs"),
                                "--work-tree=" + destination,
                                QStringLiteral("restore"),
                                sha ? "--source=" + *sha : QStringLiteral("--worktree"),
                                QStringLiteral("--progress"),
                                QStringLiteral("--"),
                                path};
    krel::GitLfsProgressHandler lfsProgress(monitor);
    krel::GitRequest request;
    // Git finds the repository from this folder, while --work-tree redirects the files it writes.
    request.currentDir = gitModule.path();
    request.command = arguments;
    // Git LFS writes its download progress to the file this variable names, so the handler has to
    // exist before the run starts.
    request.env = {{QStringLiteral("GIT_LFS_PROGRESS"), lfsProgress.tempProgressFile()}};
    krel::RunOptions options{.monitor = monitor};
    options.out = krel::StreamOutput::filtered([&monitor](const QString& line) {
        monitor->appendOutput(line + '\n');
        return true;
    });
    // Lines that updateProgress takes as progress are kept out of the monitor's output text.
    options.err = krel::StreamOutput::filtered([&monitor](const QString& line) {
        if (monitor->updateProgress(line))
            return false;
        monitor->appendOutput(line + '\n');
        return true;
    });
    const auto response = request.run(options);
    lfsProgress.cancel();
    // Cancellation is tested before the response, so a run that failed because it was stopped is
    // reported as cancelled and not as a git error.
    if (monitor->state() == krel::JobMonitorState::canceled)
        return ResultError(ResultError::Kind::canceled);
    if (!response.ok())
        return response.error();
    // The path is joined below the destination: "/tmp/x" and "src/a.cpp" give "/tmp/x/src/a.cpp".
    return QDir(destination).filePath(path);
}
