#include "Commands/Reference/RemoveReference.h"

#include "Commands/Branch/Removal/RemoveLocalBranch.h"
#include "Commands/Branch/Removal/RemoveRemoteBranch.h"
#include "Commands/Tag/RemoveTag.h"
#include "RepositoryTab/RepositoryController.h"
#include "RepositoryTab/SharedCommand.h"

namespace krel {

void RemoveReference::execute(RepositoryController* controller, const QList<ReferencePtr>& references,
                              RepositoryReferencesPtr repositoryReferences, std::vector<RemotePtr> remotes) const
{
    if (references.size() == 2) {
        auto local = std::dynamic_pointer_cast<const LocalBranch>(references[0]);
        if (!local || local->isActive())
            return;
        const bool upstreamShown = std::any_of(references.begin(), references.end(), [&](const ReferencePtr& reference) {
            return dynamic_cast<const RemoteBranch*>(reference.get())
                   && reference->fullReference() == local->upstreamFullReference();
        });
        if (!local->upstreamFullReference() || upstreamShown)
            shared<RemoveLocalBranch>().execute(controller, {local}, std::move(repositoryReferences), std::move(remotes));
        return;
    }
    if (references.size() != 1)
        return;
    const ReferencePtr& reference = references.front();
    if (auto local = std::dynamic_pointer_cast<const LocalBranch>(reference)) {
        if (!local->isActive())
            shared<RemoveLocalBranch>().execute(controller, {local}, std::move(repositoryReferences), std::move(remotes));
    } else if (auto remote = std::dynamic_pointer_cast<const RemoteBranch>(reference)) {
        std::vector<LocalBranchPtr> locals;
        if (repositoryReferences)
            locals.assign(repositoryReferences->localBranches().begin(), repositoryReferences->localBranches().end());
        shared<RemoveRemoteBranch>().execute(controller, {remote}, std::move(locals));
    } else if (auto tag = std::dynamic_pointer_cast<const Tag>(reference)) {
        shared<RemoveTag>().execute(controller, {tag});
    }
}

} // namespace krel
