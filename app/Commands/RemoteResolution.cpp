/*
 * Reads a repository's remotes afresh from its config file and finds one of them by name.
 */
#include "Commands/RemoteResolution.h"

#include "Git/Repository/GitConfig.h"

#include <QDir>

namespace krel {

std::vector<RemotePtr> configuredRemotes(const GitModule& gitModule)
{
    const auto config = GitConfig::read(QDir(gitModule.mainGitDirectory()).filePath(QStringLiteral("config")));
    if (!config.ok())
        return {};
    std::vector<RemotePtr> remotes;
    for (const Remote& remote : Remote::readRemotes(config.value()->sections(), {}))
        remotes.push_back(std::make_shared<const Remote>(remote));
    return remotes;
}

RemotePtr remoteNamed(const std::vector<RemotePtr>& remotes, const QString& name)
{
    for (const RemotePtr& remote : remotes) {
        // The comparison is exact and case-sensitive, so `Origin` does not find `origin`; the
        // first match wins.
        if (remote->name() == name)
            return remote;
    }
    return nullptr;
}

} // namespace krel
