#pragma once

#include "Git/Repository/Worktree.h"
#include "GitValues/GitResult.h"
#include "Jobs/JobMonitor.h"

#include <QString>

#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace krel {
class GitModule;
}

namespace krel::git::worktrees {

// The main and linked worktrees of a repository, read from the git directory; no child process.
// Empty without linked worktrees. Fails (notFound) only when the worktrees folder cannot be listed.
GitResult<std::vector<Worktree>> list(const GitModule& gitModule);
// Where a linked worktree's ".git" file is, as its entry's "gitdir" file says.
std::optional<QString> gitFileOf(const QString& worktreeGitDirectory);

// A linked worktree at `absolutePath` with `branch` checked out.
GitResult<std::monostate> add(const GitModule& gitModule, const QString& absolutePath, const QString& branch,
                                    const std::shared_ptr<JobMonitor>& monitor);

// `force` removes a worktree with local changes, which are lost, and a `locked` one too.
GitResult<std::monostate> remove(const GitModule& gitModule, const QString& path, bool force, bool locked,
                                 const std::shared_ptr<JobMonitor>& monitor);

// Forgets worktrees whose folders are gone. Git keeps locked ones without a word: those fail the
// prune with a text that names them and their lock reason.
GitResult<std::monostate> prune(const GitModule& gitModule);

// A linked worktree whose folder is gone but which is locked against pruning.
struct LockedWorktree {
    QString path;
    QString reason; // as given to "git worktree lock --reason"; may be empty
};
std::vector<LockedWorktree> lockedWithoutFolder(const GitModule& gitModule);

} // namespace krel::git::worktrees
