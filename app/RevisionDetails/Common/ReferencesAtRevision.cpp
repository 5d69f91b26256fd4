/*
 * Walks the loaded references once and pairs each one at the given commit with an icon, which is
 * empty for anything but a remote branch.
 */
#include "RevisionDetails/Common/ReferencesAtRevision.h"

#include "Git/Refs/RemoteBranch.h"
#include "Git/Refs/RepositoryReferences.h"
#include "RevisionList/RemoteIcon.h"

namespace krel {

QList<DecoratedReference> referencesAtRevision(const RepositoryData& data, const Sha& sha)
{
    QList<DecoratedReference> found;
    // References not loaded yet give the same empty list as a commit nothing points to.
    if (!data.references)
        return found;
    for (const ReferencePtr& reference : data.references->items()) {
        if (reference->sha() != sha)
            continue;
        const auto* remoteBranch = dynamic_cast<const RemoteBranch*>(reference.get());
        found.append({reference, remoteBranch ? remoteIcon(data.remotes, remoteBranch->remote()) : QIcon(), std::nullopt});
    }
    return found;
}

} // namespace krel
