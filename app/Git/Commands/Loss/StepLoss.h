#pragma once

#include "Git/Commands/Loss/RebasedBranches.h"
#include "GitValues/GitResult.h"
#include "GitValues/Sha.h"
#include "Runs/Gate/StepKind.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace krel {
class GitModule;
}

namespace krel::git::loss {

// A step about to run, told by what it does to references and the work tree.
struct Step {
    StepKind kind{};
    // References (full names) the step deletes or moves: what they hold now is at stake.
    QStringList takenReferences{};
    // Further commits the step lets go of: a moved HEAD's commit, a dropped stash's base.
    QStringList releasedCommits{};
    // Commits a reference holds afterwards: where a reset or a push moves it.
    QStringList newTips{};
    // Only the released commits themselves count, not their ancestors: the commits a rebase drops
    // (the others it copies).
    bool releasedOnly = false;
    // Only this remote's branches hold commits afterwards: what a push discards on the server.
    std::optional<QString> remote{};
    // The stash entries (their commits) the step drops: they no longer hold anything afterwards.
    QStringList droppedStashes{};
    // The work tree's uncommitted changes go (the deleted work tree's, when one is); given, the
    // commit the work tree becomes.
    bool discardsUncommitted = false;
    std::optional<Sha> workTreeBecomes{};
    // A merge, cherry-pick, revert or rebase step is stopped: what git put in the files it
    // changed, staged or conflicted, is the operation's own and no loss; what the user changed in
    // them since is.
    bool atAStop = false;
    // Only what is staged or conflicted goes (git reset --merge): unstaged changes to other files stay.
    bool keepsUnstagedChanges = false;
    // The linked work tree at this folder goes, and with it a detached HEAD of its own.
    std::optional<QString> deletedWorkTree{};
};

struct LostCommit {
    QString id;
    QString subject;
    // No reference and no work tree's HEAD reaches it afterwards; this is what still does, until it goes.
    enum class StillReached { byNothing, byStash, byReflog } stillReached = StillReached::byNothing;
};

// What a step leaves reachable from no reference of any namespace and no work tree's HEAD (a stash
// and the reflog are no homes), newest first, and the files whose changes it throws away.
struct Loss {
    std::vector<LostCommit> commits;
    QStringList changedFiles;
    QStringList deletedFiles;
    QStringList overwrittenFiles;
    // References the step takes that a rebase is under way on.
    std::vector<RebasedBranch> rebasedBranches;
    bool isEmpty() const { return commits.empty() && changedFiles.isEmpty() && deletedFiles.isEmpty() && overwrittenFiles.isEmpty(); }
};

// Asks git now, not the last refresh. Runs git: not on the GUI thread.
GitResult<Loss> of(const GitModule& gitModule, const Step& step);

} // namespace krel::git::loss
