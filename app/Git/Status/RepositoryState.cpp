/*
 * Compares two repository states by value, so that separately read states holding equal data are
 * equal. The operator first requires the same variant case, then visits one side and hands both
 * payloads to the equalCase overload of that case. References go through same, and lists of
 * unmerged files compare element by element, in order, with ChangedFile's own equality.
 */
#include "Git/Status/RepositoryState.h"

namespace krel {

namespace {

using ReferencePtr = RepositoryState::ReferencePtr;
using S = RepositoryState;

bool same(const ReferencePtr& a, const ReferencePtr& b)
{
    // Two nulls match through the first test; one null against a reference fails at the guard,
    // before anything is dereferenced.
    return a == b || (a && b && *a == *b);
}

bool equalCase(const S::MergeInProgress& a, const S::MergeInProgress& b)
{
    return same(a.local, b.local) && same(a.remote, b.remote) && a.unmergedFiles == b.unmergedFiles &&
           a.hadConflicts == b.hadConflicts;
}

bool equalCase(const S::RebaseInProgress& a, const S::RebaseInProgress& b)
{
    return same(a.local, b.local) && same(a.remote, b.remote) && a.activeSha == b.activeSha && a.done == b.done &&
           a.total == b.total && a.unmergedFiles == b.unmergedFiles && a.interactive == b.interactive &&
           a.amendSha == b.amendSha && a.head == b.head;
}

bool equalCase(const S::CherryPickInProgress& a, const S::CherryPickInProgress& b)
{
    return same(a.head, b.head) && same(a.cherryPickHead, b.cherryPickHead) && a.unmergedFiles == b.unmergedFiles &&
           a.picksLeft == b.picksLeft;
}

bool equalCase(const S::RevertInProgress& a, const S::RevertInProgress& b)
{
    return a.revertHead == b.revertHead && a.unmergedFiles == b.unmergedFiles;
}

bool equalCase(const S::SquashInProgress& a, const S::SquashInProgress& b) { return a.unmergedFiles == b.unmergedFiles; }

bool equalCase(const S::UnmergedFiles& a, const S::UnmergedFiles& b)
{
    return same(a.reference, b.reference) && a.unmergedFiles == b.unmergedFiles;
}

bool equalCase(const S::BisectInProgress&, const S::BisectInProgress&) { return false; }

bool equalCase(const S::AmInProgress& a, const S::AmInProgress& b)
{
    return same(a.local, b.local) && a.done == b.done && a.total == b.total && a.unmergedFiles == b.unmergedFiles;
}

bool equalCase(const S::Ok&, const S::Ok&) { return true; }
bool equalCase(const S::SequencerInProgress& a, const S::SequencerInProgress& b) { return a.left == b.left; }

} // namespace

bool operator==(const RepositoryState& a, const RepositoryState& b)
{
    // Keeps std::get below from throwing, since it asks b for the case that a holds.
    if (a.value_.index() != b.value_.index())
        return false;
    return std::visit(
        [&](const auto& left) {
            using Case = std::decay_t<decltype(left)>;
            // Overload resolution picks the comparison, so each case in Value needs its own
            // equalCase or this does not compile.
            return equalCase(left, std::get<Case>(b.value_));
        },
        a.value_);
}

} // namespace krel
