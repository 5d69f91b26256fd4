/*
 * Asks the remote for its HEAD with git ls-remote, with no repository involved; git exiting
 * without an error is the whole test.
 */
#include "Git/Commands/Remote/TestRemoteConnectionGitCommand.h"

#include "Models/GitRequest.h"

krel::GitResult<std::monostate> TestRemoteConnectionGitCommand::execute(const QString& url,
                                                                       const std::shared_ptr<krel::JobMonitor>& monitor)
{
    if (url.startsWith(u'-'))
        return krel::ResultError(krel::ResultError::Kind::generic, "'" + url + "' is not a repository URL.");
    krel::GitRequest request;
    request.command = {QStringLiteral("ls-remote"), QStringLiteral("--"), url, QStringLiteral("HEAD")};
    const auto response = request.run({.monitor = monitor});
    if (!response.ok())
        return response.error();
    // An empty repository passes too: without --exit-code, ls-remote succeeds even when no
    // reference matches.
    return std::monostate();
}
