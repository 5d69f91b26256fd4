/*
 * Takes a snapshot of a tab's data for building a menu and answers questions about branches from
 * it. Data, references and upstream counts may each be absent; the lookups then give null, false
 * or an empty list.
 */
#include "ContextMenus/MenuContext.h"

#include "Git/Refs/RepositoryReferences.h"
#include "Git/Remotes/UpstreamStatusCache.h"
#include "RepositoryTab/RepositoryController.h"

namespace krel {

MenuContext MenuContext::of(RepositoryController* controller)
{
    return {controller, controller ? controller->document()->repositoryData() : nullptr,
            controller ? controller->document()->gitModule() : nullptr};
}

LocalBranchPtr MenuContext::activeBranch() const
{
    return data && data->references ? data->references->activeBranch() : nullptr;
}

RemoteBranchPtr MenuContext::upstreamOf(const LocalBranch& branch) const
{
    if (!data || !data->references || !branch.upstreamFullReference())
        return nullptr;
    for (const RemoteBranchPtr& remote : data->references->remoteBranches()) {
        if (remote->fullReference() == *branch.upstreamFullReference())
            return remote;
    }
    return nullptr;
}

bool MenuContext::isInFrontOfUpstream(const LocalBranch& branch) const
{
    if (!data || !data->upstreamStatus)
        return false;
    const auto& statuses = data->upstreamStatus->upstreamStatusCache();
    const auto status = statuses.constFind(branch.fullReference());
    // Ahead 2 and behind 0 gives true; ahead 2 and behind 1 has diverged and gives false.
    return status != statuses.constEnd() && status->ahead > 0 && status->behind == 0;
}

const std::vector<std::shared_ptr<const Remote>>& MenuContext::remotes() const
{
    // Static because the method returns a reference, which must outlive the call.
    static const std::vector<std::shared_ptr<const Remote>> none;
    return data ? data->remotes : none;
}

} // namespace krel
