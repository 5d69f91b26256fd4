/*
 * Picks the removal command that fits the given references and hands over to it. A pair is
 * accepted only with a local branch first, and a single reference is dispatched by its type. Any
 * other number of references ends without doing anything.
 */
#include "Commands/Reference/RemoveReference.h"

#include "Commands/CommandSupport.h"
#include "Commands/Branch/Removal/RemoveLocalBranch.h"
#include "Commands/Branch/Removal/RemoveRemoteBranch.h"
#include "Commands/Tag/RemoveTag.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Sheets/Tabs/SheetHost.h"

namespace krel::RemoveReference {

void execute(SheetHost& host, const QList<ReferencePtr>& references,
                              RepositoryReferencesPtr repositoryReferences, std::vector<RemotePtr> remotes)
{
    if (references.size() == 2) {
        auto local = std::dynamic_pointer_cast<const LocalBranch>(references[0]);
        // Git does not delete a checked-out branch, so an active one ends the request even when
        // its upstream stands beside it.
        if (!local || local->isActive())
            return;
        const bool upstreamShown = std::any_of(references.begin(), references.end(), [&](const ReferencePtr& reference) {
            return dynamic_cast<const RemoteBranch*>(reference.get())
                   && reference->fullReference() == local->upstreamFullReference();
        });
        // A branch without an upstream is handed on whatever the second reference is. One with an
        // upstream needs it in the pair: if topic tracks refs/remotes/origin/topic, then
        // refs/remotes/origin/topic beside it passes and refs/remotes/fork/topic does nothing.
        if (!local->upstreamFullReference() || upstreamShown)
            RemoveLocalBranch::execute(host, {local}, std::move(repositoryReferences), std::move(remotes));
        return;
    }
    if (references.size() != 1)
        return;
    const ReferencePtr& reference = references.front();
    if (auto local = std::dynamic_pointer_cast<const LocalBranch>(reference)) {
        if (!local->isActive())
            RemoveLocalBranch::execute(host, {local}, std::move(repositoryReferences), std::move(remotes));
    } else if (auto remote = std::dynamic_pointer_cast<const RemoteBranch>(reference)) {
        std::vector<LocalBranchPtr> locals;
        // Without loaded references the command still runs, with an empty list of local branches.
        if (repositoryReferences)
            locals.assign(repositoryReferences->localBranches().begin(), repositoryReferences->localBranches().end());
        RemoveRemoteBranch::execute(host, {remote}, std::move(locals));
    } else if (auto tag = std::dynamic_pointer_cast<const Tag>(reference)) {
        RemoveTag::execute(host, {tag});
    }
}

} // namespace krel::RemoveReference
