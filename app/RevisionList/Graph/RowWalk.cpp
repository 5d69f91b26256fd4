/*
 * Carries state down a revision list one row at a time: the constructor seeds it from the
 * references, and step must then be called once for each row, from the top. Each mark travels as a
 * set of awaited ids, in which a matching row is replaced by its parents.
 */
#include "RevisionList/Graph/RowWalk.h"

#include "Git/Refs/LocalBranch.h"
#include "Git/Refs/RepositoryReferences.h"

#include <utility>

namespace krel {

RowWalk::RowWalk(const RepositoryReferences& references)
    : headSha_(references.headSha())
{
    const auto& active = references.activeBranch();
    everyRowReachable_ = !references.filterReferences().isEmpty()
        && !(active && references.filterReferences().contains(active->name()));
    if (!active || !active->upstreamFullReference())
        return;
    // Both sides are seeded together or not at all; while the sets are empty, step marks no row
    // ahead or behind.
    for (const auto& reference : references.items()) {
        if (reference->fullReference() == *active->upstreamFullReference()) {
            aheadChildren_->insert(active->sha());
            behindChildren_->insert(reference->sha());
            break;
        }
    }
}

RowWalk::Marks RowWalk::step(const Sha& sha, std::span<const Sha> parents, GraphInfo& info)
{
    Marks marks;
    marks.isHead = headSha_ && *headSha_ == sha;

    if (aheadChildren_ && behindChildren_) {
        const bool ahead = aheadChildren_->contains(sha);
        const bool behind = behindChildren_->contains(sha);
        // Both sides meet at this commit, so marking ends for it and all rows below. With L2, L1,
        // B locally and U1, B upstream, L2 and L1 are ahead, U1 is behind and B is neither.
        if (ahead && behind) {
            aheadChildren_.reset();
            behindChildren_.reset();
        } else if (ahead || behind) {
            QSet<Sha>& side = ahead ? *aheadChildren_ : *behindChildren_;
            side.remove(sha);
            for (const Sha& parent : parents)
                side.insert(parent);
            marks.aheadBehind = ahead ? DecoratedRevision::AheadBehindState::Ahead
                                      : DecoratedRevision::AheadBehindState::Behind;
        }
    }

    if (everyRowReachable_) {
        marks.isReachable = true;
    } else if (marks.isHead) {
        reachableChildren_ = QSet<Sha>(parents.begin(), parents.end());
        marks.isReachable = true;
    } else if (reachableChildren_ && reachableChildren_->remove(sha)) {
        for (const Sha& parent : parents)
            reachableChildren_->insert(parent);
        marks.isReachable = true;
    }

    below_.layoutRow(lanes_, sha, parents, info);
    // The next step reads the new lanes from lanes_.
    std::swap(lanes_, below_);
    return marks;
}

} // namespace krel
