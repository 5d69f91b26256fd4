/*
 * Turns the stored commits and stashes into one flat list of row items, each a number that tells
 * which of the two it points into and at what index. The constructor does all the work through
 * build: startSet picks the commits to begin from, then a single pass in storage order hands the
 * shown or hidden state from each commit to its parents. That pass needs children stored before
 * their parents. Afterwards the row queries only decode items and look into the storage and
 * stashes the object holds.
 */
#include "RevisionList/Graph/RevisionVisualGraph.h"

#include "Git/Refs/Tag.h"

#include <QHash>

namespace krel {

RevisionVisualGraph::RevisionVisualGraph(RevisionStoragePtr revisionStorage, const RepositoryReferences& references,
                                         RepositoryStashesPtr stashes, bool showStashes, bool collapseAllMode,
                                         const QSet<Sha>& collapsedRevisions)
    : revisionStorage_(std::move(revisionStorage))
    , stashes_(std::move(stashes))
    , showStashes_(showStashes)
    , collapseAllMode_(collapseAllMode)
{
    build(references, collapsedRevisions);
}

const std::shared_ptr<const RevisionVisualGraph>& RevisionVisualGraph::empty()
{
    // Built on the first call and shared by every later caller.
    static const std::shared_ptr<const RevisionVisualGraph> instance = std::make_shared<const RevisionVisualGraph>(
        RevisionStorage::empty(), RepositoryReferences::empty(),
        std::make_shared<const RepositoryStashes>(std::vector<std::shared_ptr<const StashRevision>>{}), true, false,
        QSet<Sha>{});
    return instance;
}

// An empty result does not mean that nothing is shown: build takes it as leave to list every
// stored commit without a walk.
QSet<Sha> RevisionVisualGraph::startSet(const RepositoryReferences& references,
                                        const QSet<Sha>& collapsedRevisions) const
{
    QSet<Sha> start;
    if (revisionStorage_->reflog())
        return start;
    if (!references.isFilterEnabled() && !references.isHideEnabled()) {
        // With no filter and nothing hidden, only hidden tags or collapsing can drop a commit, so
        // without those the walk is skipped.
        if (!references.hideTags() && !collapseAllMode_ && collapsedRevisions.isEmpty())
            return start;
        if (references.headSha())
            start.insert(*references.headSha());
        for (const auto& reference : references.items()) {
            if (references.hideTags() && dynamic_cast<const Tag*>(reference.get()))
                continue;
            start.insert(reference->sha());
        }
        return start;
    }
    // A detached HEAD has no branch to bring its commit in, so it is added here whatever the
    // filter says. With an active branch, HEAD's commit depends on the state of the references
    // that point at it.
    if (references.headSha() && !references.activeBranch())
        start.insert(*references.headSha());
    for (const auto& reference : references.items()) {
        const auto state = references.filter().value(reference->fullReference(), ReferenceFilterState::None);
        if (state == ReferenceFilterState::Hide || state == ReferenceFilterState::InheritedHide)
            continue;
        // Hidden references are gone by now. Without a filter all the others start a walk; with
        // one, only those it names directly or by inheritance do.
        if (!references.isFilterEnabled() || state == ReferenceFilterState::Filter
            || state == ReferenceFilterState::InheritedFilter)
            start.insert(reference->sha());
    }
    return start;
}

// Must run before appendRevisionRow for the same commit, which is what puts the stash rows above
// their base.
void RevisionVisualGraph::appendStashRows(const Sha& commit)
{
    if (!showStashes_ || stashes_->stashIndexesByParent().isEmpty())
        return;
    const auto found = stashes_->stashIndexesByParent().constFind(commit);
    if (found == stashes_->stashIndexesByParent().constEnd())
        return;
    for (uint32_t k : *found) {
        // A child comes before its parent, so a stash commit with a row of its own has it by now.
        if (!stashesOnRevisionRows_.contains(stashes_->items()[k]->sha()))
            visibleItems_.push_back(RevisionStorageHandle::make(stashes_->gen(), k, true).val);
    }
}

void RevisionVisualGraph::appendRevisionRow(size_t index, const QHash<Sha, std::vector<uint32_t>>& stashesByCommit)
{
    visibleItems_.push_back(revisionStorage_->handle(index).val);
    if (stashesByCommit.isEmpty())
        return;
    // Noting the stashes here is what later stops appendStashRows from giving them a second row
    // when their base commit comes up.
    const Sha& commit = revisionStorage_->shas()[index];
    if (const auto found = stashesByCommit.constFind(commit); found != stashesByCommit.constEnd())
        stashesOnRevisionRows_.insert(commit, *found);
}

void RevisionVisualGraph::build(const RepositoryReferences& references, const QSet<Sha>& collapsedRevisions)
{
    const RevisionStorage& storage = *revisionStorage_;
    visibleItems_.reserve(storage.count());
    QHash<Sha, std::vector<uint32_t>> stashesByCommit;
    if (showStashes_) {
        // Stash entries that share a commit id are gathered under it, so one commit row can carry
        // several labels.
        for (uint32_t k = 0; k < stashes_->items().size(); ++k)
            stashesByCommit[stashes_->items()[k]->sha()].push_back(k);
    }
    QSet<Sha> start = startSet(references, collapsedRevisions);
    if (start.isEmpty()) {
        for (size_t i = 0; i < storage.count(); ++i) {
            appendStashRows(storage.shas()[i]);
            appendRevisionRow(i, stashesByCommit);
        }
        return;
    }
    // Both sets hold only parents still to come: shown for those that get a row, hidden for those
    // reached through the folded side of a collapsed merge.
    QSet<Sha> shown;
    QSet<Sha> hidden;
    for (size_t i = 0; i < storage.count(); ++i) {
        const Sha& commit = storage.shas()[i];
        // All three removals run for every commit, so no set keeps an id that has been passed.
        // Shown wins over hidden, and hidden over start: a branch tip inside a collapsed side gets
        // no row unless a shown commit also leads to it through a parent it does not fold.
        const bool inStart = start.remove(commit);
        const bool inShown = shown.remove(commit);
        const bool inHidden = hidden.remove(commit);
        const std::span<const Sha> commitParents = storageParents(uint32_t(i));
        if (!inShown) {
            if (inHidden) {
                // The hidden state travels down until it meets history that is shown by another
                // path.
                for (const Sha& parent : commitParents)
                    if (!shown.contains(parent))
                        hidden.insert(parent);
                continue;
            }
            if (!inStart)
                continue;
        }
        appendStashRows(commit);
        appendRevisionRow(i, stashesByCommit);
        const bool listed = collapsedRevisions.contains(commit);
        // The commit's own row was appended last, after its stash rows, so it is the last index.
        if (listed)
            collapsedRows_.insert(int64_t(visibleItems_.size()) - 1);
        // The listed commits are exceptions to the mode: collapsed when the mode is off, expanded
        // when it is on. For a collapsed merge with parents A and B, A goes to shown and B to
        // hidden. A commit with one parent loses nothing either way.
        const bool collapsed = collapseAllMode_ != listed;
        for (size_t k = 0; k < commitParents.size(); ++k) {
            if (k == 0 || !collapsed)
                shown.insert(commitParents[k]);
            else
                hidden.insert(commitParents[k]);
        }
    }
}

std::vector<std::shared_ptr<const StashRevision>> RevisionVisualGraph::labelledStashes(int64_t row) const
{
    if (isStash(row))
        return {stash(row)};
    std::vector<std::shared_ptr<const StashRevision>> labelled;
    if (stashesOnRevisionRows_.isEmpty())
        return labelled;
    // A commit without stashes yields an empty list here.
    for (uint32_t k : stashesOnRevisionRows_.value(sha(row)))
        labelled.push_back(stashes_->items()[k]);
    return labelled;
}

const Sha& RevisionVisualGraph::sha(int64_t row) const
{
    // The index of an item counts into the stashes for a stash row and into the storage for a
    // commit row, so the kind has to be tested first.
    if (isStash(row))
        return stash(row)->sha();
    return revisionStorage_->shas()[index(row)];
}

std::optional<int64_t> RevisionVisualGraph::row(const Sha& sha) const
{
    // A linear scan that gives the topmost match; for several ids, rows does the work in one pass.
    for (int64_t r = 0; r < rowCount(); ++r)
        if (this->sha(r) == sha)
            return r;
    return std::nullopt;
}

// In the map -1 means not found yet, zero or more is the row, and -2 is already returned. For ids
// A, B, A with A at row 5 and B at row 2, the scan stops after row 5 and the result is 5, 2.
std::vector<int64_t> RevisionVisualGraph::rows(std::span<const Sha> shas) const
{
    QHash<Sha, int64_t> found;
    for (const Sha& sha : shas)
        found.insert(sha, -1);
    // Bits of the wanted ids' first words turn almost every row away without a hash lookup.
    std::vector<bool> maybe(1u << 16);
    for (const Sha& sha : shas)
        maybe[sha.s0 >> 16] = true;
    // Counts distinct ids, since the map has merged repeated ones; otherwise the scan could not
    // stop early.
    qsizetype left = found.size();
    for (int64_t r = 0; r < rowCount() && left > 0; ++r) {
        const Sha& candidate = sha(r);
        if (!maybe[candidate.s0 >> 16])
            continue;
        const auto it = found.find(candidate);
        // Only the first row of an id is kept, and left drops once for each id.
        if (it != found.end() && *it < 0) {
            *it = r;
            --left;
        }
    }
    std::vector<int64_t> result;
    for (const Sha& sha : shas) {
        auto it = found.find(sha);
        if (it != found.end() && *it >= 0) {
            result.push_back(*it);
            *it = -2; // an id listed twice gives its row once
        }
    }
    return result;
}

// The same test as in build. It can be true for rows with a single parent and for stash rows,
// which graphParents sorts out itself.
bool RevisionVisualGraph::isCollapsed(int64_t row) const { return collapsedRows_.contains(row) != collapseAllMode_; }

std::span<const Sha> RevisionVisualGraph::parents(int64_t row) const
{
    // The span owns nothing and is not to be kept after the graph is gone.
    if (isStash(row))
        return {&stashes_->parents()[index(row)], 1};
    return storageParents(index(row));
}

// Takes a storage index, not a row, because build needs it before the rows exist. Parents lie in
// one flat array: offset 5 and count 2 give elements 5 and 6.
std::span<const Sha> RevisionVisualGraph::storageParents(uint32_t index) const
{
    return {revisionStorage_->parents().data() + revisionStorage_->parentsIndexes()[index],
            size_t(revisionStorage_->parentCount(index))};
}

std::span<const Sha> RevisionVisualGraph::graphParents(int64_t row) const
{
    const std::span<const Sha> all = parents(row);
    if (!isStash(row) && all.size() > 1 && isCollapsed(row))
        return all.first(1);
    return all;
}

} // namespace krel
