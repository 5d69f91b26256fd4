#pragma once

#include "Git/Repository/GitModule.h"
#include "Git/Repository/Worktree.h"
#include "GitValues/GitResult.h"

#include <optional>
#include <vector>

// The main and linked worktrees of a repository, read from the git directory; no child process.
class GetWorktreesGitCommand {
public:
    // Empty without linked worktrees. Fails (notFound) only when the worktrees folder cannot be listed.
    static krel::GitResult<std::vector<krel::Worktree>> execute(const krel::GitModule& gitModule);
    static std::optional<QString> readHeadString(const QString& gitDirectory);
    // Where the worktree's ".git" file is, as its entry's "gitdir" file says.
    static std::optional<QString> readWorktreeGitdirFile(const QString& worktreeGitDirectory);
};
