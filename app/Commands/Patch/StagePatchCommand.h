#pragma once

#include "Git/Patch/Diff.h"
#include "GitValues/GitResult.h"

#include <QByteArray>

#include <functional>
#include <variant>

namespace krel {
class GitModule;

class RepositoryController;

// Stages the lines or hunks selected in a diff of uncommitted changes, then reads again what
// that touched: the whole working-tree status for a new or untracked file, else that file's.
class StagePatchCommand {
public:
    using Apply = std::function<GitResult<std::monostate>(const GitModule& gitModule, const QByteArray& patch)>;

    // `partial` is one file's diff reduced to the selection, as built for staging.
    void execute(RepositoryController* controller, const Diff& partial, bool isNewOrUntracked) const;

    // Hands the exported patch to `apply` off the GUI thread, in order with other quick git
    // changes, shows its failure (a locked index too unless `quietWhenLocked`) and refreshes as
    // above whatever the outcome.
    static void applyAndRefresh(RepositoryController* controller, const Diff& partial, bool isNewOrUntracked,
                                Apply apply, bool quietWhenLocked);
};

} // namespace krel
