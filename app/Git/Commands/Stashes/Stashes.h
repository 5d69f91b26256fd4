#pragma once

#include "GitValues/StashRevision.h"
#include "Jobs/JobMonitor.h"
#include "GitValues/GitResult.h"

#include <QStringList>

#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace krel {
class GitModule;
}

namespace krel::git::stashes {

// The stash list through the core library (stash reflog and stash commits), newest first.
GitResult<std::vector<std::shared_ptr<const StashRevision>>> list(const GitModule& gitModule);

// The stashes' commit ids, newest first: "stash@{n}" is the n-th.
GitResult<QStringList> ids(const GitModule& gitModule);

// The current reflog selector ("stash@{2}") of the stash entry whose commit is `sha` (40 hex
// digits); `notFound` when no entry has it.
GitResult<QString> reflogSelector(const GitModule& gitModule, const QString& sha);

// The selector the stash has on the list now: stashes made since it was read move it down, and its
// old selector would name another stash. A clear failure once it is no longer on the list.
GitResult<QString> currentSelector(const GitModule& gitModule, const StashRevision& stash);

// Gives the stash `stash` (its reflog selector) a new message: the stash commit is made again
// with the same tree and parents, stored as a new entry, and the old entry dropped.
GitResult<std::monostate> rename(const GitModule& gitModule, const QString& stash, const QString& message,
                                 const std::shared_ptr<JobMonitor>& monitor);

// Stores the current changes in the stash list while the work tree keeps them. `stageNewFiles`:
// untracked files are staged first, so that the snapshot holds them (they stay staged once it is
// stored, and are untracked again when it is not).
// `headName` (branch name, short id of a detached HEAD, or empty) only goes into the default
// message.
GitResult<std::monostate> saveSnapshot(const GitModule& gitModule, const std::optional<QString>& message,
                                       bool stageNewFiles, const QString& headName,
                                       const std::shared_ptr<JobMonitor>& monitor);

} // namespace krel::git::stashes
