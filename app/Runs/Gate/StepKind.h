#pragma once

#include <vector>

namespace krel::git::loss {

// The steps that can leave commits or files behind; each asks through `of` before it runs.
enum class StepKind {
    deleteBranch,
    deleteRemoteBranch,
    deleteTag,
    dropStash,
    deleteSubmodule,
    updateSubmodule,
    removeWorktree,
    reset,
    forcePush,
    dropCommits,
    discardLocalChanges,
    moveBranchToUpstream,
    pruneWorktrees,
    leaveDetachedHead,
    discardSubmoduleChanges,
    removeRemote,
    forceFetchTags,
    // Not a step: keeps the count, so that a kind added above is one of every kind.
    kindCount,
};
const std::vector<StepKind>& everyStepKind();

} // namespace krel::git::loss
