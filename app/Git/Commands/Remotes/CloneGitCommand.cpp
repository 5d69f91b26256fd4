/*
 * Runs git clone behind two checks, one on the URL and one on the destination, and turns the way
 * it ended into a result and a final monitor state. The destination's existence is recorded before
 * git starts, because afterwards nothing tells a directory git made from one that was there. That
 * record decides whether a cancelled run may delete anything.
 */
#include "Git/Commands/Remotes/CloneGitCommand.h"

#include "Git/Commands/Remotes/RemoteRun.h"
#include "platform/Log.h"

#include <QDir>
#include <QFileInfo>

using namespace krel;

using krel::ResultError;

QStringList CloneGitCommand::arguments(const QString& url, bool recurseSubmodules, const QString& destinationDirectory)
{
    QStringList args{QStringLiteral("clone")};
    if (recurseSubmodules)
        args << QStringLiteral("--recurse-submodules");
    args << QStringLiteral("--verbose") << QStringLiteral("--progress") << QStringLiteral("--") << url
         << destinationDirectory;
    return args;
}

bool CloneGitCommand::isRefusedUrl(const QString& url)
{
    // Git takes `<transport>::<address>` as a call to a remote helper, so the prefix alone
    // decides. Case is ignored: `EXT::` is refused like `ext::`.
    return url.startsWith('-') || url.startsWith(QLatin1String("ext::"), Qt::CaseInsensitive) ||
           url.startsWith(QLatin1String("fd::"), Qt::CaseInsensitive);
}

krel::GitResult<std::monostate> CloneGitCommand::execute(const QString& url, bool recurseSubmodules,
                                                         const QString& destinationDirectory,
                                                         const std::shared_ptr<krel::JobMonitor>& monitor)
{
    // A URL can carry a password, so it passes through redacted() before it goes into the message.
    if (isRefusedUrl(url))
        return ResultError(ResultError::Kind::generic, "'" + remoterun::redacted(url) + "' is not a URL Krel clones from");
    if (!QDir::isAbsolutePath(destinationDirectory))
        return ResultError(ResultError::Kind::generic, "The destination '" + destinationDirectory + "' is not an absolute path");
    // Only a directory this clone made may go when it is cancelled.
    const bool destinationExisted = QFileInfo::exists(destinationDirectory);
    // Lives until the end of the method because the error text it collected is read after the run.
    krel::ProcessOutputHandler handler(monitor);
    monitor->update(0, QStringLiteral("cloning…"), krel::JobMonitorState::inProgress);
    const auto response =
        remoterun::run(std::nullopt, arguments(url, recurseSubmodules, destinationDirectory), {}, handler);
    if (monitor->isCanceled()) {
        // An existing destination stays even if it was empty, which git accepts as a clone target.
        if (!destinationExisted && QFileInfo::exists(destinationDirectory) &&
            !QDir(destinationDirectory).removeRecursively()) {
            logError("Cannot remove '" + destinationDirectory + "' after canceled clone");
            logError(QStringLiteral("Removing the directory failed"));
        }
        return ResultError(ResultError::Kind::canceled);
    }
    if (response.ok()) {
        monitor->succeed(QStringLiteral("successfully cloned"));
        return std::monostate{};
    }
    monitor->fail(QStringLiteral("clone failed"));
    // Without an exit failure there is no exit status from git to build the unknown error from, so
    // the error goes back unchanged.
    if (!remoterun::isExitFailure(response.error()))
        return response.error();
    const QString stderrText = handler.stderrText();
    return remoterun::connectionErrorOr(stderrText,
                                        ResultError::gitUnknownError({}, stderrText, response.error().exitStatus));
}
