#pragma once

#include "GitValues/GitResult.h"

#include <QString>
#include <QStringList>

namespace krel {
class GitModule;
}

// The paths whose changes a commit has not kept: changed, staged and untracked files alike (each
// untracked file on its own), none of the ignored ones.
class GetUncommittedPathsGitCommand {
public:
    // In the module's work tree, or in the work tree at `folder` (a submodule's or a worktree's).
    static krel::GitResult<QStringList> execute(const krel::GitModule& gitModule, const QString& folder = {});
};
