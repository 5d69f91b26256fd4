#pragma once

#include "GitValues/GitResult.h"

#include <QStringList>

namespace krel {
class GitModule;
}

// Files relative to the work tree, in git's order and unquoted.
class ListFilesGitCommand {
public:
    // The tracked files.
    static krel::GitResult<QStringList> execute(const krel::GitModule& gitModule);
    // The tracked files with uncommitted changes, staged or not: what a hard reset or a forced
    // checkout throws away.
    static krel::GitResult<QStringList> uncommitted(const krel::GitModule& gitModule);
};
