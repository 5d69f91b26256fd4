/*
 * Finds the main branch and chooses between its local and its upstream side. Both mainBranch
 * overloads end in newer and differ in where the count comes from: one walks the history through
 * behindAhead, the other reads the cached upstream status.
 */
#include "Git/Remotes/LeanBranching.h"

#include "Git/Remotes/BehindAhead.h"

using namespace krel;

namespace krel::leanbranching {

std::shared_ptr<const LocalBranch> localMainBranch(const RepositoryReferences& references,
                                                   const std::optional<QString>& configured)
{
    const auto named = [&](const QString& name) -> std::shared_ptr<const LocalBranch> {
        for (const auto& branch : references.localBranches())
            if (branch->name() == name)
                return branch;
        return nullptr;
    };
    // A configured name that matches no local branch is not an error; the search goes on with the
    // usual names.
    if (configured)
        if (auto branch = named(*configured))
            return branch;
    // The order decides: a repository with both "develop" and "main" gets "develop".
    for (const char* name : {"develop", "main", "master"})
        if (auto branch = named(QLatin1String(name)))
            return branch;
    return nullptr;
}

std::shared_ptr<const RemoteBranch> upstreamBranch(const RepositoryReferences& references, const LocalBranch& branch)
{
    const auto& upstream = branch.upstreamFullReference();
    if (!upstream)
        return nullptr;
    for (const auto& remote : references.remoteBranches())
        if (remote->fullReference() == *upstream)
            return remote;
    return nullptr;
}

namespace {

std::shared_ptr<const Branch> newer(const std::shared_ptr<const LocalBranch>& localMain,
                                    const std::shared_ptr<const RemoteBranch>& upstream, int localOnlyCommits)
{
    // A count of zero means level or behind, and comparing the ids tells these apart. With 2 local
    // and 5 upstream commits the local branch wins; with 0 and 5 the upstream does.
    if (localOnlyCommits > 0 || localMain->sha() == upstream->sha())
        return localMain;
    return upstream;
}

} // namespace

std::shared_ptr<const Branch> mainBranch(const GitModule& gitModule, const std::shared_ptr<const LocalBranch>& localMain,
                                         const std::shared_ptr<const RemoteBranch>& upstream)
{
    // Both branches must be non-null here, since their ids are read unchecked.
    const auto counts = behindAhead(gitModule, localMain->sha(), upstream->sha());
    if (!counts.ok())
        return nullptr;
    // (commits only the local branch has, commits only the upstream has)
    return newer(localMain, upstream, counts.value().first);
}

std::shared_ptr<const Branch> mainBranch(GitModule& gitModule, const RepositoryReferences& references,
                                         const UpstreamStatusCache* upstreamStatus)
{
    const auto localMain = localMainBranch(references, gitModule.settings().values().leanBranchingMainBranch);
    if (!localMain)
        return nullptr;
    const auto upstream = upstreamBranch(references, *localMain);
    if (!upstream)
        return localMain;
    // The conditional yields a temporary map that this const reference keeps alive, so the
    // iterator found below stays valid.
    const auto& statuses = upstreamStatus ? upstreamStatus->upstreamStatusCache() : QMap<QString, UpstreamStatus>();
    const auto status = statuses.constFind(localMain->fullReference());
    // A missing status leaves the choice open, so the result is null rather than a guess at either
    // side.
    if (status == statuses.cend())
        return nullptr;
    return newer(localMain, upstream, status->ahead);
}

} // namespace krel::leanbranching
