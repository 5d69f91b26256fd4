#pragma once

#include "GitValues/GitResult.h"

#include <QByteArray>
#include <QStringList>

#include <variant>

namespace krel {
class GitModule;
}

// Applies a partial patch (selected hunks or lines, as exported for git's apply) to the working
// tree or the index. The patch goes to git on standard input. A held index lock is
// `repositoryIsLocked` at once; a patch that no longer fits is `patchDoesNotApply`.
class ApplyPatchGitCommand {
public:
    // Discards the selected unstaged lines.
    static krel::GitResult<std::monostate> applyToWorkingTree(const krel::GitModule& gitModule, const QByteArray& patch);
    static krel::GitResult<std::monostate> stage(const krel::GitModule& gitModule, const QByteArray& patch);
    // The patch that staged the lines, applied in reverse.
    static krel::GitResult<std::monostate> unstage(const krel::GitModule& gitModule, const QByteArray& patch);

private:
    static krel::GitResult<std::monostate> run(const krel::GitModule& gitModule, const QStringList& arguments,
                                               const QByteArray& patch);
};
