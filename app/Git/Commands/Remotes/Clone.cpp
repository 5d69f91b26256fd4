/*
 * Clones a repository in three stages: the URL and the destination are checked, git runs with a
 * handler tied to the monitor, then the outcome is sorted into cancelled, succeeded or failed.
 * Cancellation is tested before the response, so it wins whatever git's exit status was. Only a
 * failure that counts as git exiting with an error is explained through git's error text; others
 * are returned as they came.
 */
#include "Git/Commands/Remotes/Clone.h"

#include "Git/Commands/Remotes/RemoteRun.h"
#include "platform/Log.h"

#include <QDir>
#include <QFileInfo>

namespace krel::git::remotes {

namespace {

QStringList cloneArguments(const QString& url, bool recurseSubmodules, const QString& destinationDirectory)
{
    // git prints progress only to a terminal unless --progress asks for it. Everything after `--`
    // is an operand, so neither the URL nor the directory can be read as an option.
    QStringList args{QStringLiteral("clone")};
    if (recurseSubmodules)
        args << QStringLiteral("--recurse-submodules");
    args << QStringLiteral("--verbose") << QStringLiteral("--progress") << QStringLiteral("--") << url
         << destinationDirectory;
    return args;
}

} // namespace

bool isRefusedUrl(const QString& url)
{
    return url.startsWith('-') || url.startsWith(QLatin1String("ext::"), Qt::CaseInsensitive) ||
           url.startsWith(QLatin1String("fd::"), Qt::CaseInsensitive);
}

GitResult<std::monostate> clone(const QString& url, bool recurseSubmodules, const QString& destinationDirectory,
                                const std::shared_ptr<JobMonitor>& monitor)
{
    if (isRefusedUrl(url))
        return ResultError(ResultError::Kind::generic, "'" + remoterun::redacted(url) + "' is not a URL Krel clones from");
    if (!QDir::isAbsolutePath(destinationDirectory))
        return ResultError(ResultError::Kind::generic, "The destination '" + destinationDirectory + "' is not an absolute path");
    // Only a directory this clone made may go when it is cancelled.
    const bool destinationExisted = QFileInfo::exists(destinationDirectory);
    ProcessOutputHandler handler(monitor);
    monitor->update(0, QStringLiteral("cloning…"), JobMonitorState::inProgress);
    const auto response =
        remoterun::run(std::nullopt, cloneArguments(url, recurseSubmodules, destinationDirectory), {}, handler);
    if (monitor->isCanceled()) {
        // A clone that finished just as the cancellation came is removed too. The second existence
        // check covers git having already cleaned up after itself.
        if (!destinationExisted && QFileInfo::exists(destinationDirectory) &&
            !QDir(destinationDirectory).removeRecursively()) {
            // A failed removal is only logged; the caller still gets the cancelled result.
            logError("Cannot remove '" + destinationDirectory + "' after canceled clone");
            logError(QStringLiteral("Removing the directory failed"));
        }
        return remoterun::canceled(response);
    }
    if (response.ok()) {
        monitor->succeed(QStringLiteral("successfully cloned"));
        return std::monostate{};
    }
    monitor->fail(QStringLiteral("clone failed"));
    if (!remoterun::isExitFailure(response.error()))
        return response.error();
    const QString stderrText = handler.stderrText();
    return remoterun::connectionErrorOr(response.error(), stderrText,
                                        ResultError::gitUnknownError({}, stderrText, response.error().exitStatus));
}

} // namespace krel::git::remotes
