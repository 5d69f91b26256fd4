/*
 * Asks a remote URL for its HEAD with `git ls-remote` and passes on only success or the error of
 * the run.
 */
#include "Git/Commands/Remotes/TestRemoteConnectionGitCommand.h"

#include "Git/Commands/Remotes/RemoteRun.h"
#include "Runs/GitRequest.h"

krel::GitResult<std::monostate> TestRemoteConnectionGitCommand::execute(const QString& url,
                                                                       const std::shared_ptr<krel::JobMonitor>& monitor)
{
    if (auto refused = remoterun::refuseOptionLike({url}))
        return *refused;
    krel::GitRequest request;
    request.env = remoterun::closedTransports();
    // The `--` ends git's options, so the URL can only be read as a repository. A remote without
    // commits passes too, as ls-remote does not fail when no reference matches.
    request.command = {QStringLiteral("ls-remote"), QStringLiteral("--"), url, QStringLiteral("HEAD")};
    const auto response = request.run({.monitor = monitor});
    if (!response.ok())
        return response.error();
    return std::monostate();
}
