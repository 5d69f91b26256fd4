#pragma once

#include "Commands/LeanBranching/LeanSyncDirectory.h"
#include "Git/Commands/Submodules/Submodules.h"
#include "Git/Refs/RemoteBranch.h"
#include "GitValues/GitResult.h"
#include "GitValues/RevisionStorage.h"
#include "GitValues/Sha.h"
#include "Jobs/JobMonitor.h"

#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace krel {
class CommitGraphCache;

// The work of a sync, one step after another, each resumable from its start: a failed step
// leaves "next-step" at its own number. Blocks while git runs: call from a job.
class LeanSyncSteps {
public:
    using Outcome = GitResult<std::monostate>;

    LeanSyncSteps(GitModulePtr gitModule, std::shared_ptr<CommitGraphCache> cache, SubmodulesToUpdate submodules,
                  std::shared_ptr<JobMonitor> monitor);

    // Where a new sync starts, as the start command found the repository.
    struct Start {
        QString localMain; // full references
        QString main;
        QString orig;
        Sha origHead;
        std::optional<QString> upstream;
        bool stash = false; // the work tree had changes to keep
    };

    // Records a new sync in its directory and runs it.
    Outcome start(const Start& start);
    // Runs the steps from the recorded one until the sync directory is gone (success) or a step
    // fails. Both are refused while another sync of the same repository runs in this process.
    Outcome continueSync();

    Outcome stashChanges();
    Outcome syncWithUpstream();
    Outcome syncWithMain();
    Outcome moveUpstream();
    Outcome updateSubmodules();
    Outcome reapplyStash();

    // The first-parent steps from the range's first commit down to its last one; none when a
    // commit on that path has no parent in the range.
    static std::optional<std::vector<int>> remotePosition(const RevisionStorage& range);
    // The commit the same steps reach from the range's first commit; none for an empty range or path.
    static std::optional<Sha> resolvePosition(const RevisionStorage& range, std::vector<int> position);

private:
    Outcome runSteps();
    struct Upstream {
        QString fullReference;
        QString name;
        std::shared_ptr<const RemoteBranch> branch;
    };
    Outcome runStep(LeanSyncStep step);
    Outcome record(LeanSyncFile file, const QString& text) const;
    Outcome writeNext(LeanSyncStep step) const;
    Outcome rebaseOnto(const QString& target);
    GitResult<QString> readOrig(bool needsBranch) const;
    std::optional<Upstream> readUpstream() const;
    GitResult<RevisionStoragePtr> rangeOfBranchAndUpstream(const QString& orig, const QString& upstream) const;
    void log(const QString& text) const;

    GitModulePtr gitModule_;
    std::shared_ptr<CommitGraphCache> cache_;
    SubmodulesToUpdate submodules_;
    std::shared_ptr<JobMonitor> monitor_;
    LeanSyncDirectory directory_;
};

// Held while a sync job of a repository runs, so that a second one for the same repository is
// refused instead of running the same steps on the same files.
class LeanSyncLock {
public:
    explicit LeanSyncLock(const GitModule& gitModule);
    ~LeanSyncLock();
    LeanSyncLock(const LeanSyncLock&) = delete;
    LeanSyncLock& operator=(const LeanSyncLock&) = delete;

    bool acquired() const { return acquired_; }
    static bool isHeld(const GitModule& gitModule);

private:
    QString key_;
    bool acquired_ = false;
};

} // namespace krel
