/*
 * Gathers issue-link rules from the shared file in the work tree and the local file in the git
 * directory, and falls back to a rule made from a GitHub remote when both give nothing. The web
 * address for that fallback is put together here from the host and slug of the remote. With the
 * setting off, neither files nor remotes are looked at.
 */
#include "Git/Commands/Bugtracker/GetBugtrackerDefinitions.h"

#include "Git/GitModule.h"

#include <QDir>

namespace {

// The remote's own scheme plays no part: the address is "https" whatever protocol the remote uses.
// Without a host or a non-empty slug there is no page to link to, hence no address.
std::optional<QString> webAddress(const RepositoryUrl& url)
{
    if (!url.host() || !url.slug() || url.slug()->isEmpty())
        return std::nullopt;
    return "https://" + *url.host() + u'/' + *url.slug();
}

} // namespace

BugtrackerCollection GetBugtrackerDefinitions::execute(GitModule& gitModule, const QList<Remote>& remotes)
{
    if (!gitModule.settings().values().showBugtrackerLinks)
        return BugtrackerCollection();
    using Level = BugtrackerLinkDefinition::Level;
    auto rules = BugtrackerLinkDefinition::loadIssues(QDir(gitModule.path()).filePath(".issuetracker"), Level::Shared);
    rules += BugtrackerLinkDefinition::loadIssues(QDir(gitModule.gitDirectory()).filePath("issuetracker"), Level::Local);
    if (!rules.isEmpty())
        return BugtrackerCollection(rules);
    for (const Remote& remote : remotes) {
        if (remote.repositoryUrl().remoteType() != RemoteType::GitHub)
            continue;
        if (const auto address = webAddress(remote.repositoryUrl())) {
            // Rule creation can fail, in which case the search goes on with the next remote
            // instead of ending.
            if (auto rule = BugtrackerLinkDefinition::create(QStringLiteral("Global GitHub rule"), Level::System,
                                                             QStringLiteral("#(\\d+)"), *address + "/issues/$1"))
                return BugtrackerCollection({rule});
        }
    }
    return BugtrackerCollection();
}
