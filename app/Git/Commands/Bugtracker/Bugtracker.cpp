/*
 * Collects the rules that turn issue numbers in text into links. Rules from the repository's own
 * two files win; just when they give none are the remotes searched in list order for a GitHub one.
 * The result is an empty collection when the setting is off or no source yields a rule.
 */
#include "Git/Commands/Bugtracker/Bugtracker.h"

#include "Git/Remotes/RepositoryUrlBuilder.h"
#include "Git/Repository/GitModule.h"

#include <QDir>

namespace krel::git::bugtracker {

BugtrackerCollection definitions(GitModule& gitModule, const QList<Remote>& remotes)
{
    if (!gitModule.settings().values().showBugtrackerLinks)
        return BugtrackerCollection();
    using Level = BugtrackerLinkDefinition::Level;
    auto rules = BugtrackerLinkDefinition::loadIssues(QDir(gitModule.workTree()).filePath(".issuetracker"), Level::Shared);
    rules += BugtrackerLinkDefinition::loadIssues(QDir(gitModule.gitDirectory()).filePath("issuetracker"), Level::Local);
    // A single rule from either file is enough to switch the GitHub fallback off.
    if (!rules.isEmpty())
        return BugtrackerCollection(rules);
    for (const Remote& remote : remotes) {
        if (remote.repositoryUrl().remoteType() != RemoteType::GitHub)
            continue;
        // A remote without a web address, or whose rule can't be created, is passed over and the
        // next one is tried. In the rule, "$1" stands for the digits captured by the expression,
        // so "#12" leads to "/issues/12" below the repository's page.
        if (const auto address = RepositoryUrlBuilder(remote.repositoryUrl()).websiteUrl()) {
            if (auto rule = BugtrackerLinkDefinition::create(QStringLiteral("Global GitHub rule"), Level::System,
                                                             QStringLiteral("#(\\d+)"),
                                                             address->toString(QUrl::FullyEncoded) + "/issues/$1"))
                return BugtrackerCollection({rule});
        }
    }
    return BugtrackerCollection();
}

} // namespace krel::git::bugtracker
