#pragma once

#include "Jobs/JobMonitor.h"
#include "GitValues/GitResult.h"
#include "Git/Commands/Rebase/SquashGroupCarrier.h"
#include "GitValues/Sha.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <variant>

namespace krel {
class GitModule;
class GitPoint;
}

namespace krel::git::rebase {

struct Options {
    // git itself keeps the stash until the rebase ends, also when it stops on a conflict first;
    // it stashes before it checks out the branch.
    bool autostash = false;
    bool updateRefs = false;
    bool rebaseMerges = false;
};

// Rebases `branch` (none: the checked-out one) onto `upstream`, signing when the repository signs.
GitResult<std::monostate> onto(GitModule& gitModule, const QString& upstream,
                               const std::optional<QString>& branch, Options options,
                               const std::shared_ptr<JobMonitor>& monitor);

// Starts an interactive rebase whose todo list and commit messages go to the todo-editor
// helper; returns once git finished or stopped (a conflict, an edit step) with the rebase in
// progress, which counts as success. Without `onto`, the whole history is rebased. The todo
// list goes to the editor that `rebaseToken` opened on the rebase editor channel; `editorPath`
// replaces the todo-editor helper as git's editor of both.
GitResult<std::monostate> interactive(GitModule& gitModule, const GitPoint* onto, const QString& shaMarker,
                                      const QString& rebaseToken = {}, const QString& editorPath = {});

// The "-c" pairs that make `editorPath` git's sequence and commit-message editor, with
// `commentCharacter` as the comment character of both; the path is quoted for the shell git
// runs it with.
QStringList editorArguments(const QString& editorPath, QChar commentCharacter);

// The commit a rebase stopped on a conflict applies, once its resolution left no change from
// HEAD: git would drop it.
struct EmptiedStep {
    Sha sha;
    QString subject;
    // It heads a squash group: dropped, this step carries the group on.
    std::optional<GroupCarrier> carrier = std::nullopt;
};
GitResult<std::optional<EmptiedStep>> emptiedStep(const GitModule& gitModule);

// What becomes of such a step.
enum class EmptiedStepChoice { drop, keep };

// Goes on with a rebase that stopped; a step left with no change from HEAD is dropped, or kept
// as an empty commit with its message and author.
GitResult<std::monostate> continueRebase(GitModule& gitModule, EmptiedStepChoice emptied = EmptiedStepChoice::drop);

// Goes on with a rebase that stopped, leaving out the commit it stopped at; a squash group it
// headed goes on with the next step of the group.
GitResult<std::monostate> skipRebaseStep(const GitModule& gitModule);

// Ends a rebase in progress, back to the branch as it was before.
GitResult<std::monostate> abortRebase(const GitModule& gitModule);

} // namespace krel::git::rebase
