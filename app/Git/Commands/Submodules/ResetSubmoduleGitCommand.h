#pragma once

#include "GitValues/GitResult.h"

#include <QString>

#include <variant>

namespace krel {
class GitModule;
}

// Throws away every local change inside one submodule: its tracked files are reset, its
// untracked files deleted (untracked folders and ignored files stay), and it is checked out
// at the commit the parent records. Stops at the first failing step; earlier steps stay done.
class ResetSubmoduleGitCommand {
public:
    static krel::GitResult<std::monostate> execute(const krel::GitModule& parent, const QString& path);
};
